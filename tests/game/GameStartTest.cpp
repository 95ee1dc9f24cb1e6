#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameManager.h"
#include "engine/display/Sprite.h"
#include "engine/world/WorldManager.h"
#include "game/AssetManifest.h"
#include "game/GameSetup.h"
#include "game/GameStart.h"
#include "tests/game/GameTest.h"

namespace tq::test {
namespace {

class GameStartTest : public GameTest {
protected:
    static std::vector<Object*> everything() {
        std::vector<Object*> found;
        const ObjectList list = WorldManager::getInstance().getAllObjects();
        for (int i = 0; i < list.getCount(); ++i) {
            found.push_back(list.at(i));
        }
        return found;
    }
};

TEST_F(GameStartTest, SetUpRegistersTheManifestInOrderAndShowsOnlyTheStartScreen) {
    provideAssets();
    setUpGame();

    std::vector<std::string> loaded;
    for (const std::string& m : logMessages()) {
        for (const char* prefix :
             {"ResourceManager: Loaded sprite '", "ResourceManager: Loaded sound '",
              "ResourceManager: Loaded music '"}) {
            const std::string p(prefix);
            if (m.rfind(p, 0) == 0) {
                loaded.push_back(m.substr(p.size(), m.size() - p.size() - 2));
            }
        }
    }
    std::vector<std::string> manifest;
    for (const AssetEntry& asset : ASSET_MANIFEST) {
        manifest.push_back(asset.label);
    }
    EXPECT_EQ(loaded, manifest);

    const std::vector<Object*> world = everything();
    ASSERT_EQ(world.size(), 1u);
    auto* title = dynamic_cast<GameStart*>(world[0]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getType(), "GameStart");
    EXPECT_EQ(title->getPosition(), Vector(39.0f, 12.0f));
    EXPECT_EQ(title->getLocation(), CENTER_CENTER);
    EXPECT_EQ(title->getAltitude(), 4);
    EXPECT_EQ(title->getAnimation().getSprite()->getLabel(), "gamestart");
    for (const Box& b :
         {WorldManager::getInstance().getBoundary(), WorldManager::getInstance().getView()}) {
        EXPECT_EQ(b.corner, Vector(0.0f, 0.0f));
        EXPECT_EQ(b.horizontal, 78.0f);
        EXPECT_EQ(b.vertical, 24.0f);
    }
}

TEST_F(GameStartTest, KeysOnTheStartScreen) {
    loadSprites();
    struct Case {
        const char* name;
        std::vector<EventKeyboard> keys;
        bool scene;
        bool over;
    };
    const Case cases[] = {
        {"other key", {key(KeyboardKey::A), key(KeyboardKey::SPACE)}, false, false},
        {"P", {key(KeyboardKey::P)}, true, false},
        {"P released", {key(KeyboardKey::P, KeyboardAction::RELEASED)}, true, false},
        // Pressed and released in one frame: the scene is still built once.
        {"P twice",
         {key(KeyboardKey::P), key(KeyboardKey::P, KeyboardAction::RELEASED)},
         true,
         false},
        {"Q", {key(KeyboardKey::Q)}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::getInstance().setGameOver(false);
        auto* title = new GameStart;
        for (const EventKeyboard& k : c.keys) {
            EXPECT_EQ(title->eventHandler(&k), 1);
        }
        const EventMouse press = click();
        const EventStep step(1);
        EXPECT_EQ(title->eventHandler(&press), 0);
        EXPECT_EQ(title->eventHandler(&step), 0);
        frame();

        EXPECT_EQ(GameManager::getInstance().getGameOver(), c.over);
        EXPECT_EQ(all("GameStart").size(), c.scene ? 0u : 1u);
        EXPECT_EQ(fish().size(), c.scene ? 3u : 0u);
        EXPECT_EQ(all("Reticle").size(), c.scene ? 1u : 0u);
        EXPECT_EQ(all("Object").size(), c.scene ? 1u : 0u);
        if (c.scene) {
            for (const Fish* f : fish()) {
                EXPECT_EQ(f->getName(), "Guppy");
                EXPECT_LT(f->getPosition().x, 0.0f);
            }
            const Object* background = all("Object")[0];
            EXPECT_EQ(background->getPosition(), Vector(40.0f, 12.0f));
            EXPECT_EQ(background->getAltitude(), 0);
            EXPECT_EQ(background->getSolidness(), INTANGIBLE);
            EXPECT_EQ(background->getAnimation().getSprite()->getLabel(), "background");
            const Reticle* hand = reticle();
            EXPECT_EQ(hand->getPosition(), Vector(40.0f, 22.0f)) << "on the shore";
            EXPECT_EQ(hand->getMode(), "reticle");
            EXPECT_TRUE(hand->getCastEnabled());
            EXPECT_EQ(hand->getAltitude(), 4);
            EXPECT_EQ(hand->getSolidness(), INTANGIBLE);
        }
        for (Object* o : everything()) {
            WorldManager::getInstance().markForDelete(o);
        }
        frame();
    }
}

// Every asset missing in turn: set-up logs it, and a whole round (start,
// cast, bite, catch, quit) still plays.
class MissingAssetTest : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(MissingAssetTest, ARoundStillPlays) {
    const AssetEntry& missing = ASSET_MANIFEST[GetParam()];
    SCOPED_TRACE(missing.file);
    provideAssets({missing.file});
    setUpGame();
    const std::vector<std::string> log = logMessages();
    const bool logged = std::any_of(log.begin(), log.end(), [&](const std::string& m) {
        return m.find(missing.file) != std::string::npos &&
               (m.find("Unable") != std::string::npos || m.find("Failed") != std::string::npos);
    });
    EXPECT_TRUE(logged);

    const EventKeyboard p = key(KeyboardKey::P);
    frame({&p});
    ASSERT_EQ(fish().size(), 3u);
    const EventMouse aim = move(30.0f);
    frame({&aim});
    reticle()->getAnimation().setIndex(0);
    Lure* bait = castAndLand(30.0f, 4);
    ASSERT_NE(bait, nullptr);
    Fish* f = fish()[0];
    const EventCollision contact(f, bait, f->getPosition());
    f->eventHandler(&contact);
    frames(3);
    clickFrame();
    EXPECT_EQ(displays().size(), 1u);
    EXPECT_EQ(fish().size(), 3u);
    frames(61);
    EXPECT_TRUE(displays().empty());
    const EventKeyboard q = key(KeyboardKey::Q);
    frame({&q});
    EXPECT_TRUE(GameManager::getInstance().getGameOver());
}

INSTANTIATE_TEST_SUITE_P(EachAsset, MissingAssetTest, ::testing::Range(0, ASSET_COUNT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string label = ASSET_MANIFEST[info.param].label;
                             std::replace(label.begin(), label.end(), '-', '_');
                             return label;
                         });

} // namespace
} // namespace tq::test
