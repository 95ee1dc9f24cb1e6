#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/pixels/PixelImage.h"
#include "engine/platform/pixels/PngFile.h"
#include "engine/replay/Replay.h"
#include "game/Fish.h"
#include "game/GameSetup.h"
#include "tests/game/GameTest.h"
#include "tests/game/ReplayGameTest.h"
#include "tests/support/ApngFrames.h"

namespace tq::test {
namespace {

const std::string CATCH = std::string(TQ_FIXTURES_DIR) + "/replays/catch.replay";
// The round's frames, as its recording says.
constexpr long long CATCH_FRAMES = 398;

class ReplayPicturesTest : public ReplayGameTest {
protected:
    // The game as main() runs it with --replay --fast and the pictures.
    int play(const std::vector<ReplayOptions::Shot>& shots, const std::string& animation) {
        ReplayOptions options;
        options.replayPath = CATCH;
        options.fast = true;
        options.shots = shots;
        options.animationPath = animation;
        return playAsMain(options);
    }
};

// The animation holds every frame at the game's pace (33 ms is 1/30 s), and
// the frame a shot names is the animation's picture at that moment. Shots
// may come in any order, and several may name one frame.
TEST_F(ReplayPicturesTest, ARoundBecomesAnAnimationAndShotsOfAnyOfItsFrames) {
    const std::string animation = "round.png";
    ASSERT_EQ(play({{CATCH_FRAMES, "shot-398.png"}, {40, "shot-40.png"}, {40, "again-40.png"}},
                   animation),
              0);
    const ApngFrames file(workDir / animation);
    ASSERT_TRUE(file.signature && file.crcsHold && file.ended);
    EXPECT_EQ(file.width, 1024u);
    EXPECT_EQ(file.height, 768u);
    ASSERT_EQ(file.promised, file.frames.size());
    // Frames that changed nothing were merged: far fewer pictures than frames.
    EXPECT_GT(file.frames.size(), 2u);
    EXPECT_LT(file.frames.size(), static_cast<std::size_t>(CATCH_FRAMES / 2));
    EXPECT_EQ(countLog("Replay: Animation of 398 frames (" + std::to_string(file.frames.size()) +
                       " pictures) saved to '" + animation + "'."),
              1);
    for (const long long shotFrame : {40LL, CATCH_FRAMES}) {
        SCOPED_TRACE(shotFrame);
        const std::string shot = "shot-" + std::to_string(shotFrame) + ".png";
        EXPECT_EQ(countLog("DisplayManager: Screenshot saved to '" + shot + "'."), 1);
        long long ticks = 0;
        std::size_t showing = file.frames.size();
        for (std::size_t i = 0; i < file.frames.size(); ++i) {
            EXPECT_EQ(file.frames[i].delayDenominator, 30u);
            if (showing == file.frames.size() &&
                ticks + file.frames[i].delayNumerator >= shotFrame) {
                showing = i;
            }
            ticks += file.frames[i].delayNumerator;
        }
        EXPECT_EQ(ticks, CATCH_FRAMES);
        platform::PixelImage taken;
        ASSERT_EQ(platform::PngFile::read((workDir / shot).string(), taken), 0);
        ASSERT_LT(showing, file.frames.size());
        EXPECT_TRUE(file.picture(showing, workDir / "frame.png") == taken);
    }
    platform::PixelImage first;
    platform::PixelImage again;
    ASSERT_EQ(platform::PngFile::read((workDir / "shot-40.png").string(), first), 0);
    ASSERT_EQ(platform::PngFile::read((workDir / "again-40.png").string(), again), 0);
    EXPECT_TRUE(first == again);
}

// A shot of a frame the round never reaches is a failure, said once, with
// no file; the round itself still plays to its end.
TEST_F(ReplayPicturesTest, AShotPastTheEndFailsThePlayback) {
    EXPECT_EQ(play({{CATCH_FRAMES + 1, "late.png"}, {CATCH_FRAMES, "last.png"}}, ""),
              Replay::EXIT_REFUSED);
    EXPECT_FALSE(std::filesystem::exists(workDir / "late.png"));
    EXPECT_TRUE(std::filesystem::exists(workDir / "last.png"));
    EXPECT_EQ(countLog("Replay: No shot saved to 'late.png': the round ended at frame 398, before "
                       "frame 399."),
              1);
    EXPECT_TRUE(logContains("Replay: Finished at frame 398"));
}

} // namespace
} // namespace tq::test
