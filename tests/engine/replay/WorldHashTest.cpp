#include <gtest/gtest.h>

#include <string>

#include "engine/replay/WorldHash.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/Object.h"
#include "tests/support/ResourceTest.h"

namespace tq::test {
namespace {

const std::string SPRITES = std::string(TQ_FIXTURES_DIR) + "/sprites/";

using WorldHashTest = ResourceTest;

// The hash takes a sprite's label and frame index, never the frames' text:
// art drawn in UTF-8 hashes as its label's bytes, the same in every run.
TEST_F(WorldHashTest, ASpriteWithUtf8FramesHashesByItsLabelAlone) {
    ResourceManager& resources = ResourceManager::getInstance();
    auto hashWith = [&](const std::string& file, const std::string& label) {
        resources.shutDown();
        resources.startUp();
        EXPECT_EQ(resources.loadSprite(SPRITES + file, label), 0) << file;
        Object object;
        object.setType("Fish");
        object.setPosition(Vector(3.0f, 4.0f));
        EXPECT_EQ(object.setSprite(label), 0) << file;
        return WorldHash::ofObject(object);
    };
    const std::uint64_t art = hashWith("ok-utf8-art.txt", "art");
    EXPECT_EQ(hashWith("ok-utf8-art.txt", "art"), art);
    // Other frames under the same label: the same hash.
    EXPECT_EQ(hashWith("ok-two-frames.txt", "art"), art);
    // A UTF-8 label is hashed as its bytes, distinct from a near one.
    const std::uint64_t named = hashWith("ok-utf8-art.txt", "\u2554\u2550\u2557");
    EXPECT_EQ(hashWith("ok-utf8-art.txt", "\u2554\u2550\u2557"), named);
    EXPECT_NE(named, art);
    EXPECT_NE(hashWith("ok-utf8-art.txt", "\u2554\u2550\u2556"), named);
}

} // namespace
} // namespace tq::test
