#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Catcher.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/replay/Replay.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using platform::NullBackend;

// Gem Catcher, with its own generator, recorded and played back the way its
// main() does it: the seed comes from chooseSeed().
class CatcherReplayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directory_symlink(TQ_CATCHER_DIR "/sprites", workDir / "sprites");
        std::filesystem::create_directory_symlink(TQ_CATCHER_DIR "/sounds", workDir / "sounds");
    }
    void TearDown() override {
        GameManager::getInstance().shutDown();
        Replay::reset();
        DisplayManager::getInstance().setBackend(nullptr);
        EngineTest::TearDown();
    }

    // main() with these arguments; the input scripted on a null display
    // when `script` is given, else the file's. finish()'s status.
    int runMain(std::vector<const char*> args, std::uint32_t clockSeed, bool scripted) {
        args.insert(args.begin(), "catcher");
        if (Replay::installFromCommandLine(static_cast<int>(args.size()), args.data(), "catcher") !=
            0) {
            return 2;
        }
        const std::uint32_t seed = Replay::chooseSeed(clockSeed);
        if (scripted) {
            auto owned = std::make_unique<NullBackend>();
            for (long long frame = 5; frame < 200; frame += 40) {
                const KeyboardKey key = frame % 80 == 5 ? KeyboardKey::LEFT : KeyboardKey::RIGHT;
                owned->queueInputAt(frame, NullBackend::keyPressed(key));
                owned->queueInputAt(frame + 25, NullBackend::keyReleased(key));
            }
            owned->queueInputAt(299, NullBackend::keyPressed(KeyboardKey::Q));
            DisplayManager::getInstance().setBackend(std::move(owned));
            GameManager::getInstance().setPaced(false);
        }
        GameManager& game = GameManager::getInstance();
        game.setGameOver(false);
        game.startUp();
        LogManager::getInstance().setFlush(true);
        EXPECT_EQ(catcher::loadCatcherAssets(), 0);
        catcher::startCatcher(seed);
        game.run();
        game.shutDown();
        game.setPaced(true);
        const int status = Replay::finish();
        DisplayManager::getInstance().setBackend(nullptr);
        return status;
    }
};

TEST_F(CatcherReplayTest, ARoundWithItsOwnSeedPlaysBackTheSame) {
    ASSERT_EQ(runMain({"--record", "round.replay"}, 4321u, true), 0);
    EXPECT_NE(readFile(workDir / "round.replay").find("\nseed 4321\n"), std::string::npos);
    // Another clock, the same sky: the recording's seed wins.
    EXPECT_EQ(runMain({"--replay", "round.replay", "--fast"}, 999u, false), 0);
    bool finished = false;
    for (const std::string& m : logMessages()) {
        finished = finished || m.rfind("Replay: Finished at frame 300: 10 checks passed", 0) == 0;
    }
    EXPECT_TRUE(finished);
}

TEST_F(CatcherReplayTest, BadArgumentsAreRefusedBeforeAnythingStarts) {
    EXPECT_EQ(runMain({"--fast"}, 1u, false), 2);
    EXPECT_EQ(runMain({"--seed"}, 1u, false), 2);
    EXPECT_EQ(GameManager::getInstance().getFrameTap(), nullptr);
}

} // namespace
} // namespace tq::test
