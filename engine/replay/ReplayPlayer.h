#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/FrameTap.h"
#include "engine/replay/ReplayFile.h"
#include "engine/replay/ReplayPictures.h"

namespace tq {

// Plays a replay file back: its events are delivered at their frames in
// place of the backend's input, the game's own values (GameChecks) are
// compared with the recorded ones after every frame, and the world with each
// check.
// The player's own input is read and dropped, except Q, Escape and a stop
// request, which end playback. Playback ends at the recorded last frame (a
// recording cut short: its last check), at the first check that differs, or
// when the game ends on its own too soon. A divergence or a recording cut
// short is also shown over the last frame, held until a key or a few
// seconds when someone watches (not with --fast).
class ReplayPlayer : public FrameTap {
public:
    // CUT_SHORT: a recording without its end line, played to its last check.
    enum class State { LOADED, REFUSED, PLAYING, FINISHED, DIVERGED, STOPPED, CUT_SHORT };
    // How long the ending stays on screen without a key.
    static constexpr int NOTICE_MILLISECONDS = 8000;

    // Reads and checks the file now; a fault is logged at gameStarted().
    ReplayPlayer(std::string path, std::string game);

    // -1 (one log line) for a file that was refused, or one recorded on
    // another grid; seeds nothing (the caller does).
    int gameStarted() override;
    bool pollInput(platform::DisplayBackend& backend, platform::InputEvent& event) override;
    void frameEnded() override;
    void gameEnded() override;

    State getState() const { return state; }
    // Why the file was refused; "" when it was not.
    const std::string& getError() const { return error; }
    const ReplayFile& getFile() const { return file; }
    long long getFrame() const { return frame; }
    // One line for the player: what was played and how it ended.
    std::string summary() const;
    // Takes the pictures asked for as the frames are shown; before the
    // first frame.
    void takePictures(std::unique_ptr<ReplayPictures> pictures);
    // True when a picture asked for was not written.
    bool picturesFailed() const;

private:
    void refuse(const std::string& reason);
    void diverge(const std::string& what);
    void finish();
    void stop(const std::string& by, long long at);
    void showEnding();
    // False (diverged) when a value the recording holds for this frame differs.
    bool valuesAgree();

    std::string path;
    std::string game;
    ReplayFile file;
    std::string error;
    State state;
    long long frame;
    std::size_t nextEvent;
    std::size_t nextCheck;
    std::size_t nextValue;
    // The game's values the recording holds for the frame played.
    std::map<std::string, std::int64_t> expectedValues;
    int checksPassed;
    std::uint64_t finalHash;
    std::string divergence;
    std::string stoppedBy;
    std::unique_ptr<ReplayPictures> pictures;
};

} // namespace tq
