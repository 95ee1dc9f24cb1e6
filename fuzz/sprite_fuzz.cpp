// Feeds arbitrary bytes to the sprite-file reader. The log goes to
// /dev/null through a link in a private temporary directory, so every
// message is still formatted (with the file's text as arguments) without
// the log growing on disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h> // mkdtemp

#include "engine/core/LogManager.h"
#include "engine/display/Frame.h"
#include "engine/display/Sprite.h"
#include "engine/resources/SpriteLoader.h"
#include "engine/types/Utf8.h"

namespace {

// The fuzzer reads its corpus by relative paths while it runs, so the
// working directory is only borrowed to open the log and then given back.
void startLog() {
    std::error_code error;
    const std::filesystem::path home = std::filesystem::current_path(error);
    char pattern[] = "/tmp/tq-sprite-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (error || dir == nullptr) {
        return; // the log stays closed and writes are dropped
    }
    std::filesystem::current_path(dir, error);
    if (error) {
        return;
    }
    std::filesystem::create_symlink("/dev/null", tq::LOGFILE_NAME, error);
    if (!error) {
        tq::LogManager::getInstance().startUp();
    }
    // The open log needs neither its name nor the directory any more.
    std::filesystem::remove(tq::LOGFILE_NAME, error);
    std::filesystem::current_path(home, error);
    std::filesystem::remove(dir, error);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<tq::Sprite> sprite = tq::readSprite(in);
    if (!sprite) {
        return 0;
    }
    // A sprite that loads must be self-consistent: every frame is valid
    // UTF-8 of exactly width x height code points and the count never
    // exceeds the capacity.
    if (sprite->getWidth() <= 0 || sprite->getHeight() <= 0 || sprite->getSlowdown() <= 0 ||
        sprite->getFrameCount() > sprite->getMaxFrameCount()) {
        std::abort();
    }
    const std::size_t cells = static_cast<std::size_t>(sprite->getWidth()) *
                              static_cast<std::size_t>(sprite->getHeight());
    for (int i = 0; i < sprite->getFrameCount(); ++i) {
        const tq::Frame& frame = sprite->getFrame(i);
        std::vector<char32_t> strict;
        if (!tq::decodeUtf8(frame.getText(), strict) || strict.size() != cells ||
            frame.getCells() != std::u32string(strict.begin(), strict.end()) ||
            frame.getWidth() != sprite->getWidth() || frame.getHeight() != sprite->getHeight()) {
            std::abort();
        }
    }
    return 0;
}
