#include <functional>
#include <sstream>
#include <string>

#include "engine/display/Animation.h"
#include "engine/display/Sprite.h"
#include "engine/resources/ResourceManager.h"
#include "tests/window/WindowTest.h"

namespace tq::test {
namespace {

void drawSprite(const char* label, Vector where, int frame = 0) {
    Sprite* sprite = ResourceManager::getInstance().getSprite(label);
    ASSERT_NE(sprite, nullptr) << label;
    sprite->getFrame(frame).draw(where, sprite->getColor());
}

// Draws the same scenes through the batched path and through the
// per-character reference path and compares the frames pixel for pixel.
class BatchedDrawingTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ResourceManager::getInstance().startUp();
        const char* labels[] = {"gamestart", "background", "shadow",   "castbar",     "lure",
                                "lure-hit",  "guppy",      "boot",     "ampersalmon", "eel",
                                "bluefish",  "flounder",   "yellowfin"};
        for (const char* label : labels) {
            const std::string file =
                std::string(TQ_ASSETS_DIR) + "/sprites/lw-spr-" + label + ".txt";
            ASSERT_EQ(ResourceManager::getInstance().loadSprite(file, label), 0) << label;
        }
    }
    void TearDown() override {
        DisplayManager::getInstance().setBatching(true);
        WindowTest::TearDown();
    }

    Capture render(bool batched, const std::function<void()>& scene) {
        DisplayManager& display = DisplayManager::getInstance();
        display.setBatching(batched);
        scene();
        Capture frame = capture();
        display.swapBuffers();
        return frame;
    }

    // Renders the scene both ways, twice each and interleaved, and expects
    // identical frames.
    void expectSamePixels(const std::function<void()>& scene) {
        for (int round = 0; round < 2; ++round) {
            const Capture reference = render(false, scene);
            const Capture batched = render(true, scene);
            ASSERT_EQ(reference.pixels.rgba.size(), batched.pixels.rgba.size());
            int differing = 0;
            int worst = 0;
            std::ostringstream first;
            for (int y = 0; y < reference.height(); ++y) {
                for (int x = 0; x < reference.width(); ++x) {
                    const Rgb a = reference.at(x, y);
                    const Rgb b = batched.at(x, y);
                    if (a != b) {
                        if (differing == 0) {
                            first << "first at (" << x << "," << y << "): " << a << " vs " << b;
                        }
                        ++differing;
                        worst = std::max(
                            {worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    }
                }
            }
            EXPECT_EQ(differing, 0) << "worst channel difference " << worst << "; " << first.str();
        }
    }
};

void playSceneWithFishReticleAndLure() {
    drawSprite("background", Vector(40, 12));
    drawSprite("lure", Vector(33.0769f, 13));
    drawSprite("shadow", Vector(12, 9));
    drawSprite("shadow", Vector(31, 13), 1);
    drawSprite("shadow", Vector(-2, 20));
    drawSprite("castbar", Vector(7.6923f, 20), 3);
    DisplayManager::getInstance().drawCh(Vector(7.6923f, 22), '+', RED);
}

TEST_F(BatchedDrawingTest, PlaySceneWithFishReticleAndLure) {
    expectSamePixels(playSceneWithFishReticleAndLure);
}

void titleScreen() { drawSprite("gamestart", Vector(39, 12)); }

TEST_F(BatchedDrawingTest, TitleScreen) { expectSamePixels(titleScreen); }

void catchDisplayOverThePlayScene() {
    drawSprite("background", Vector(40, 12));
    drawSprite("yellowfin", Vector(40, 12));
    DisplayManager::getInstance().drawString(
        Vector(40, 18), "Caught a Yellowfin Tuna (Legendary) of length 80 inches!", MAGENTA);
}

TEST_F(BatchedDrawingTest, CatchDisplayOverThePlayScene) {
    expectSamePixels(catchDisplayOverThePlayScene);
}

void overlappingSpritesAndSpacesOverwriteEarlierGlyphs() {
    drawSprite("eel", Vector(30, 8));
    drawSprite("flounder", Vector(38.5f, 10.25f));
    drawSprite("boot", Vector(50.3f, 14.6f));
    DisplayManager::getInstance().drawString(Vector(30, 8), "      ", WHITE);
}

TEST_F(BatchedDrawingTest, OverlappingSpritesAndSpacesOverwriteEarlierGlyphs) {
    expectSamePixels(overlappingSpritesAndSpacesOverwriteEarlierGlyphs);
}

void everyColourAndEveryPrintableCharacter() {
    DisplayManager& display = DisplayManager::getInstance();
    int i = 0;
    for (char c = 32; c < 127; ++c, ++i) {
        display.drawCh(Vector(static_cast<float>(i % 78), static_cast<float>(i / 78)), c,
                       static_cast<Color>(i % 8));
    }
    for (int color = 0; color < 8; ++color) {
        display.drawString(Vector(10.5f + 8 * color, 5.5f), "Tesselink", static_cast<Color>(color));
    }
}

TEST_F(BatchedDrawingTest, EveryColourAndEveryPrintableCharacter) {
    expectSamePixels(everyColourAndEveryPrintableCharacter);
}

void cellsAcrossTheWindowEdgesAndSpacesOverThem() {
    DisplayManager& display = DisplayManager::getInstance();
    const Vector edges[] = {Vector(-0.5f, 5),     Vector(-1.2f, 6),    Vector(78.7f, 5),
                            Vector(77.6f, 7),     Vector(20, -0.3f),   Vector(21, 23.8f),
                            Vector(-0.9f, -0.9f), Vector(78.2f, 23.6f)};
    for (const Vector& at : edges) {
        display.drawCh(at, 'W', CYAN);
    }
    // Spaces half a cell over: their backgrounds must still cover the glyphs.
    for (const Vector& at : edges) {
        display.drawCh(Vector(at.x + 0.5f, at.y + 0.25f), ' ', WHITE);
    }
}

TEST_F(BatchedDrawingTest, CellsAcrossTheWindowEdgesAndSpacesOverThem) {
    expectSamePixels(cellsAcrossTheWindowEdgesAndSpacesOverThem);
}

TEST_F(BatchedDrawingTest, EmptyFrame) {
    expectSamePixels([] {});
}

// The same scenes with the grid drawn twice as large.
class Scale2BatchedDrawingTest : public BatchedDrawingTest {
protected:
    void SetUp() override {
        if (!screenHolds(2)) {
            EngineTest::SetUp(); // so that the tear-down finds what it undoes
            GTEST_SKIP() << "the screen cannot hold a window at scale 2";
        }
        ASSERT_EQ(DisplayManager::getInstance().setScale(2), 0);
        BatchedDrawingTest::SetUp();
        ASSERT_EQ(window()->getSize().x, 2048u);
    }
    void TearDown() override {
        BatchedDrawingTest::TearDown();
        DisplayManager::getInstance().setScale(1);
    }
};

TEST_F(Scale2BatchedDrawingTest, PlaySceneWithFishReticleAndLure) {
    expectSamePixels(playSceneWithFishReticleAndLure);
}
TEST_F(Scale2BatchedDrawingTest, TitleScreen) { expectSamePixels(titleScreen); }
TEST_F(Scale2BatchedDrawingTest, CatchDisplayOverThePlayScene) {
    expectSamePixels(catchDisplayOverThePlayScene);
}
TEST_F(Scale2BatchedDrawingTest, OverlappingSpritesAndSpacesOverwriteEarlierGlyphs) {
    expectSamePixels(overlappingSpritesAndSpacesOverwriteEarlierGlyphs);
}
TEST_F(Scale2BatchedDrawingTest, EveryColourAndEveryPrintableCharacter) {
    expectSamePixels(everyColourAndEveryPrintableCharacter);
}
TEST_F(Scale2BatchedDrawingTest, CellsAcrossTheWindowEdgesAndSpacesOverThem) {
    expectSamePixels(cellsAcrossTheWindowEdgesAndSpacesOverThem);
}

} // namespace
} // namespace tq::test
