#include "tests/window/ForcedBufferAge.h"
#include "tests/window/WindowTest.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Events.h"
#include "engine/display/InputManager.h"
#include "engine/platform/window/WindowTestAccess.h"
#include "engine/world/Object.h"

namespace tq::test {
namespace {

// A display manager started at a chosen scale, optionally with a resize
// frame; the choices are put back afterwards.
class ScaledWindowTest : public WindowTest {
protected:
    void SetUp() override {
        if (!screenHolds(scale)) {
            EngineTest::SetUp(); // so that the tear-down finds what it undoes
            GTEST_SKIP() << "the screen cannot hold a window at scale " << scale;
        }
        ASSERT_EQ(display().setScale(scale), 0);
        ASSERT_EQ(display().setResizable(resizable), 0);
        WindowTest::SetUp();
    }
    void TearDown() override {
        display().setBatching(true);
        WindowTest::TearDown();
        display().setFullscreen(false);
        display().setScale(1);
        display().setResizable(false);
    }

    static DisplayManager& display() { return DisplayManager::getInstance(); }

    template <class Draw> Capture drawn(Draw draw) {
        draw();
        Capture c = capture();
        display().swapBuffers();
        return c;
    }

    // Pixels whose centres lie inside the rectangle, clipped to the window.
    static PixelBox covered(const Capture& c, float left, float top, float right, float bottom) {
        PixelBox b;
        b.left = std::max(0, static_cast<int>(std::ceil(left - 0.5f)));
        b.top = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
        b.right = std::min(c.width() - 1, static_cast<int>(std::ceil(right - 0.5f)) - 1);
        b.bottom = std::min(c.height() - 1, static_cast<int>(std::ceil(bottom - 0.5f)) - 1);
        return b;
    }

    static int differing(const Capture& a, const Capture& b) {
        if (a.width() != b.width() || a.height() != b.height()) {
            return -1;
        }
        int n = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                n += a.at(x, y) != b.at(x, y) ? 1 : 0;
            }
        }
        return n;
    }

    // Resizes the window and lets the display lay itself out for the new size.
    void resize(unsigned width, unsigned height) {
        window()->setSize(sf::Vector2u(width, height));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((window()->getSize().x != width || window()->getSize().y != height) &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        display().swapBuffers();
        ASSERT_EQ(window()->getSize().x, width);
        ASSERT_EQ(window()->getSize().y, height);
    }

    // A few of everything: a white field, glyphs in colours, a blackened
    // cell, text at half-cell positions.
    static void scene() {
        DisplayManager& d = display();
        d.drawCh(Vector(0.0f, 0.0f), 'W', RED);
        d.drawCh(Vector(10.5f, 2.0f), '@', GREEN);
        d.drawString(Vector(39.0f, 12.0f), "Tesselink", YELLOW);
        d.drawCh(Vector(77.0f, 23.0f), '#', CYAN);
        d.drawCh(Vector(20.0f, 20.0f), 'g', WHITE);
        d.drawCh(Vector(20.0f, 20.0f), ' ', WHITE);
    }

    // A screen full of characters in every colour, and the scene, drawn
    // through the per-character path and batched: how many pixels differ,
    // and by how much at most.
    void compareBatchedWithReference(int& pixels, int& worst) {
        const auto fullScreen = [] {
            for (int y = 0; y < 24; ++y) {
                for (int x = 0; x < 80; ++x) {
                    display().drawCh(Vector(static_cast<float>(x), static_cast<float>(y)),
                                     static_cast<char>('!' + (x + y * 80) % 94),
                                     static_cast<Color>(1 + (x + y) % 7));
                }
            }
            scene();
        };
        display().setBatching(false);
        const Capture reference = drawn(fullScreen);
        display().setBatching(true);
        const Capture batched = drawn(fullScreen);
        ASSERT_FALSE(litBox(batched).empty());
        pixels = 0;
        worst = 0;
        for (int y = 0; y < batched.height(); ++y) {
            for (int x = 0; x < batched.width(); ++x) {
                const Rgb a = reference.at(x, y);
                const Rgb b = batched.at(x, y);
                if (a != b) {
                    ++pixels;
                    worst = std::max(
                        {worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                }
            }
        }
    }

    // The full screen of compareBatchedWithReference over four frames (the
    // same twice, one cell changed, back again), drawn per character and
    // then with damage tracking and each answer to the back buffer's age;
    // how many pixels of the tracked frames differ, and by how much at most.
    void compareTrackedWithReference(int& pixels, int& worst) {
        const auto frame = [](int i) {
            for (int y = 0; y < 24; ++y) {
                for (int x = 0; x < 80; ++x) {
                    const bool odd = i == 2 && x == 40 && y == 12;
                    display().drawCh(Vector(static_cast<float>(x), static_cast<float>(y)),
                                     odd ? '?' : static_cast<char>('!' + (x + y * 80) % 94),
                                     static_cast<Color>(1 + (x + y) % 7));
                }
            }
            scene();
        };
        constexpr int FRAMES = 4;
        std::vector<Capture> reference;
        display().setBatching(false);
        for (int i = 0; i < FRAMES; ++i) {
            reference.push_back(drawn([&] { frame(i); }));
        }
        display().setBatching(true);
        platform::WindowBackend& backend = *platform::WindowTestAccess::backend();
        using BufferAge = ForcedBufferAge::Answer;
        pixels = 0;
        worst = 0;
        for (const BufferAge answer :
             {BufferAge::ONE, BufferAge::TWO, BufferAge::UNKNOWN_KEPT, BufferAge::UNKNOWN_LOST}) {
            ForcedBufferAge::force(backend, answer);
            display().setDamageTracking(true);
            for (int i = 0; i < FRAMES; ++i) {
                frame(i);
                Capture tracked;
                tracked.pixels = composedFrame(backend);
                display().swapBuffers();
                ASSERT_EQ(tracked.width(), reference[static_cast<std::size_t>(i)].width());
                for (int y = 0; y < tracked.height(); ++y) {
                    for (int x = 0; x < tracked.width(); ++x) {
                        const Rgb a = reference[static_cast<std::size_t>(i)].at(x, y);
                        const Rgb b = tracked.at(x, y);
                        if (a != b) {
                            ++pixels;
                            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g),
                                              std::abs(a.b - b.b)});
                        }
                    }
                }
            }
            display().setDamageTracking(false);
        }
        ForcedBufferAge::force(backend, BufferAge::DRIVER);
    }

    int scale = 1;
    bool resizable = false;
};

class Scale2WindowTest : public ScaledWindowTest {
protected:
    Scale2WindowTest() { scale = 2; }
};

TEST_F(Scale2WindowTest, WindowAndCellsAreTwiceTheDefault) {
    EXPECT_EQ(window()->getSize().x, 2048u);
    EXPECT_EQ(window()->getSize().y, 1536u);
    EXPECT_EQ(display().getWidthInPixels(), 2048);
    EXPECT_EQ(display().getHeightInPixels(), 1536);
    EXPECT_EQ(display().cellWidth(), 26);
    EXPECT_EQ(display().cellHeight(), 64);
    EXPECT_EQ(display().getWidthInCells(), 78);
    EXPECT_EQ(display().getHeightInCells(), 24);
    EXPECT_EQ(countLog("DisplayManager started"), 1);
}

// Twice the default's background rectangle: 2.6 px left of and 12.8 px below
// the glyph origin, 26 x 64 pixels.
TEST_F(Scale2WindowTest, SpaceBlackensTwiceTheDefaultCellRectangle) {
    const Vector cells[] = {Vector(0.0f, 0.0f), Vector(10.5f, 2.0f), Vector(77.0f, 23.0f)};
    for (const Vector& cell : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << cell.x << "," << cell.y);
        const Capture c = drawn([&] {
            fillWindow(sf::Color::White);
            EXPECT_EQ(display().drawCh(cell, ' ', WHITE), 0);
        });
        // The default's rectangle, then doubled.
        const float left = cell.x * 13.0f - 1.3f;
        const float top = cell.y * 32.0f + 6.4f;
        const PixelBox black = covered(c, 2 * left, 2 * top, 2 * (left + 13), 2 * (top + 32));
        EXPECT_EQ(wrongPixels(c, black, Rgb{0, 0, 0}, Rgb{255, 255, 255}), 0);
    }
}

// The glyph is the bold character at 52 px with its origin at twice the
// default's pixel origin.
TEST_F(Scale2WindowTest, GlyphIsBold52PixelTextAtTwiceTheDefaultOrigin) {
    sf::Font font;
    ASSERT_TRUE(platform::openFont(font, "tq-font.ttf"));
    std::unique_ptr<sf::Text> reference = platform::makeText(font);
    reference->setString("W");
    reference->setStyle(sf::Text::Bold);
    reference->setCharacterSize(52);
    const Vector cells[] = {Vector(0.0f, 0.0f), Vector(10.5f, 2.0f), Vector(3.0f, 7.25f)};
    for (const Vector& cell : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << cell.x << "," << cell.y);
        const Capture engine = drawn([&] { display().drawCh(cell, 'W', WHITE); });
        const Capture expected = drawn([&] {
            reference->setPosition(sf::Vector2f(2 * cell.x * 13.0f, 2 * cell.y * 32.0f));
            window()->draw(*reference);
        });
        ASSERT_FALSE(litBox(engine).empty());
        EXPECT_EQ(differing(engine, expected), 0);
    }
}

// The game's scenes are identical at scale 2 (BatchedDrawingTest). On this
// dense frame the software rasteriser gives two pixels of one 52 px glyph
// edge one level apart between a glyph moved by its transform and one moved
// beforehand; anything more is a fault of the batch.
TEST_F(Scale2WindowTest, BatchedFullScreenMatchesThePerCharacterPath) {
    int pixels = 0;
    int worst = 0;
    compareBatchedWithReference(pixels, worst);
    EXPECT_LE(pixels, 4);
    EXPECT_LE(worst, 1);
}

TEST_F(ScaledWindowTest, BatchedFullScreenMatchesThePerCharacterPathAtScaleOne) {
    int pixels = 0;
    int worst = 0;
    compareBatchedWithReference(pixels, worst);
    EXPECT_EQ(pixels, 0);
}

TEST_F(ScaledWindowTest, TrackedFramesMatchThePerCharacterPathAtScaleOne) {
    int pixels = 0;
    int worst = 0;
    compareTrackedWithReference(pixels, worst);
    EXPECT_EQ(pixels, 0);
}

// Scaled, tracked frames are drawn whole: the batch's tolerance, per frame.
TEST_F(Scale2WindowTest, TrackedFramesMatchThePerCharacterPath) {
    int pixels = 0;
    int worst = 0;
    compareTrackedWithReference(pixels, worst);
    EXPECT_LE(pixels, 4 * 4 * 4);
    EXPECT_LE(worst, 1);
}

class ResizableWindowTest : public ScaledWindowTest {
protected:
    ResizableWindowTest() { resizable = true; }
};

// The same picture as in the default window, shifted into the middle, the
// bands black; a window that holds twice the grid draws it at scale 2.
TEST_F(ResizableWindowTest, ResizedWindowCentresTheGridBetweenBlackBands) {
    const auto withField = [&] {
        fillWindow(sf::Color::White);
        scene();
    };
    const Capture reference = drawn(withField);
    struct Case {
        unsigned width;
        unsigned height;
        int left;
        int top;
    };
    const Case cases[] = {{2048, 768, 512, 0}, {1024, 1536, 0, 384}, {1500, 768, 238, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << "x" << k.height);
        resize(k.width, k.height);
        EXPECT_EQ(display().cellWidth(), 13);
        for (const bool batched : {true, false}) {
            display().setBatching(batched);
            const Capture c = drawn(withField);
            int wrong = 0;
            for (int y = 0; y < c.height(); ++y) {
                for (int x = 0; x < c.width(); ++x) {
                    const int gx = x - k.left;
                    const int gy = y - k.top;
                    const bool inGrid = gx >= 0 && gx < 1024 && gy >= 0 && gy < 768;
                    const Rgb want = inGrid ? reference.at(gx, gy) : Rgb{};
                    if (c.at(x, y) != want && ++wrong <= 5) {
                        ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << c.at(x, y)
                                      << ", not " << want << (batched ? " batched" : "");
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
    resize(2048, 1536);
    EXPECT_EQ(display().cellWidth(), 26);
    EXPECT_EQ(display().cellHeight(), 64);
    const Capture big = drawn([&] { display().drawCh(Vector(1.0f, 1.0f), ' ', WHITE); });
    EXPECT_TRUE(litBox(big).empty());
}

// Keeps the pointer positions it is handed.
class PointerRecorder : public Object {
public:
    int eventHandler(const Event* event) override {
        if (event->getType() == MOUSE_EVENT) {
            positions.push_back(static_cast<const EventMouse*>(event)->getMousePosition());
        } else if (event->getType() == KEYBOARD_EVENT) {
            const auto* key = static_cast<const EventKeyboard*>(event);
            sentinelSeen = sentinelSeen || (key->getKey() == KeyboardKey::Z &&
                                            key->getKeyboardAction() == KeyboardAction::RELEASED);
        }
        return 0;
    }
    std::vector<Vector> positions;
    // Z released: everything sent before it has been delivered.
    bool sentinelSeen = false;
};

// Real pointer moves through the X server, as the input window tests do.
class ScaledPointerTest : public ScaledWindowTest {
protected:
    void SetUp() override {
        ScaledWindowTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_EQ(InputManager::getInstance().startUp(), 0);
        recorder = new PointerRecorder();
        ASSERT_TRUE(focus());
    }

    static bool xdo(const std::string& args) {
        return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
    }

    bool focus() {
        id = std::to_string(static_cast<unsigned long>(platform::nativeHandle(*window())));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            InputManager::getInstance().getInput();
            if (xdo("windowfocus --sync " + id)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Moves the pointer to a window pixel and returns the position delivered.
    Vector pointAt(int x, int y) {
        recorder->positions.clear();
        recorder->sentinelSeen = false;
        // A first move elsewhere, so that every move is a real one, then a Z,
        // from one client: the server takes them in order, so the Z arrives
        // after every motion, and the last position then is the pointer's.
        const int dx = x > 0 ? -1 : 1;
        EXPECT_TRUE(xdo("mousemove --window " + id + " " + std::to_string(x + dx) + " " +
                        std::to_string(y) + " mousemove --window " + id + " " + std::to_string(x) +
                        " " + std::to_string(y) + " key z"));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!recorder->sentinelSeen && std::chrono::steady_clock::now() < end) {
            InputManager::getInstance().getInput();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(recorder->sentinelSeen) << "the input did not come through";
        EXPECT_FALSE(recorder->positions.empty()) << "no pointer event at " << x << "," << y;
        return recorder->positions.empty() ? Vector(-1000.0f, -1000.0f)
                                           : recorder->positions.back();
    }

    // A pointer over the middle of a cell, shown at `cellPixels` window
    // pixels per default pixel from the picture's corner, reports that cell.
    void expectCells(int left, int top, double windowPerDefaultPixel) {
        const Vector cells[] = {Vector(0, 0), Vector(10, 5), Vector(39, 12), Vector(77, 23)};
        for (const Vector& cell : cells) {
            const int x = left + static_cast<int>((cell.x * 13 + 6.5) * windowPerDefaultPixel);
            const int y = top + static_cast<int>((cell.y * 32 + 16) * windowPerDefaultPixel);
            SCOPED_TRACE(testing::Message()
                         << "cell " << cell.x << "," << cell.y << " at " << x << "," << y);
            const Vector got = pointAt(x, y);
            EXPECT_EQ(std::floor(got.x), cell.x) << got.x;
            EXPECT_EQ(std::floor(got.y), cell.y) << got.y;
        }
    }

    PointerRecorder* recorder = nullptr;
    std::string id;
};

class Scale2PointerTest : public ScaledPointerTest {
protected:
    Scale2PointerTest() { scale = 2; }
};

TEST_F(Scale2PointerTest, PointerPixelsMapToTheCellsUnderThem) {
    const Vector at = pointAt(200, 100);
    EXPECT_FLOAT_EQ(at.x, 200.0f / 26.0f); // the default's pixel (100, 50)
    EXPECT_FLOAT_EQ(at.y, 100.0f / 64.0f);
    expectCells(0, 0, 2.0);
}

class ResizablePointerTest : public ScaledPointerTest {
protected:
    ResizablePointerTest() { resizable = true; }
};

TEST_F(ResizablePointerTest, ScaleOneAndResizedWindowsMapThroughTheBands) {
    if (!screenHolds(2)) {
        GTEST_SKIP() << "the pointer cannot reach a window larger than the screen";
    }
    expectCells(0, 0, 1.0);
    resize(2048, 768);
    EXPECT_FLOAT_EQ(pointAt(612, 50).x, 100.0f / 13.0f);
    EXPECT_FLOAT_EQ(pointAt(612, 50).y, 50.0f / 32.0f);
    expectCells(512, 0, 1.0);
    // The bands lie beyond the grid's edges.
    EXPECT_LT(pointAt(100, 50).x, 0.0f);
    EXPECT_GT(pointAt(1900, 50).x, 78.0f);
    resize(1024, 1536);
    expectCells(0, 384, 1.0);
    EXPECT_LT(pointAt(500, 100).y, 0.0f);
    EXPECT_GT(pointAt(500, 1500).y, 24.0f);
}

// Fullscreen on the 2560 x 1600 test screen shows the grid 2133 x 1600
// pixels, 213 from the left; off again, the window is back as it was.
TEST_F(ScaledPointerTest, FullscreenOnAndOffKeepsTheMappingRight) {
    const sf::Vector2u desktop = platform::desktopSize();
    ASSERT_EQ(display().setFullscreen(true), 0);
    EXPECT_TRUE(display().isFullscreen());
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(window()->isOpen());
    EXPECT_EQ(window()->getSize().x, desktop.x);
    EXPECT_EQ(window()->getSize().y, desktop.y);
    EXPECT_EQ(countLog("DisplayManager: Fullscreen on."), 1);
    ASSERT_TRUE(focus());
    if (desktop.x == 2560 && desktop.y == 1600) {
        expectCells(213, 0, 1600.0 / 768.0);
        EXPECT_LT(pointAt(100, 800).x, 0.0f);
        EXPECT_GT(pointAt(2500, 800).x, 78.0f);
    }
    // Drawing goes on: the bands stay black, the grid shows.
    const Capture c = drawn([&] {
        fillWindow(sf::Color::White);
        scene();
        // Past the grid's right and bottom edges: nothing shows in the bands.
        display().drawString(Vector(79.0f, 10.0f), "WWWW", WHITE);
        display().drawString(Vector(39.0f, 24.5f), "WWWW", WHITE);
    });
    EXPECT_EQ(c.at(5, 5), Rgb{});
    EXPECT_EQ(c.at(static_cast<int>(desktop.x) - 5, 5), Rgb{});
    // Row 15, column 39 of the grid: the white field, nothing drawn on it.
    const Vector field = display().cellsToPixels(Vector(39.5f, 15.5f));
    const platform::WindowScale::Placement p =
        platform::WindowTestAccess::placement(*platform::WindowTestAccess::backend());
    const int fx = p.left + static_cast<int>(field.x * p.width / display().getWidthInPixels());
    const int fy = p.top + static_cast<int>(field.y * p.height / display().getHeightInPixels());
    EXPECT_EQ(c.at(fx, fy), (Rgb{255, 255, 255})) << fx << "," << fy;
    const PixelBox lit = litBox(c);
    EXPECT_GE(lit.left, p.left);
    EXPECT_LT(lit.right, p.left + p.width);
    EXPECT_LT(lit.bottom, p.top + p.height);

    ASSERT_EQ(display().setFullscreen(false), 0);
    EXPECT_FALSE(display().isFullscreen());
    EXPECT_EQ(countLog("DisplayManager: Fullscreen off."), 1);
    EXPECT_EQ(window()->getSize().x, 1024u);
    EXPECT_EQ(window()->getSize().y, 768u);
    EXPECT_EQ(display().cellWidth(), 13);
    ASSERT_TRUE(focus());
    const Vector at = pointAt(100, 50);
    EXPECT_FLOAT_EQ(at.x, 100.0f / 13.0f);
    EXPECT_FLOAT_EQ(at.y, 50.0f / 32.0f);
}

TEST_F(ScaledWindowTest, ScaleIsRefusedOutsideItsRangeAndOnceOpen) {
    EXPECT_EQ(display().setScale(2), -1);
    EXPECT_EQ(display().setResizable(true), -1);
    EXPECT_EQ(countLog("DisplayManager: The scale is chosen before start-up; keeping 1."), 1);
    EXPECT_EQ(window()->getSize().x, 1024u);
    display().shutDown();
    for (const int bad : {-1, 9, 1000}) {
        EXPECT_EQ(display().setScale(bad), -1);
    }
    EXPECT_EQ(countLog("DisplayManager: Scale 9 is not 1 to 8 or fit; keeping 1."), 1);
    EXPECT_EQ(display().getScale(), 1);
    // Fit on this screen is 2 (the tests' screen is 2560 x 1600).
    ASSERT_EQ(display().setScale(SCALE_FIT), 0);
    ASSERT_EQ(display().startUp(), 0);
    const sf::Vector2u desktop = platform::desktopSize();
    const int fit = platform::WindowScale::fitScale(1024, 768, static_cast<int>(desktop.x),
                                                    static_cast<int>(desktop.y));
    EXPECT_EQ(window()->getSize().x, 1024u * static_cast<unsigned>(fit));
}

} // namespace
} // namespace tq::test
