/*
 * Checks how findAsset() resolves a name: the working directory first, then the folder of the
 * running program, and otherwise the name unchanged. The fixture writes a small sprite beside the
 * test program before each test and removes it afterwards. The second test loads that sprite
 * through ResourceManager to see which path the log names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/platform/system/AssetPath.h"
#include "engine/resources/ResourceManager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

namespace fs = std::filesystem;

// A sprite file next to the test program, under a name no other run uses.
class AssetPathTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::random_device seed;
        name = "tq-beside-" + std::to_string(seed()) + ".txt";
        beside = fs::path(platform::executableDirectory()) / name;
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before a test reads it.
        std::ofstream(beside) << "1\n1\n1\n1\nwhite\n@\n";
    }
    void TearDown() override {
        // With an error_code, remove() reports a failure instead of throwing, so
        // EngineTest::TearDown() still runs.
        std::error_code ignored;
        fs::remove(beside, ignored);
        EngineTest::TearDown();
    }
    std::string name;
    fs::path beside;
};

TEST_F(AssetPathTest, WorkingDirectoryFirstThenBesideTheProgram) {
    ASSERT_FALSE(platform::executableDirectory().empty());
    EXPECT_EQ(fs::path(platform::executableDirectory()),
              fs::canonical("/proc/self/exe").parent_path());
    // Only beside the program: found there.
    EXPECT_EQ(platform::findAsset(name), beside.string());
    // In the working directory too: the working directory wins.
    std::ofstream(workDir / name) << "x";
    // A match in the working directory comes back as the bare name, not joined to a folder.
    EXPECT_EQ(platform::findAsset(name), name);
    // Nowhere, or absolute: unchanged.
    EXPECT_EQ(platform::findAsset("sprites/nowhere.txt"), "sprites/nowhere.txt");
    EXPECT_EQ(platform::findAsset("/nowhere/at/all.txt"), "/nowhere/at/all.txt");
    EXPECT_EQ(platform::findAsset(""), "");
}

TEST_F(AssetPathTest, TheLogNamesTheFileActuallyRead) {
    ResourceManager& resources = ResourceManager::getInstance();
    resources.startUp();
    ASSERT_EQ(resources.loadSprite(name, "beside"), 0);
    EXPECT_EQ(countLog("ResourceManager: Loading 'beside' from file '" + beside.string() + "'."),
              1);
    EXPECT_EQ(resources.loadSprite("sprites/nowhere.txt", "nowhere"), -1);
    EXPECT_EQ(countLog("ResourceManager: Unable to open file sprites/nowhere.txt"), 1);
}

} // namespace
} // namespace tq::test
