#include "tests/window/WindowTest.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/platform/window/WindowTestAccess.h"

namespace tq::test {
namespace {

// The window for a grid shape chosen before start-up; the test starts the
// display itself, and the default shape and title are put back afterwards.
class GridShapeWindowTest : public WindowTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplayManager::getInstance().setComposited(composited);
        std::filesystem::copy_file(TQ_FONT_FILE, workDir / "tq-font.ttf");
    }
    void TearDown() override {
        display().setFullscreen(false);
        display().shutDown();
        display().setResizable(false);
        display().setGridSize(78, 24);
        display().setCellSize(13, 32);
        display().setTitle(WINDOW_TITLE_DEFAULT);
        WindowTest::TearDown();
    }

    static DisplayManager& display() { return DisplayManager::getInstance(); }

    // The window's name as the X server has it.
    std::string windowName() const {
        const std::string command =
            "xdotool getwindowname " +
            std::to_string(static_cast<unsigned long>(platform::nativeHandle(*window()))) +
            " 2>/dev/null";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return "(no xdotool)";
        }
        std::string name;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            name += buffer;
        }
        pclose(pipe);
        if (!name.empty() && name.back() == '\n') {
            name.pop_back();
        }
        return name;
    }
};

// The window is the grid's size, and a glyph in the last cell is the font's
// bold glyph at the cell's size, at that cell's pixel origin, raised by a
// fifth of its size where its descenders would otherwise leave the cell.
TEST_F(GridShapeWindowTest, TheWindowAndItsCellsFollowTheChosenShape) {
    struct Case {
        const char* name;
        int columns;
        int rows;
        int cellWidth; // 0: not set
        int cellHeight;
        unsigned windowWidth;
        unsigned windowHeight;
        unsigned characterSize;
        int raised;
    };
    const Case cases[] = {
        {"40 x 20 square cells", 40, 20, 16, 16, 640u, 320u, 16u, 4},
        {"100 x 40 default cells", 100, 40, 0, 0, 1300u, 1280u, 26u, 0},
        {"default grid, 10 x 20 cells", 78, 24, 10, 20, 780u, 480u, 20u, 4},
        {"default shape", 78, 24, 13, 32, 1024u, 768u, 26u, 0},
    };
    sf::Font font;
    ASSERT_TRUE(platform::openFont(font, "tq-font.ttf"));
    std::unique_ptr<sf::Text> reference = platform::makeText(font);
    reference->setString("W");
    reference->setStyle(sf::Text::Bold);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(display().setGridSize(k.columns, k.rows), 0);
        if (k.cellWidth != 0) {
            ASSERT_EQ(display().setCellSize(k.cellWidth, k.cellHeight), 0);
        }
        ASSERT_EQ(display().startUp(), 0);
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(window()->getSize().x, k.windowWidth);
        EXPECT_EQ(window()->getSize().y, k.windowHeight);
        EXPECT_EQ(display().getWidthInPixels(), static_cast<int>(k.windowWidth));
        const int cw = display().cellWidth();
        const int ch = display().cellHeight();
        const Vector last(static_cast<float>(k.columns - 1), static_cast<float>(k.rows - 1));
        EXPECT_EQ(display().cellsToPixels(last), Vector(static_cast<float>((k.columns - 1) * cw),
                                                        static_cast<float>((k.rows - 1) * ch)));

        display().drawCh(last, 'W', WHITE);
        const Capture engine = capture();
        display().swapBuffers();
        reference->setCharacterSize(k.characterSize);
        reference->setPosition(sf::Vector2f(static_cast<float>((k.columns - 1) * cw),
                                            static_cast<float>((k.rows - 1) * ch - k.raised)));
        window()->draw(*reference);
        const Capture expected = capture();
        display().swapBuffers();
        const PixelBox lit = litBox(engine);
        ASSERT_FALSE(lit.empty());
        // Near the last cell (a bold glyph reaches a pixel past its origin).
        EXPECT_GT(lit.left, (k.columns - 1) * cw - cw / 2);
        EXPECT_GT(lit.top, (k.rows - 1) * ch - ch / 2);
        EXPECT_TRUE(sameRgb(engine, expected));

        display().shutDown();
        display().setGridSize(78, 24);
        display().setCellSize(13, 32);
    }
}

// A whole frame of whole cells in other shapes, where glyphs fill more of
// the cell or reach out of its row, drawn with damage tracking is the frame
// drawn per character.
TEST_F(GridShapeWindowTest, WholeFramesOfCellsInOtherShapesMatchThePerCharacterPath) {
    struct Case {
        int cellWidth;
        int cellHeight;
    };
    const Case cases[] = {{16, 16}, {10, 20}, {13, 16}, {20, 20}, {20, 10}};
    const auto frame = [](bool descenders) {
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 30; ++x) {
                const char ch = descenders ? "Wjg_Y|q"[(x + y) % 7] : "WAY#M%"[(x + y) % 6];
                const tq::Rgb background = (x + y) % 4 == 0
                                               ? tq::Rgb{0, 0, 0}
                                               : tq::Rgb{static_cast<std::uint8_t>(8 * x), 40, 120};
                display().drawCh(Vector(static_cast<float>(x), static_cast<float>(y)), ch,
                                 tq::Rgb{250, 250, static_cast<std::uint8_t>(20 * y)}, background);
            }
        }
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cellWidth << " x " << k.cellHeight);
        ASSERT_EQ(display().setGridSize(30, 12), 0);
        ASSERT_EQ(display().setCellSize(k.cellWidth, k.cellHeight), 0);
        ASSERT_EQ(display().startUp(), 0);
        for (const bool descenders : {false, true}) {
            SCOPED_TRACE(descenders ? "with descenders" : "without");
            display().setBatching(false);
            display().setDamageTracking(false);
            frame(descenders);
            const Capture reference = capture();
            display().swapBuffers();
            display().setBatching(true);
            display().setDamageTracking(true);
            frame(descenders);
            Capture tracked;
            tracked.pixels = composedFrame(*platform::WindowTestAccess::backend());
            display().swapBuffers();
            EXPECT_TRUE(sameRgb(reference, tracked));
        }
        display().shutDown();
    }
}

// Every cell shape but the default's lies on its grid: cell (c, r)'s
// background is exactly its own cw x ch pixels, from the window's top-left
// corner to its bottom-right one, and a glyph with descenders stays in its
// row, the last row's too. Both drawing paths, the Dungeon's shape first.
TEST_F(GridShapeWindowTest, CellsOfEveryOtherShapeLieOnTheirGrid) {
    struct Case {
        int columns;
        int rows;
        int cellWidth;
        int cellHeight;
    };
    // The smallest cells hold backgrounds but no whole bold glyph: a 4-pixel
    // glyph with its outline is taller than 4 pixels.
    const Case cases[] = {{64, 24, 20, 20}, {12, 6, 16, 16}, {12, 6, 10, 20}, {12, 6, 20, 10},
                          {12, 6, 13, 16},  {12, 6, 4, 4},   {12, 6, 8, 8},   {12, 6, 7, 9},
                          {12, 6, 4, 12},   {12, 4, 10, 60}, {12, 6, 26, 32}, {3, 2, 256, 256}};
    for (const Case& k : cases) {
        ASSERT_EQ(display().setGridSize(k.columns, k.rows), 0);
        ASSERT_EQ(display().setCellSize(k.cellWidth, k.cellHeight), 0);
        ASSERT_EQ(display().startUp(), 0);
        ASSERT_EQ(window()->getSize().x, static_cast<unsigned>(k.columns * k.cellWidth));
        ASSERT_EQ(window()->getSize().y, static_cast<unsigned>(k.rows * k.cellHeight));
        const auto background = [](int c, int r) {
            return tq::Rgb{static_cast<std::uint8_t>(4 * c + 1),
                           static_cast<std::uint8_t>(9 * r + 1), 100};
        };
        for (const bool batched : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.cellWidth << " x " << k.cellHeight << " cells, "
                                            << (batched ? "batched" : "per character"));
            display().setBatching(batched);
            display().setDamageTracking(batched);
            for (int r = 0; r < k.rows; ++r) {
                for (int c = 0; c < k.columns; ++c) {
                    display().drawCh(Vector(static_cast<float>(c), static_cast<float>(r)), ' ',
                                     tq::Rgb{255, 255, 255}, background(c, r));
                }
            }
            const Capture cells = capture();
            display().swapBuffers();
            int wrong = 0;
            for (int y = 0; y < cells.height(); ++y) {
                for (int x = 0; x < cells.width(); ++x) {
                    const tq::Rgb want = background(x / k.cellWidth, y / k.cellHeight);
                    if (cells.at(x, y) != Rgb{want.r, want.g, want.b} && ++wrong <= 3) {
                        ADD_FAILURE()
                            << "background pixel (" << x << "," << y << ") is " << cells.at(x, y);
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            if (k.cellHeight < 8) {
                continue;
            }

            // Red glyphs on even rows, green on odd ones: a pixel with the
            // other colour is a glyph out of its row. Antialiasing may leave
            // a trace too faint to see (a tall '$' in tiny cells).
            constexpr int FAINT = 16;
            const char* const text = "gjpqy@$#!>_Hk";
            for (int r = 0; r < k.rows; ++r) {
                for (int c = 0; c < k.columns; ++c) {
                    display().drawCh(Vector(static_cast<float>(c), static_cast<float>(r)),
                                     text[(c + r) % 13], r % 2 == 0 ? RED : GREEN);
                }
            }
            const Capture glyphs = capture();
            display().swapBuffers();
            // A cell one glyph size high cannot hold both the descender of
            // a 'g' and the overshoot of a '$' above the capitals: the top of
            // a '$' may touch the last pixel row of the cell above (how dark
            // depends on the SFML version's rasteriser), never more.
            const bool oneSizeHigh = std::min(2 * k.cellWidth, k.cellHeight) == k.cellHeight;
            wrong = 0;
            int lit = 0;
            for (int y = 0; y < glyphs.height(); ++y) {
                const bool even = (y / k.cellHeight) % 2 == 0;
                const bool overshootRow = oneSizeHigh && y % k.cellHeight == k.cellHeight - 1;
                for (int x = 0; x < glyphs.width(); ++x) {
                    const Rgb p = glyphs.at(x, y);
                    if (p == Rgb{}) {
                        continue;
                    }
                    ++lit;
                    if (overshootRow) {
                        continue;
                    }
                    if ((even ? p.g > FAINT : p.r > FAINT) && ++wrong <= 3) {
                        ADD_FAILURE() << "glyph pixel (" << x << "," << y << ") is " << p;
                    }
                }
            }
            EXPECT_GT(lit, 0);
            EXPECT_EQ(wrong, 0);
        }
        display().shutDown();
    }
}

TEST_F(GridShapeWindowTest, ScaleDoublesTheChosenShape) {
    if (!screenHolds(2)) {
        GTEST_SKIP() << "the screen cannot hold a window at scale 2";
    }
    ASSERT_EQ(display().setGridSize(40, 20), 0);
    ASSERT_EQ(display().setCellSize(16, 16), 0);
    ASSERT_EQ(display().setScale(2), 0);
    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(window()->getSize().x, 1280u);
    EXPECT_EQ(window()->getSize().y, 640u);
    EXPECT_EQ(display().cellWidth(), 32);
    EXPECT_EQ(display().cellHeight(), 32);
    EXPECT_EQ(display().getWidthInCells(), 40);
    display().shutDown();
    display().setScale(1);
}

// Fullscreen shows the chosen grid whole, in its own proportions, between
// black bands; off again, the window is the grid's size.
TEST_F(GridShapeWindowTest, FullscreenShowsTheChosenGridInItsProportions) {
    ASSERT_EQ(display().setGridSize(40, 20), 0);
    ASSERT_EQ(display().setCellSize(16, 16), 0);
    ASSERT_EQ(display().setResizable(true), 0);
    ASSERT_EQ(display().startUp(), 0);
    ASSERT_EQ(display().setFullscreen(true), 0);
    const sf::Vector2u desktop = platform::desktopSize();
    ASSERT_EQ(window()->getSize().x, desktop.x);
    const platform::WindowScale::Placement p =
        platform::WindowTestAccess::placement(*platform::WindowTestAccess::backend());
    EXPECT_NEAR(p.width, 2 * p.height, 1);
    EXPECT_TRUE(p.width == static_cast<int>(desktop.x) || p.height == static_cast<int>(desktop.y));
    EXPECT_EQ(display().getWidthInCells(), 40);
    EXPECT_EQ(display().getHeightInCells(), 20);

    fillWindow(sf::Color::White);
    display().drawCh(Vector(39.0f, 19.0f), '@', GREEN);
    const Capture c = capture();
    display().swapBuffers();
    // The bands are black; the grid's white field fills the placement.
    EXPECT_EQ(c.at(p.left + p.width / 2, p.top + 2), (Rgb{255, 255, 255}));
    if (p.left > 2) {
        EXPECT_EQ(c.at(p.left - 2, p.top + p.height / 2), Rgb{});
    }
    if (p.top > 2) {
        EXPECT_EQ(c.at(p.left + p.width / 2, p.top - 2), Rgb{});
    }

    ASSERT_EQ(display().setFullscreen(false), 0);
    EXPECT_EQ(window()->getSize().x, 640u);
    EXPECT_EQ(window()->getSize().y, 320u);
    EXPECT_EQ(display().cellWidth(), 16);
}

TEST_F(GridShapeWindowTest, TheTitleNamesTheWindowAndRenamesItWhileOpen) {
    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(windowName(), "Tesselink");
    display().shutDown();

    ASSERT_EQ(display().setTitle("Deep Delve"), 0);
    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(windowName(), "Deep Delve");
    ASSERT_EQ(display().setTitle("Deep Delve - level 2"), 0);
    // Sent at once; the X server has it once the frame is shown.
    display().swapBuffers();
    EXPECT_EQ(windowName(), "Deep Delve - level 2");
    EXPECT_EQ(display().getTitle(), "Deep Delve - level 2");
    EXPECT_EQ(countLog("DisplayManager started"), 2);
}

// A window kept from an earlier start-up is made anew for another grid.
TEST_F(GridShapeWindowTest, ANewGridAfterShutDownGetsAWindowOfItsSize) {
    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(window()->getSize().x, 1024u);
    display().shutDown();
    ASSERT_EQ(display().setGridSize(20, 10), 0);
    ASSERT_EQ(display().setCellSize(16, 16), 0);
    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(window()->getSize().x, 320u);
    EXPECT_EQ(window()->getSize().y, 160u);
}

} // namespace
} // namespace tq::test
