#include "engine/platform/AudioChoice.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/LogManager.h"
#include "engine/platform/NullAudioBackend.h"

namespace tq::platform {

namespace {

struct AudioState {
    std::unique_ptr<AudioBackend> current;
    // The platform's backend, chosen by default, goes unmentioned so that an
    // ordinary run's log stays as it was.
    bool announced = false;
};

AudioState& state() {
    static AudioState instance;
    return instance;
}

std::unique_ptr<AudioBackend> chooseFromEnvironment(bool& announce) {
    const char* value = std::getenv("TESSELINK_AUDIO");
    bool valid = true;
    const AudioRequest request = parseAudioRequest(value, valid);
    if (!valid) {
        LogManager::getInstance().writeLog("Audio: Ignoring TESSELINK_AUDIO '%s'; it takes null.",
                                           value);
    }
    announce = request != AudioRequest::PLATFORM;
    if (request == AudioRequest::NONE) {
        return std::make_unique<NullAudioBackend>();
    }
    return makePlatformAudioBackend();
}

} // namespace

AudioRequest parseAudioRequest(const char* value, bool& valid) {
    valid = true;
    if (value == nullptr || value[0] == '\0') {
        return AudioRequest::PLATFORM;
    }
    if (std::strcmp(value, "null") == 0) {
        return AudioRequest::NONE;
    }
    valid = false;
    return AudioRequest::PLATFORM;
}

AudioBackend& audioBackend() {
    AudioState& s = state();
    if (!s.current) {
        bool announce = false;
        s.current = chooseFromEnvironment(announce);
        s.announced = !announce;
    }
    if (!s.announced) {
        s.announced = true;
        LogManager::getInstance().writeLog("Audio: Using the %s backend.", s.current->getName());
    }
    return *s.current;
}

void setAudioBackend(std::unique_ptr<AudioBackend> backend) {
    AudioState& s = state();
    s.current = std::move(backend);
    s.announced = false;
}

} // namespace tq::platform
