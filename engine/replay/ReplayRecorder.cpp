#include "engine/replay/ReplayRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/LogManager.h"
#include "engine/core/Version.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/replay/GameChecks.h"
#include "engine/replay/ReplayFile.h"

namespace tq {

ReplayRecorder::ReplayRecorder(std::string path, std::string game, std::uint32_t seed,
                               int checkEvery)
    : path(std::move(path)), game(std::move(game)), seed(seed), checkEvery(checkEvery),
      file(nullptr), frame(0), intact(true), finished(false) {}

ReplayRecorder::~ReplayRecorder() {
    if (file != nullptr) {
        flush();
        std::fclose(file);
    }
}

int ReplayRecorder::gameStarted() {
    LogManager& log = LogManager::getInstance();
    file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        log.writeLog("Replay: Cannot record to '%s': %s.", path.c_str(), std::strerror(errno));
        intact = false;
        return -1;
    }
    const DisplayManager& display = DisplayManager::getInstance();
    write(ReplayFile::headerText(VERSION, game, display.getWidthInCells(),
                                 display.getHeightInCells(), seed, checkEvery));
    log.writeLog("Replay: Recording to '%s' (seed %u).", path.c_str(), seed);
    return 0;
}

bool ReplayRecorder::pollInput(platform::DisplayBackend& backend, platform::InputEvent& event) {
    if (!backend.pollInput(event)) {
        return false;
    }
    if (file != nullptr && !finished) {
        write(ReplayFile::eventText(frame + 1, event));
    }
    return true;
}

void ReplayRecorder::frameEnded() {
    ++frame;
    if (file == nullptr || finished) {
        return;
    }
    writeValues();
    if (checkEvery > 0 && frame % checkEvery == 0) {
        const WorldHash world = WorldHash::ofWorld();
        ReplayFile::Check check;
        check.frame = frame;
        check.hash = world.hash;
        check.objects = world.objects;
        write(ReplayFile::checkText(check));
    }
    // Handed to the system at the end of every frame that recorded
    // something (one write, no sync): a process that is killed or crashes
    // leaves every whole frame in the file, which plays to its last check.
    flush();
}

void ReplayRecorder::gameEnded() {
    if (file == nullptr || finished) {
        return;
    }
    finished = true;
    const std::uint64_t hash = WorldHash::ofWorld().hash;
    const std::uint64_t total = sum.value();
    pending += ReplayFile::endText(frame, hash, total);
    flush();
    if (std::fclose(file) != 0) {
        intact = false;
    }
    file = nullptr;
    LogManager& log = LogManager::getInstance();
    if (!intact) {
        log.writeLog("Replay: Writing '%s' failed; the recording is incomplete.", path.c_str());
        return;
    }
    log.writeLog("Replay: Recorded %lld frames to '%s', final hash %s.", frame, path.c_str(),
                 ReplayFile::hashText(hash).c_str());
}

void ReplayRecorder::writeValues() {
    if (GameChecks::empty() && written.empty()) {
        return;
    }
    const std::map<std::string, std::int64_t> now = GameChecks::sample();
    ReplayFile::Value line;
    line.frame = frame;
    for (auto it = written.begin(); it != written.end();) {
        if (now.count(it->first) == 0) {
            line.name = it->first;
            line.given = false;
            write(ReplayFile::valueText(line));
            it = written.erase(it);
        } else {
            ++it;
        }
    }
    line.given = true;
    for (const auto& [name, value] : now) {
        const auto known = written.find(name);
        if (known == written.end() || known->second != value) {
            line.name = name;
            line.value = value;
            write(ReplayFile::valueText(line));
            written[name] = value;
        }
    }
}

void ReplayRecorder::write(const std::string& text) {
    sum.add(text.data(), text.size());
    pending += text;
}

void ReplayRecorder::flush() {
    if (pending.empty() || file == nullptr) {
        return;
    }
    if (std::fwrite(pending.data(), 1, pending.size(), file) != pending.size() ||
        std::fflush(file) != 0) {
        intact = false;
    }
    pending.clear();
}

} // namespace tq
