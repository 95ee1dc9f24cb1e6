#include <chrono>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/display/Animation.h"
#include "engine/display/Sprite.h"
#include "engine/platform/window/WindowTestAccess.h"
#include "engine/resources/ResourceManager.h"
#include "tests/window/ForcedBufferAge.h"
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
            expectSame(reference, batched);
        }
    }

    // At most `tolerance` levels apart in any channel.
    static void expectSame(const Capture& reference, const Capture& batched, int tolerance = 0) {
        ASSERT_EQ(reference.width(), batched.width());
        ASSERT_EQ(reference.height(), batched.height());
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
                    const int d =
                        std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    if (d > tolerance && worst <= tolerance) {
                        first << "; first beyond at (" << x << "," << y << "): " << a << " vs "
                              << b;
                    }
                    worst = std::max(worst, d);
                }
            }
        }
        if (tolerance == 0) {
            EXPECT_EQ(differing, 0) << "worst channel difference " << worst << "; " << first.str();
        }
        EXPECT_LE(worst, tolerance) << differing << " pixels differ; " << first.str();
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

// Backgrounds of any value: a band of them, glyphs overhanging them, black
// spaces half over them and coloured cells half over glyphs.
void colouredCells(int frame) {
    DisplayManager& display = DisplayManager::getInstance();
    const float t = static_cast<float>(frame);
    // One level bluer every frame.
    const tq::Rgb dusk{20, 30, static_cast<std::uint8_t>(60 + frame)};
    for (int y = 3; y <= 5; ++y) {
        for (int x = 10; x <= 30; ++x) {
            display.drawCh(
                Vector(static_cast<float>(x), static_cast<float>(y)), "~W " [x % 3],
                tq::Rgb { 0, 128, 255 }, dusk);
        }
    }
    drawSprite("eel", Vector(40, 12.5f));
    display.drawCh(Vector(40 + 0.3f * t, 15.5f), '@', tq::Rgb{255, 200, 0}, tq::Rgb{90, 0, 40});
    // A foreground one level apart on odd frames.
    display.drawString(Vector(60, 2), "HP 10",
                       tq::Rgb{static_cast<std::uint8_t>(200 + frame % 2), 0, 0},
                       tq::Rgb{0, 40, 0});
    // A bar of backgrounds alone, no glyph near.
    for (int x = 2; x <= 6; ++x) {
        display.drawCh(Vector(static_cast<float>(x), 8), ' ', toRgb(WHITE), tq::Rgb{100, 50, 0});
    }
    if (frame >= 2) {
        display.drawCh(Vector(4, 8), ' ', WHITE);
        display.drawCh(Vector(12.5f, 4.25f), ' ', WHITE);
        display.drawCh(Vector(21.5f, 4.75f), 'M', tq::Rgb{1, 1, 1}, tq::Rgb{250, 250, 250});
    }
}

TEST_F(BatchedDrawingTest, ColouredBackgroundsAndGlyphs) {
    expectSamePixels([] { colouredCells(0); });
    expectSamePixels([] { colouredCells(3); });
}

TEST_F(BatchedDrawingTest, EmptyFrame) {
    expectSamePixels([] {});
}

// Where composing cannot serve (a driver without framebuffer blits), the
// log says so once and frames are drawn with quads, the same pixels as the
// reference path.
TEST_F(BatchedDrawingTest, ComposingRefusedIsLoggedOnceAndFramesAreDrawnWithQuads) {
    DisplayManager& display = DisplayManager::getInstance();
    display.setComposited(true);
    display.swapBuffers();
    platform::WindowTestAccess::refuseComposing(*platform::WindowTestAccess::backend(),
                                                "no blits here");
    const std::string said =
        "WindowBackend: Cannot present composed frames (no blits here); drawing them instead.";
    const int first = findLog(said);
    ASSERT_GE(first, 0);
    for (int round = 0; round < 2; ++round) {
        const Capture reference = render(false, titleScreen);
        const Capture drawn = render(true, titleScreen);
        expectSame(reference, drawn);
    }
    EXPECT_EQ(findLog(said, first + 1), -1);
    display.setComposited(false);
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

using BufferAge = ForcedBufferAge::Answer;

// Sequences of frames drawn with damage tracking, where only what changed
// since the frame the back buffer holds is drawn again, each compared with
// the same frame drawn through the per-character path. Each runs with every
// answer to how old the back buffer's picture is, made true.
class FrameSequenceTest : public BatchedDrawingTest, public testing::WithParamInterface<BufferAge> {
protected:
    using Step = std::function<void(int frame)>;

    void SetUp() override {
        BatchedDrawingTest::SetUp();
        ForcedBufferAge::force(backend(), GetParam());
    }
    void TearDown() override {
        ForcedBufferAge::force(backend(), BufferAge::DRIVER);
        BatchedDrawingTest::TearDown();
    }

    // Tracked frames after one drawn whole before one is drawn in part: the
    // picture's age, or never where every present loses the picture.
    static int framesToCatchUp() {
        switch (GetParam()) {
        case BufferAge::TWO: return 2;
        case BufferAge::UNKNOWN_LOST: return 1000;
        default: return 1;
        }
    }
    // What a tracked frame `sinceWhole` frames after a whole one redraws,
    // where little changed: little once the picture is caught up.
    static void expectLittle(double share, int sinceWhole) {
        if (sinceWhole >= framesToCatchUp()) {
            EXPECT_GT(share, 0.0);
            EXPECT_LT(share, 0.2);
        } else {
            EXPECT_EQ(share, 1.0);
        }
    }

    platform::WindowBackend& backend() const { return *platform::WindowTestAccess::backend(); }

    // Composed frames go through the back buffer (where the buffer age
    // double answers), or straight into the X window (ON_SCREEN).
    enum class Path { PER_CHARACTER, BATCHED, TRACKED, COMPOSED, COMPOSED_WHOLE, ON_SCREEN };

    // Draws frames 0 to frames - 1, calling `between` before each frame's
    // scene. Tracked frames are read back without reaching into the window;
    // the share of the grid each drew goes to `shares`.
    std::vector<Capture> play(Path path, int frames, const Step& scene, const Step& between,
                              std::vector<double>* shares = nullptr) {
        DisplayManager& display = DisplayManager::getInstance();
        const bool composed =
            path == Path::COMPOSED || path == Path::COMPOSED_WHOLE || path == Path::ON_SCREEN;
        platform::WindowTestAccess::useComposedRoute(
            backend(), path == Path::ON_SCREEN ? platform::CompositedPresent::Route::X11
                                               : platform::CompositedPresent::Route::BLIT);
        display.setBatching(path != Path::PER_CHARACTER);
        display.setDamageTracking(path == Path::TRACKED || path == Path::COMPOSED ||
                                  path == Path::ON_SCREEN);
        display.setComposited(composed);
        std::vector<Capture> out;
        for (int i = 0; i < frames; ++i) {
            between(i);
            scene(i);
            Capture c;
            if (path == Path::TRACKED || composed) {
                c.pixels = composedFrame(backend());
                if (shares != nullptr) {
                    shares->push_back(backend().getFrameStats().lastShare);
                }
            } else {
                c = capture();
            }
            display.swapBuffers();
            out.push_back(std::move(c));
        }
        display.setDamageTracking(false);
        display.setComposited(false);
        platform::WindowTestAccess::useComposedRoute(backend(),
                                                     platform::CompositedPresent::Route::BY_DRIVER);
        return out;
    }

    // Plays the frames per character, batched, tracked and composed.
    // Tracked frames are the batched frames exactly; both are the
    // per-character frames exactly at one grid pixel per window pixel.
    // Scaled, the software rasteriser may put a glyph edge pixel one level
    // apart between a glyph moved by its transform and one moved beforehand
    // (ScaledWindowTest). Composed frames, whatever the back buffer held and
    // put straight into the X window too, are the frames composed whole
    // exactly; where every glyph lies on whole pixels (`wholePixels`), they
    // are the per-character frames within a level on glyph edges (the
    // compositor's own rounding, CompositorWindowTest). Composed, a glyph
    // between pixels is drawn at the nearest (ComposedGlyphsBetweenPixels).
    std::vector<double> expectSameFrames(
        int frames, const Step& scene, const Step& between = [](int) {}, bool wholePixels = false) {
        const std::vector<Capture> reference = play(Path::PER_CHARACTER, frames, scene, between);
        const std::vector<Capture> batched = play(Path::BATCHED, frames, scene, between);
        std::vector<double> shares;
        const std::vector<Capture> tracked = play(Path::TRACKED, frames, scene, between, &shares);
        composedShares.clear();
        const std::vector<Capture> composed =
            play(Path::COMPOSED, frames, scene, between, &composedShares);
        const std::vector<Capture> composedWhole =
            play(Path::COMPOSED_WHOLE, frames, scene, between);
        // The X window does not depend on the back buffer's age: once is enough.
        const bool onScreen = GetParam() == BufferAge::DRIVER;
        const std::vector<Capture> shown =
            onScreen ? play(Path::ON_SCREEN, frames, scene, between) : std::vector<Capture>();
        for (std::size_t i = 0; i < tracked.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            expectSame(batched[i], tracked[i]);
            const bool exact = tracked[i].width() == 1024;
            expectSame(reference[i], tracked[i], exact ? 0 : 1);
            expectSame(composedWhole[i], composed[i]);
            if (onScreen) {
                expectSame(composedWhole[i], shown[i]);
            }
            // The GPU's blending and filtering may round a level otherwise
            // than composing does.
            if (wholePixels) {
                expectSame(reference[i], composed[i], 1);
            }
        }
        return shares;
    }

    // The share of the grid each composed frame of the last sequence drew.
    std::vector<double> composedShares;
};

// Fish swim by fractions of a cell over the still background, the reticle
// and the lure move, the cast bar fills: little changes each frame.
void swimmingFish(int frame) {
    const float t = static_cast<float>(frame);
    drawSprite("background", Vector(40, 12));
    drawSprite("lure", Vector(33.0769f + 0.25f * t, 13));
    drawSprite("shadow", Vector(12 + 0.5f * t, 9));
    drawSprite("shadow", Vector(31 - 0.3f * t, 13.25f), frame % 2);
    drawSprite("castbar", Vector(7.6923f, 20), frame % 4);
    DisplayManager::getInstance().drawCh(Vector(7.6923f + 0.1538f * t, 22), '+', RED);
}

// Two fish swim into each other, overlap, then part; a line of text creeps
// along at fractional positions.
void meetAndPart(int frame) {
    const float t = static_cast<float>(frame);
    drawSprite("eel", Vector(20 + 3.25f * t, 8));
    drawSprite("flounder", Vector(50 - 3.5f * t, 9.5f));
    DisplayManager::getInstance().drawString(Vector(30 + 0.35f * t, 17 + 0.45f * t), "Tesselink",
                                             static_cast<Color>(1 + frame % 7));
}

// Every cell changes, then nothing does, then a few cells do.
void screenfuls(int frame) {
    DisplayManager& display = DisplayManager::getInstance();
    const int shift = frame < 2 ? frame : 2;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 79; ++x) {
            display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)),
                           static_cast<char>('!' + (x + y * 80 + shift) % 94),
                           static_cast<Color>(1 + (x + y + shift) % 7));
        }
    }
    if (frame >= 4) {
        display.drawCh(Vector(static_cast<float>(frame), 7), ' ', WHITE);
        display.drawString(Vector(40, 12.5f), frame % 2 == 0 ? "  even  " : "  odd  ", YELLOW);
    }
}

TEST_P(FrameSequenceTest, LittleChangesDrawLittleAndMatchTheReference) {
    const std::vector<double> shares = expectSameFrames(6, swimmingFish);
    ASSERT_EQ(shares.size(), 6u);
    EXPECT_EQ(shares[0], 1.0); // the first frame is drawn whole
    for (std::size_t i = 1; i < shares.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        expectLittle(shares[i], static_cast<int>(i));
    }
}

TEST_P(FrameSequenceTest, OverlappingThenPartingAtFractionalPositions) {
    expectSameFrames(9, meetAndPart);
}

// A frame like the one the back buffer holds is shown without drawing.
TEST_P(FrameSequenceTest, EverythingChangingThenNothingThenALittle) {
    const std::vector<double> shares = expectSameFrames(
        7, screenfuls, [](int) {}, true);
    EXPECT_EQ(shares[1], 1.0);
    if (framesToCatchUp() == 1) {
        EXPECT_EQ(shares[3], 0.0);
    }
    if (framesToCatchUp() <= 2) {
        EXPECT_LT(shares[4], 0.2);
    }
    // The composed picture is always the last frame's, whatever the back
    // buffer holds: only what changed is composed again.
    EXPECT_EQ(composedShares[3], 0.0);
    EXPECT_GT(composedShares[4], 0.0);
    EXPECT_LT(composedShares[4], 0.2);
}

TEST_P(FrameSequenceTest, ScenesOfTheGameOneAfterAnother) {
    const std::function<void()> scenes[] = {titleScreen,
                                            playSceneWithFishReticleAndLure,
                                            catchDisplayOverThePlayScene,
                                            catchDisplayOverThePlayScene,
                                            overlappingSpritesAndSpacesOverwriteEarlierGlyphs,
                                            cellsAcrossTheWindowEdgesAndSpacesOverThem,
                                            [] {},
                                            titleScreen};
    expectSameFrames(8, [&](int frame) { scenes[frame](); });
}

// A read-back in the middle of a sequence draws that frame straight into
// the window, and the next one whole.
// Backgrounds and foregrounds a level apart from one frame to the next are
// changes like any other.
TEST_P(FrameSequenceTest, ColouredBackgroundsChangingByALevel) {
    const std::vector<double> shares = expectSameFrames(6, colouredCells);
    for (std::size_t i = 1; i < shares.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        expectLittle(shares[i], static_cast<int>(i));
    }
    expectSameFrames(6, [](int frame) {
        swimmingFish(frame);
        colouredCells(frame / 2);
    });
}

// One cell of gridFrames: glyphs that spill into both neighbours ('Y' to
// the left, 'W' and '%' to the right) and below the baseline, on black and
// on backgrounds in runs down a column (frames 0, 1 and 3) or along a row
// (frame 2).
void gridCell(int frame, int x, int y) {
    const char glyphs[] = "YW%Aj_|g@Q$(M";
    const int n = static_cast<int>(sizeof glyphs) - 1;
    const tq::Rgb foreground{static_cast<std::uint8_t>(255 - 9 * x), 200,
                             static_cast<std::uint8_t>(10 * y)};
    const int run = frame == 2 ? y : x / 4;
    const tq::Rgb background = (x + 2 * y + frame) % 5 == 0
                                   ? tq::Rgb{0, 0, 0}
                                   : tq::Rgb{static_cast<std::uint8_t>(40 * (run % 6)), 30, 90};
    DisplayManager::getInstance().drawCh(Vector(static_cast<float>(x), static_cast<float>(y)),
                                         glyphs[(x + 3 * y + frame) % n], foreground, background);
}

// Whole frames of whole cells in reading order: every cell and a column past
// the window's edge; then holes and rows left out; then runs along the rows;
// then cells out of reading order.
void gridFrames(int frame) {
    for (int i = 0; i < 24 * 81; ++i) {
        const int at = frame == 3 ? 24 * 81 - 1 - i : i;
        const int x = at % 81;
        const int y = at / 81;
        if (frame == 1 && (y % 5 == 2 || (x + y) % 3 == 0)) {
            continue;
        }
        gridCell(frame, x, y);
    }
}

TEST_P(FrameSequenceTest, GridFramesAreDrawnAColumnAtATime) {
    const long long before = backend().getFrameStats().gridFrames;
    expectSameFrames(
        4, gridFrames, [](int) {}, true);
    // Frames 0 to 2 are grids; frame 3 is drawn cell by cell.
    EXPECT_EQ(backend().getFrameStats().gridFrames - before, 3);
}

// A full grid with a few cells changing each frame, and the same with one
// cell drawn twice, which is not a grid frame.
std::function<void(int)> fewCellsChanging(bool oneCellTwice) {
    return [oneCellTwice](int frame) {
        DisplayManager& display = DisplayManager::getInstance();
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 78; ++x) {
                const int shift = (x * 37 + y * 61) % 100 < 6 ? frame : 0;
                display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)),
                               static_cast<char>('!' + (x + y * 80 + shift) % 94),
                               static_cast<Color>(1 + (x + y + shift) % 7));
            }
        }
        if (oneCellTwice) {
            display.drawCh(Vector(3, 3), '@', YELLOW);
        }
    };
}

// A grid frame costs so little to draw whole that it is drawn whole where
// another frame with as much changed is drawn in part.
TEST_P(FrameSequenceTest, GridFramesAreDrawnWholeAtALowerShare) {
    const std::vector<double> grid = expectSameFrames(
        3, fewCellsChanging(false), [](int) {}, true);
    const std::vector<double> notGrid = expectSameFrames(
        3, fewCellsChanging(true), [](int) {}, true);
    if (framesToCatchUp() == 1) {
        EXPECT_EQ(grid[2], 1.0);
        EXPECT_GT(notGrid[2], 0.0);
        EXPECT_LT(notGrid[2], 0.25);
    }
}

TEST_P(FrameSequenceTest, FramesAfterAFlushForReadingBack) {
    const std::vector<double> shares = expectSameFrames(5, [](int frame) {
        swimmingFish(frame);
        if (frame == 2) {
            DisplayManager::getInstance().flush();
        }
    });
    EXPECT_EQ(shares[3], 1.0);
    expectLittle(shares[4], 1);
}

TEST_P(FrameSequenceTest, FramesAfterFullscreenOnAndOff) {
    expectSameFrames(6, swimmingFish, [](int frame) {
        if (frame == 2) {
            ASSERT_EQ(DisplayManager::getInstance().setFullscreen(true), 0);
        } else if (frame == 4) {
            ASSERT_EQ(DisplayManager::getInstance().setFullscreen(false), 0);
        }
    });
    DisplayManager::getInstance().setFullscreen(false);
}

TEST_P(FrameSequenceTest, TurnedOffEveryFrameIsDrawnWhole) {
    DisplayManager& display = DisplayManager::getInstance();
    display.setDamageTracking(false);
    display.setBatching(true);
    for (int i = 0; i < 3; ++i) {
        swimmingFish(i);
        display.swapBuffers();
        EXPECT_EQ(backend().getFrameStats().lastShare, 1.0);
    }
    EXPECT_FALSE(display.isDamageTracking());
}

// A whole grid mixing ASCII, accented letters, symbols from the font and
// the glyphs the engine draws itself (lines, blocks, shades over coloured
// backgrounds), a few cells changing each frame; the last frame adds cells
// half over others, so it is no grid frame.
void mixedGlyphs(int frame) {
    const std::u32string glyphs = U"Aé♥·→g$W┼─│┌┐└┘├┤┬┴═║╔╗╚╝╠╬━┃┏┓┗┛╋░▒▓█▀▄▌▐▖▗▘▝▚╭╯╴╷┄┆╍ü";
    const int n = static_cast<int>(glyphs.size());
    DisplayManager& display = DisplayManager::getInstance();
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 78; ++x) {
            const int shift = (x * 37 + y * 61) % 100 < 4 ? frame : 0;
            const int k = x + 3 * y + shift;
            const tq::Rgb background =
                k % 3 == 0 ? tq::Rgb{0, 0, 0}
                           : tq::Rgb{static_cast<std::uint8_t>(20 * (k % 7)), 40, 120};
            display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)), glyphs[k % n],
                           tq::Rgb{255, static_cast<std::uint8_t>(200 - 5 * y), 60}, background);
        }
    }
    if (frame == 3) {
        display.drawCh(Vector(10.5f, 5.25f), U'╬', WHITE);
        display.drawCh(Vector(11.2f, 5.5f), U'▒', toRgb(YELLOW), tq::Rgb{0, 90, 0});
        display.drawCh(Vector(12.6f, 5.5f), U'é', CYAN);
    }
}

TEST_P(FrameSequenceTest, BoxDrawingAccentsAndSymbolsDrawTheSameInEveryPath) {
    const long long before = backend().getFrameStats().gridFrames;
    const std::vector<double> shares = expectSameFrames(4, mixedGlyphs);
    // The whole-grid path drew the first frame; with the picture kept, the
    // damage-tracked path redrew the next in part.
    EXPECT_GE(backend().getFrameStats().gridFrames - before, 1);
    if (framesToCatchUp() == 1) {
        EXPECT_LT(shares[1], 1.0);
        EXPECT_LT(shares[2], 1.0);
    }
}

class Scale2FrameSequenceTest : public FrameSequenceTest {
protected:
    void SetUp() override {
        ASSERT_EQ(DisplayManager::getInstance().setScale(2), 0);
        FrameSequenceTest::SetUp();
    }
    void TearDown() override {
        FrameSequenceTest::TearDown();
        DisplayManager::getInstance().setScale(1);
    }
};

// Scaled, the kept picture would differ from the window's by a level on a
// few glyph edge pixels, so every frame is drawn whole.
TEST_P(Scale2FrameSequenceTest, FramesAreDrawnWholeAndMatchTheReference) {
    const std::vector<double> shares = expectSameFrames(5, swimmingFish);
    EXPECT_EQ(shares[3], 1.0);
}

TEST_P(Scale2FrameSequenceTest, OverlappingThenPartingAtFractionalPositions) {
    expectSameFrames(9, meetAndPart);
}

TEST_P(Scale2FrameSequenceTest, BoxDrawingAccentsAndSymbols) {
    expectSameFrames(
        2, mixedGlyphs, [](int) {}, true);
}

class ResizableFrameSequenceTest : public FrameSequenceTest {
protected:
    void SetUp() override {
        ASSERT_EQ(DisplayManager::getInstance().setResizable(true), 0);
        FrameSequenceTest::SetUp();
    }
    void TearDown() override {
        FrameSequenceTest::TearDown();
        DisplayManager::getInstance().setResizable(false);
    }

    // Resizes the window and shows an empty frame so the display lays
    // itself out for the new size.
    void resize(unsigned width, unsigned height) {
        window()->setSize(sf::Vector2u(width, height));
        // Wholly on the screen, where the X window can be read back.
        window()->setPosition(sf::Vector2i(0, 0));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((window()->getSize().x != width || window()->getSize().y != height) &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        DisplayManager::getInstance().swapBuffers();
        ASSERT_EQ(window()->getSize().x, width);
    }
};

// Bands beside the grid at scale 1, the grid at scale 2 in a window twice
// the size, then a window the grid is shrunk into. Reaching into the window
// to resize it draws that frame directly, and the next one whole.
TEST_P(ResizableFrameSequenceTest, FramesAfterResizes) {
    const std::vector<double> shares = expectSameFrames(11, swimmingFish, [this](int frame) {
        if (frame == 0) {
            resize(1024, 768);
        } else if (frame == 2) {
            resize(1024, 900);
        } else if (frame == 5) {
            resize(2048, 1536);
        } else if (frame == 8) {
            resize(1500, 1000);
        }
    });
    // The resize reaches the layout over a frame or two; an older picture
    // catches up later.
    if (framesToCatchUp() == 1) {
        EXPECT_LT(shares[4], 0.2);
    }
    // Scaled, frames are drawn whole.
    EXPECT_EQ(shares[7], 1.0);
    EXPECT_EQ(shares[10], 1.0);
    resize(1024, 768);
}

const BufferAge EVERY_ANSWER[] = {BufferAge::DRIVER, BufferAge::ONE, BufferAge::TWO,
                                  BufferAge::UNKNOWN_KEPT, BufferAge::UNKNOWN_LOST};

std::string answerName(const testing::TestParamInfo<BufferAge>& info) {
    switch (info.param) {
    case BufferAge::DRIVER: return "DriversAnswer";
    case BufferAge::ONE: return "AgeOne";
    case BufferAge::TWO: return "AgeTwo";
    case BufferAge::UNKNOWN_KEPT: return "UnknownKept";
    case BufferAge::UNKNOWN_LOST: return "UnknownLost";
    }
    return "Other";
}

INSTANTIATE_TEST_SUITE_P(BufferAges, FrameSequenceTest, testing::ValuesIn(EVERY_ANSWER),
                         answerName);
INSTANTIATE_TEST_SUITE_P(BufferAges, Scale2FrameSequenceTest, testing::ValuesIn(EVERY_ANSWER),
                         answerName);
INSTANTIATE_TEST_SUITE_P(BufferAges, ResizableFrameSequenceTest, testing::ValuesIn(EVERY_ANSWER),
                         answerName);

} // namespace
} // namespace tq::test
