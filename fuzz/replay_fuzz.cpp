// Feeds arbitrary bytes to the replay-file reader, as they are and with the
// checksum of the "end" line made to fit (so that mutations get past it to
// the records). A file it accepts, whole or cut short, must write back to
// text it reads again as the same recording.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/replay/ReplayFile.h"
#include "engine/replay/WorldHash.h"

namespace {

// The text with its last "end" line's checksum replaced by the right one.
std::string resealed(const std::string& text) {
    const std::size_t at = text.rfind("\nend ");
    if (at == std::string::npos) {
        return text;
    }
    const std::string body = text.substr(0, at + 1);
    std::string line = text.substr(at + 1);
    const std::size_t lastSpace = line.rfind(' ');
    if (lastSpace == std::string::npos || lastSpace < 4) {
        return text;
    }
    tq::Fnv1a sum;
    sum.add(body.data(), body.size());
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(sum.value()));
    return body + line.substr(0, lastSpace + 1) + digits + "\n";
}

std::string written(const tq::ReplayFile& file) {
    std::string text = tq::ReplayFile::headerText(file.engineVersion, file.game, file.columns,
                                                  file.rows, file.seed, file.checkEvery);
    std::size_t check = 0;
    for (const tq::ReplayFile::Event& event : file.events) {
        while (check < file.checks.size() && file.checks[check].frame < event.frame) {
            text += tq::ReplayFile::checkText(file.checks[check++]);
        }
        text += tq::ReplayFile::eventText(event.frame, event.input);
    }
    while (check < file.checks.size()) {
        text += tq::ReplayFile::checkText(file.checks[check++]);
    }
    if (!file.complete) {
        return text; // cut short: it ends at its last check
    }
    tq::Fnv1a sum;
    sum.add(text.data(), text.size());
    return text + tq::ReplayFile::endText(file.endFrame, file.endHash, sum.value());
}

bool sameEvent(const tq::ReplayFile::Event& a, const tq::ReplayFile::Event& b) {
    return a.frame == b.frame && a.input.kind == b.input.kind && a.input.key == b.input.key &&
           a.input.button == b.input.button && a.input.position == b.input.position &&
           a.input.character == b.input.character;
}

void readBack(const tq::ReplayFile& first) {
    tq::ReplayFile second;
    std::string error;
    if (tq::ReplayFile::parse(written(first), second, error) != 0) {
        std::abort(); // what the writer writes, the reader must read
    }
    bool same = first.game == second.game && first.engineVersion == second.engineVersion &&
                first.columns == second.columns && first.rows == second.rows &&
                first.seed == second.seed && first.checkEvery == second.checkEvery &&
                first.endFrame == second.endFrame && first.endHash == second.endHash &&
                first.complete == second.complete && first.events.size() == second.events.size() &&
                first.checks.size() == second.checks.size();
    for (std::size_t i = 0; same && i < first.events.size(); ++i) {
        same = sameEvent(first.events[i], second.events[i]);
    }
    for (std::size_t i = 0; same && i < first.checks.size(); ++i) {
        same = first.checks[i].frame == second.checks[i].frame &&
               first.checks[i].hash == second.checks[i].hash &&
               first.checks[i].objects == second.checks[i].objects;
    }
    if (!same) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& input : {text, resealed(text)}) {
        tq::ReplayFile file;
        std::string error;
        if (tq::ReplayFile::parse(input, file, error) == 0) {
            readBack(file);
        } else if (error.empty() || error.find('\n') != std::string::npos) {
            std::abort(); // a refusal always gives its one-line reason
        }
    }
    return 0;
}
