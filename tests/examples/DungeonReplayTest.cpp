#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Dungeon.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/platform/NullBackend.h"
#include "engine/replay/Replay.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using platform::NullBackend;

// The Dungeon recorded and played back the way its main() does it: a name
// typed, a walk with goblins on their timers, and Q.
class DungeonReplayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directory_symlink(TQ_DUNGEON_DIR "/sounds", workDir / "sounds");
    }
    void TearDown() override {
        GameManager::getInstance().shutDown();
        Replay::reset();
        DisplayManager::getInstance().setBackend(nullptr);
        EngineTest::TearDown();
    }

    int runMain(std::vector<const char*> args, std::uint32_t clockSeed, bool scripted) {
        args.insert(args.begin(), "dungeon");
        if (Replay::installFromCommandLine(static_cast<int>(args.size()), args.data(), "dungeon") !=
            0) {
            return 2;
        }
        const std::uint32_t seed = Replay::chooseSeed(clockSeed);
        if (scripted) {
            auto owned = std::make_unique<NullBackend>();
            long long frame = 2;
            for (const char c : std::string("ada")) {
                owned->queueInputAt(frame++, NullBackend::textEntered(static_cast<char32_t>(c)));
            }
            owned->queueInputAt(frame++, NullBackend::keyPressed(KeyboardKey::ENTER));
            const KeyboardKey walk[] = {KeyboardKey::RIGHT, KeyboardKey::DOWN, KeyboardKey::LEFT,
                                        KeyboardKey::UP};
            for (int i = 0; frame < 290; ++i, frame += 3) {
                owned->queueInputAt(frame, NullBackend::keyPressed(walk[(i / 5) % 4]));
            }
            owned->queueInputAt(299, NullBackend::keyPressed(KeyboardKey::Q));
            DisplayManager::getInstance().setBackend(std::move(owned));
            GameManager::getInstance().setPaced(false);
        }
        GameManager& game = GameManager::getInstance();
        game.setGameOver(false);
        game.startUp();
        LogManager::getInstance().setFlush(true);
        EXPECT_EQ(dungeon::loadDungeonAssets(), 0);
        dungeon::setUpDungeon();
        dungeon::startDungeon(seed);
        game.run();
        game.shutDown();
        game.setPaced(true);
        const int status = Replay::finish();
        DisplayManager::getInstance().setBackend(nullptr);
        return status;
    }
};

TEST_F(DungeonReplayTest, AGameWithItsSeedPlaysBackTheSame) {
    ASSERT_EQ(runMain({"--record", "crawl.replay"}, 4321u, true), 0);
    EXPECT_NE(readFile(workDir / "crawl.replay").find("\nseed 4321\n"), std::string::npos);
    EXPECT_EQ(countLog("Crawl: ada enters level 1 (seed " +
                       std::to_string(4321u * 2654435761u + 40503u) + ")."),
              1);
    // Another clock, the same dungeon: the recording's seed wins (the log
    // starts again with the replay).
    EXPECT_EQ(runMain({"--replay", "crawl.replay", "--fast"}, 999u, false), 0);
    EXPECT_EQ(countLog("Crawl: ada enters level 1 (seed " +
                       std::to_string(4321u * 2654435761u + 40503u) + ")."),
              1);
    bool finished = false;
    for (const std::string& m : logMessages()) {
        finished = finished || (m.rfind("Replay: Finished at frame 300:", 0) == 0 &&
                                m.find("checks passed") != std::string::npos);
    }
    EXPECT_TRUE(finished);
}

} // namespace
} // namespace tq::test
