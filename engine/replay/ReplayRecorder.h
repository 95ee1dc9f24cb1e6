#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "engine/core/FrameTap.h"
#include "engine/replay/WorldHash.h"

namespace tq {

// Writes a run to a replay file as it is played: the header at start-up,
// each input event as the backend hands it over, the game's own values
// (GameChecks) after each frame in which they changed, a world check every
// `checkEvery` frames, and the last frame and final world at shut-down. Each
// frame's lines reach the file when the frame ends; a run that never reaches
// shut-down leaves a file without its end, which plays to its last check.
class ReplayRecorder : public FrameTap {
public:
    ReplayRecorder(std::string path, std::string game, std::uint32_t seed, int checkEvery);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Opens the file and writes the header; -1 (logged) when it cannot.
    int gameStarted() override;
    bool pollInput(platform::DisplayBackend& backend, platform::InputEvent& event) override;
    void frameEnded() override;
    void gameEnded() override;

    // The seed the header names; before start-up only.
    void setSeed(std::uint32_t newSeed) { seed = newSeed; }
    long long getFrame() const { return frame; }
    // False once a write has failed.
    bool isIntact() const { return intact; }
    bool isFinished() const { return finished; }

private:
    void write(const std::string& text);
    void flush();
    void writeValues();

    std::string path;
    std::string game;
    std::uint32_t seed;
    int checkEvery;
    std::FILE* file;
    std::string pending;
    Fnv1a sum;
    // The game's values as the file has them now.
    std::map<std::string, std::int64_t> written;
    long long frame;
    bool intact;
    bool finished;
};

} // namespace tq
