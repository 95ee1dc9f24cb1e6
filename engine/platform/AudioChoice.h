#pragma once

#include <memory>

#include "engine/platform/AudioBackend.h"

namespace tq::platform {

// What TESSELINK_AUDIO asks for: the platform's own backend (unset or
// empty), or none at all ("null": files are checked, nothing plays).
enum class AudioRequest { PLATFORM, NONE };

// `valid` is false for any other text, which then counts as unset.
AudioRequest parseAudioRequest(const char* value, bool& valid);

// The backend every sound and music track loads through from now on: the
// one installed last, else the one TESSELINK_AUDIO asks for, else the
// platform's own (SFML's). Chosen at the first load. Any other choice than
// the platform's is logged once, at its first load. Main thread only.
AudioBackend& audioBackend();

// Installs a backend for the loads that follow, before the first one or
// between them; null goes back to the choice above. Sounds and music
// loaded earlier keep playing through what their backend gave them.
void setAudioBackend(std::unique_ptr<AudioBackend> backend);

// The platform's own backend, made by the audio part linked into the
// engine (SFML's).
std::unique_ptr<AudioBackend> makePlatformAudioBackend();

} // namespace tq::platform
