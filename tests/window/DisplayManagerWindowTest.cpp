#include "tests/window/WindowTest.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/display/Frame.h"
#include "engine/display/InputManager.h"
#include "engine/platform/window/WindowBackend.h"
#include "engine/world/WorldManager.h"

namespace tq::test {
namespace {

class DisplayWindowTest : public WindowTest {
protected:
    DisplayManager& display() { return DisplayManager::getInstance(); }

    // Captures what the callback draws on a fresh frame, then ends the frame.
    template <class Draw> Capture drawn(Draw draw) {
        draw();
        Capture c = capture();
        display().swapBuffers();
        return c;
    }

    void setViewCorner(Vector corner) {
        WorldManager::getInstance().setView(Box(corner, 78.0f, 24.0f));
    }

    // Every pixel inside the box has colour `inside`, every other one `outside`.
    static void expectRegion(const Capture& c, PixelBox b, Rgb inside, Rgb outside) {
        EXPECT_EQ(wrongPixels(c, b, inside, outside), 0);
    }
};

TEST_F(DisplayWindowTest, WindowHasFixedSizeAndTitleCellGeometry) {
    EXPECT_EQ(window()->getSize().x, 1024u);
    EXPECT_EQ(window()->getSize().y, 768u);
    EXPECT_EQ(display().cellWidth(), 13);
    EXPECT_EQ(display().cellHeight(), 32);
    EXPECT_EQ(countLog("DisplayManager started"), 1);
}

// The background rectangle sits 1.3 px left of and 6.4 px below the glyph
// origin; a pixel is covered when its centre lies inside.
TEST_F(DisplayWindowTest, SpaceBlackensExactlyTheShiftedCellRectangle) {
    struct Case {
        Vector cell;
        PixelBox black;
    };
    const Case cases[] = {
        {Vector(0.0f, 0.0f), PixelBox{0, 6, 11, 37}},       // -1.3..11.7 x 6.4..38.4
        {Vector(10.5f, 2.0f), PixelBox{135, 70, 147, 101}}, // 135.2..148.2 x 70.4..102.4
        {Vector(77.0f, 23.0f), PixelBox{1000, 742, 1012, 767}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << k.cell.x << "," << k.cell.y);
        const Capture c = drawn([&] {
            fillWindow(sf::Color::White);
            EXPECT_EQ(display().drawCh(k.cell, ' ', WHITE), 0);
        });
        expectRegion(c, k.black, Rgb{0, 0, 0}, Rgb{255, 255, 255});
    }
}

// A background of any value fills the same rectangle a space blackens, on
// the batched and on the per-character path, over black and over white.
TEST_F(DisplayWindowTest, BackgroundFillsTheShiftedCellRectangleWithItsExactValue) {
    const tq::Rgb navy{12, 34, 56};
    const struct {
        Vector cell;
        PixelBox filled;
    } cases[] = {
        {Vector(0.0f, 0.0f), PixelBox{0, 6, 11, 37}},
        {Vector(10.5f, 2.0f), PixelBox{135, 70, 147, 101}},
        {Vector(77.0f, 23.0f), PixelBox{1000, 742, 1012, 767}},
    };
    for (const bool batched : {true, false}) {
        display().setBatching(batched);
        for (const bool white : {false, true}) {
            for (const auto& k : cases) {
                SCOPED_TRACE(testing::Message() << "batched " << batched << ", white " << white
                                                << ", cell " << k.cell.x << "," << k.cell.y);
                const Capture c = drawn([&] {
                    if (white) {
                        fillWindow(sf::Color::White);
                    }
                    EXPECT_EQ(display().drawCh(k.cell, ' ', toRgb(WHITE), navy), 0);
                });
                expectRegion(c, k.filled, Rgb{12, 34, 56},
                             white ? Rgb{255, 255, 255} : Rgb{0, 0, 0});
            }
        }
    }
    display().setBatching(true);
}

// The glyph in its exact value over the background: its edges blend the
// two, never anything else; the rest of the window stays black.
TEST_F(DisplayWindowTest, GlyphAndBackgroundDrawTheirExactValues) {
    const struct {
        tq::Rgb fg;
        tq::Rgb bg;
    } cases[] = {
        {{200, 100, 50}, {10, 20, 30}},
        {{1, 2, 3}, {254, 253, 252}},
        {{0, 0, 0}, {255, 255, 0}}, // black on yellow
    };
    const PixelBox cell{25, 70, 37, 101}; // cell (2, 2): 24.7..37.7 x 70.4..102.4
    for (const bool batched : {true, false}) {
        display().setBatching(batched);
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message()
                         << "batched " << batched << ", " << k.fg << " on " << k.bg);
            const Capture c =
                drawn([&] { EXPECT_EQ(display().drawCh(Vector(2.0f, 2.0f), 'H', k.fg, k.bg), 0); });
            const Rgb fg{k.fg.r, k.fg.g, k.fg.b};
            const Rgb bg{k.bg.r, k.bg.g, k.bg.b};
            EXPECT_FALSE(box(c, fg, true).empty()) << "no pixel of the full foreground";
            EXPECT_EQ(box(c, bg, true).left, cell.left);
            const auto between = [](int v, int a, int b) {
                return v >= std::min(a, b) && v <= std::max(a, b);
            };
            int wrong = 0;
            for (int y = 0; y < c.height(); ++y) {
                for (int x = 0; x < c.width(); ++x) {
                    const Rgb p = c.at(x, y);
                    const bool inside =
                        x >= cell.left && x <= cell.right && y >= cell.top && y <= cell.bottom;
                    // Outside, a glyph's overhang on black.
                    const Rgb under = inside ? bg : Rgb{};
                    if (!(between(p.r, fg.r, under.r) && between(p.g, fg.g, under.g) &&
                          between(p.b, fg.b, under.b))) {
                        ++wrong;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
    display().setBatching(true);
}

// The eight names through the new operation draw the same pixels as before.
TEST_F(DisplayWindowTest, NamedColoursAsValuesDrawTheSamePixels) {
    for (int color = BLACK; color <= WHITE; ++color) {
        SCOPED_TRACE(color);
        const Capture named = drawn([&] {
            display().drawString(Vector(20.0f, 5.0f), "Tesselink", static_cast<Color>(color));
        });
        const Capture valued = drawn([&] {
            display().drawString(Vector(20.0f, 5.0f), "Tesselink", toRgb(static_cast<Color>(color)),
                                 toRgb(BLACK));
        });
        EXPECT_TRUE(sameRgb(named, valued));
    }
}

TEST_F(DisplayWindowTest, NeighbouringBackgroundsTileWithoutGapsOrOverlap) {
    const Capture c = drawn([&] {
        fillWindow(sf::Color::White);
        for (int x = 1; x <= 3; ++x) {
            for (int y = 1; y <= 2; ++y) {
                display().drawCh(Vector(static_cast<float>(x), static_cast<float>(y)), ' ', WHITE);
            }
        }
    });
    // Cells 1..3 x 1..2: x from 11.7 to 50.7, y from 38.4 to 102.4.
    expectRegion(c, PixelBox{12, 38, 50, 101}, Rgb{0, 0, 0}, Rgb{255, 255, 255});
}

// The glyph is the font's bold character at 26 px (twice the 13 px cell
// width) with its origin on the cell's pixel origin, unrounded.
TEST_F(DisplayWindowTest, GlyphIsBold26PixelTextAtTheCellsPixelOrigin) {
    sf::Font font;
    ASSERT_TRUE(platform::openFont(font, "tq-font.ttf"));
    std::unique_ptr<sf::Text> reference = platform::makeText(font);
    reference->setString("W");
    reference->setStyle(sf::Text::Bold);
    reference->setCharacterSize(26);
    struct Case {
        Vector cell;
        sf::Vector2f pixel;
    };
    const Case cases[] = {{Vector(0.0f, 0.0f), sf::Vector2f(0.0f, 0.0f)},
                          {Vector(10.5f, 2.0f), sf::Vector2f(136.5f, 64.0f)},
                          {Vector(3.0f, 7.25f), sf::Vector2f(39.0f, 232.0f)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << k.cell.x << "," << k.cell.y);
        const Capture engine = drawn([&] { display().drawCh(k.cell, 'W', WHITE); });
        const Capture expected = drawn([&] {
            reference->setPosition(k.pixel);
            window()->draw(*reference);
        });
        ASSERT_FALSE(litBox(engine).empty());
        EXPECT_TRUE(sameRgb(engine, expected));
    }
}

TEST_F(DisplayWindowTest, WholeCellMovesShiftTheSameImageByCellSizes) {
    const Capture at11 = drawn([&] { display().drawCh(Vector(1.0f, 1.0f), '@', WHITE); });
    const Capture at43 = drawn([&] { display().drawCh(Vector(4.0f, 3.0f), '@', WHITE); });
    const PixelBox a = litBox(at11);
    const PixelBox b = litBox(at43);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(b.left - a.left, 39);
    EXPECT_EQ(b.right - a.right, 39);
    EXPECT_EQ(b.top - a.top, 64);
    EXPECT_EQ(b.bottom - a.bottom, 64);
    for (int y = a.top; y <= a.bottom; ++y) {
        for (int x = a.left; x <= a.right; ++x) {
            ASSERT_EQ(at43.at(x + 39, y + 64), at11.at(x, y)) << x << "," << y;
        }
    }
}

TEST_F(DisplayWindowTest, ViewCornerShiftsDrawingLeft) {
    const Capture plain = drawn([&] { display().drawCh(Vector(10.0f, 3.0f), 'W', WHITE); });
    setViewCorner(Vector(5.0f, 0.0f));
    const Capture shifted = drawn([&] { display().drawCh(Vector(15.0f, 3.0f), 'W', WHITE); });
    EXPECT_TRUE(sameRgb(shifted, plain));
    const Capture same = drawn([&] { display().drawCh(Vector(10.0f, 3.0f), 'W', WHITE); });
    EXPECT_EQ(litBox(plain).left - litBox(same).left, 65);
}

// Cell (4, 4) covers pixels 51..63 x 134..165. Glyphs of a half-em font may
// reach a pixel past that; only the cell itself is the engine's business.
TEST_F(DisplayWindowTest, SpaceOrBlackGlyphLeavesItsCellBlack) {
    const PixelBox cell{51, 134, 63, 165};
    const auto cellIsBlack = [&](const Capture& c) {
        for (int y = cell.top; y <= cell.bottom; ++y) {
            for (int x = cell.left; x <= cell.right; ++x) {
                if (c.lit(x, y)) {
                    return false;
                }
            }
        }
        return true;
    };
    const Capture glyph = drawn([&] { display().drawCh(Vector(4.0f, 4.0f), 'M', WHITE); });
    ASSERT_FALSE(cellIsBlack(glyph));
    const Capture hidden = drawn([&] {
        display().drawCh(Vector(4.0f, 4.0f), 'M', WHITE);
        display().drawCh(Vector(4.0f, 4.0f), ' ', WHITE);
    });
    EXPECT_TRUE(cellIsBlack(hidden));
    const Capture black = drawn([&] {
        fillWindow(sf::Color::White);
        display().drawCh(Vector(4.0f, 4.0f), 'M', BLACK);
    });
    EXPECT_TRUE(cellIsBlack(black));
    EXPECT_EQ(black.at(cell.left - 1, 150), (Rgb{255, 255, 255}));
}

TEST_F(DisplayWindowTest, EveryColourDrawsItsExactValue) {
    struct Case {
        Color color;
        Rgb rgb;
    };
    const Case cases[] = {
        {RED, {255, 0, 0}},
        {GREEN, {0, 255, 0}},
        {YELLOW, {255, 255, 0}},
        {BLUE, {0, 0, 255}},
        {MAGENTA, {255, 0, 255}},
        {CYAN, {0, 255, 255}},
        {WHITE, {255, 255, 255}},
        // Not engine colours: drawn in white.
        {static_cast<Color>(8), {255, 255, 255}},
        {static_cast<Color>(-1), {255, 255, 255}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << static_cast<int>(k.color));
        const Capture c = drawn([&] { display().drawCh(Vector(2.0f, 2.0f), 'H', k.color); });
        ASSERT_FALSE(litBox(c).empty());
        EXPECT_FALSE(box(c, k.rgb, true).empty()) << "no pixel of the full colour";
        // Anti-aliased edges are the colour scaled down, never another hue.
        for (int y = 0; y < c.height(); ++y) {
            for (int x = 0; x < c.width(); ++x) {
                const Rgb p = c.at(x, y);
                if ((k.rgb.r == 0 && p.r != 0) || (k.rgb.g == 0 && p.g != 0) ||
                    (k.rgb.b == 0 && p.b != 0)) {
                    FAIL() << "pixel (" << x << "," << y << ") is " << p;
                }
            }
        }
    }
}

TEST_F(DisplayWindowTest, DrawStringCentresWithTheExtraCharacterLeft) {
    struct Case {
        std::string text;
        float firstX;
    };
    const Case cases[] = {{"abc", 9.0f}, {"ab", 9.0f}, {"a", 10.0f}, {"abcd", 8.0f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const Capture byString =
            drawn([&] { EXPECT_EQ(display().drawString(Vector(10.0f, 5.0f), k.text, GREEN), 0); });
        const Capture byChars = drawn([&] {
            for (std::size_t i = 0; i < k.text.size(); ++i) {
                display().drawCh(Vector(k.firstX + static_cast<float>(i), 5.0f), k.text[i], GREEN);
            }
        });
        EXPECT_TRUE(sameRgb(byString, byChars));
    }
    const Capture empty =
        drawn([&] { EXPECT_EQ(display().drawString(Vector(10.0f, 5.0f), "", GREEN), 0); });
    EXPECT_TRUE(litBox(empty).empty());
}

TEST_F(DisplayWindowTest, FrameDrawsItsCharactersCentredOnThePosition) {
    struct Case {
        std::string text;
        int logged;
    };
    const Vector cells[] = {Vector(9, 4), Vector(10, 4), Vector(11, 4),
                            Vector(9, 5), Vector(10, 5), Vector(11, 5)};
    for (const Case& k : {Case{"abcdef", 0}, Case{"abcd", 1}}) {
        SCOPED_TRACE(k.text);
        const int before = countLog("Frame: String has too few characters");
        const Capture framed = drawn([&] { Frame(3, 2, k.text).draw(Vector(10.0f, 5.0f), CYAN); });
        const Capture byChars = drawn([&] {
            for (std::size_t i = 0; i < k.text.size(); ++i) {
                display().drawCh(cells[i], k.text[i], CYAN);
            }
        });
        EXPECT_TRUE(sameRgb(framed, byChars));
        EXPECT_EQ(countLog("Frame: String has too few characters") - before, k.logged);
    }
}

TEST_F(DisplayWindowTest, SwapBuffersClearsToBlack) {
    display().drawCh(Vector(1.0f, 1.0f), 'W', WHITE);
    display().swapBuffers();
    EXPECT_TRUE(litBox(capture()).empty());
}

TEST_F(DisplayWindowTest, SecondStartUpKeepsTheWindow) {
    sf::RenderWindow* first = window();
    EXPECT_EQ(display().startUp(), 0);
    EXPECT_EQ(window(), first);
    EXPECT_EQ(countLog("DisplayManager started"), 1);
}

// A closed window counts as none; a later start-up opens a new one.
TEST_F(DisplayWindowTest, ShutDownClosesAndStartUpReopens) {
    display().shutDown();
    EXPECT_FALSE(window()->isOpen());
    EXPECT_EQ(display().drawCh(Vector(1.0f, 1.0f), 'W', WHITE), -1);
    display().swapBuffers();
    EXPECT_EQ(display().drawString(Vector(1.0f, 1.0f), "ab", WHITE), 0);
    EXPECT_EQ(display().startUp(), 0);
    ASSERT_TRUE(window()->isOpen());
    EXPECT_TRUE(display().isStarted());
    const Capture c = drawn([&] { EXPECT_EQ(display().drawCh(Vector(1, 1), 'W', WHITE), 0); });
    EXPECT_FALSE(litBox(c).empty());
}

class NoFontWindowTest : public DisplayWindowTest {
protected:
    NoFontWindowTest() { withFont = false; }
};

// Without "tq-font.ttf" anywhere the built-in font draws, and it is the same
// font: the pixels equal those drawn with the file. Neither says anything.
TEST_F(NoFontWindowTest, TheBuiltInFontDrawsWhatTheFontFileDraws) {
    EXPECT_EQ(startResult, 0);
    EXPECT_TRUE(display().isStarted());
    EXPECT_FALSE(logContains("font"));
    EXPECT_EQ(countLog("DisplayManager started"), 1);
    EXPECT_EQ(InputManager::getInstance().startUp(), 0);
    const auto text = [&] { display().drawString(Vector(39.0f, 12.0f), "Hello, Wg@!", WHITE); };
    const Capture builtIn = drawn(text);
    ASSERT_FALSE(litBox(builtIn).empty());

    InputManager::getInstance().shutDown();
    display().shutDown();
    std::filesystem::copy_file(TQ_FONT_FILE, workDir / "tq-font.ttf");
    const std::size_t before = logMessages().size();
    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(messagesSince(before), std::vector<std::string>{"DisplayManager started"});
    const Capture fromFile = drawn(text);
    EXPECT_TRUE(sameRgb(builtIn, fromFile));
}

// A FIFO in the font's place would block start-up in the font's reader.
TEST_F(NoFontWindowTest, AFontFileThatIsAPipeIsRefusedForTheBuiltInFont) {
    display().shutDown();
    ASSERT_EQ(mkfifo((workDir / "tq-font.ttf").c_str(), 0600), 0);
    const std::size_t before = logMessages().size();
    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(
        messagesSince(before),
        (std::vector<std::string>{"WindowBackend: Refused font file 'tq-font.ttf': it is a FIFO.",
                                  "DisplayManager started"}));
}

// A font the game named and that cannot be had is worth a line; the
// built-in font still draws.
TEST_F(NoFontWindowTest, ANamedFontThatCannotBeOpenedIsLogged) {
    display().shutDown();
    const platform::WindowGeometry geometry{1024, 768, 78, 24};
    ASSERT_EQ(display().setBackend(
                  std::make_unique<platform::WindowBackend>(geometry, "Tesselink", "mine.ttf")),
              0);
    const std::size_t before = logMessages().size();
    ASSERT_EQ(display().startUp(), 0);
    EXPECT_EQ(messagesSince(before),
              (std::vector<std::string>{
                  "WindowBackend: Unable to open font file 'mine.ttf', using the built-in font.",
                  "DisplayManager started"}));
    const Capture c = drawn([&] { display().drawString(Vector(39.0f, 12.0f), "Wg@", WHITE); });
    EXPECT_FALSE(litBox(c).empty());
    display().shutDown();
    ASSERT_EQ(display().setBackend(nullptr), 0);
}

} // namespace
} // namespace tq::test
