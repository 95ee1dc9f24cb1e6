#include "tests/window/WindowTest.h"

#include <string>
#include <vector>

namespace tq::test {
namespace {

// Box-drawing, block and shade glyphs in windows of several cell sizes, read
// back from the window: lines run on unbroken from cell to cell.
class ShapeGlyphWindowTest : public WindowTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DisplayManager::getInstance().setComposited(composited);
        std::filesystem::copy_file(TQ_FONT_FILE, workDir / "tq-font.ttf");
    }
    void TearDown() override {
        display().shutDown();
        display().setCellSize(13, 32);
        WindowTest::TearDown();
    }

    static DisplayManager& display() { return DisplayManager::getInstance(); }

    static void drawRow(int column, int row, int count, char32_t ch) {
        for (int i = 0; i < count; ++i) {
            display().drawCh(Vector(static_cast<float>(column + i), static_cast<float>(row)), ch,
                             WHITE);
        }
    }
    static void drawColumn(int column, int row, int count, char32_t ch) {
        for (int i = 0; i < count; ++i) {
            display().drawCh(Vector(static_cast<float>(column), static_cast<float>(row + i)), ch,
                             WHITE);
        }
    }
    // A box of `corners` (top left, top right, bottom left, bottom right),
    // `across` and `down` lines, its top-left cell at (column, row).
    static void drawBox(int column, int row, int width, int height, const char32_t* corners,
                        char32_t across, char32_t down) {
        drawRow(column + 1, row, width - 2, across);
        drawRow(column + 1, row + height - 1, width - 2, across);
        drawColumn(column, row + 1, height - 2, down);
        drawColumn(column + width - 1, row + 1, height - 2, down);
        const int right = column + width - 1;
        const int bottom = row + height - 1;
        const Vector at[] = {Vector(static_cast<float>(column), static_cast<float>(row)),
                             Vector(static_cast<float>(right), static_cast<float>(row)),
                             Vector(static_cast<float>(column), static_cast<float>(bottom)),
                             Vector(static_cast<float>(right), static_cast<float>(bottom))};
        for (int i = 0; i < 4; ++i) {
            display().drawCh(at[i], corners[i], WHITE);
        }
    }
};

// The lit rows of a horizontal line drawn along cells `first` to `last` of
// cell row `row`, each lit at every pixel from near the left of the first
// cell to near the left of the last, clear of the crossing lines; the number
// of such rows.
int unbrokenRows(const Capture& c, int cw, int ch, int row, int first, int last) {
    const int from = first * cw + 1;
    const int to = last * cw + 1;
    int rows = 0;
    for (int y = row * ch; y < (row + 1) * ch && y < c.height(); ++y) {
        if (!c.lit(from, y) && !c.lit(to, y)) {
            continue;
        }
        for (int x = from; x <= to; ++x) {
            if (!c.lit(x, y)) {
                ADD_FAILURE() << "row " << y << " breaks at x " << x;
                return -1;
            }
        }
        ++rows;
    }
    return rows;
}

// The same for a vertical line down cells `first` to `last` of `column`.
int unbrokenColumns(const Capture& c, int cw, int ch, int column, int first, int last) {
    const int from = first * ch + ch / 4;
    const int to = last * ch + ch / 4;
    int columns = 0;
    for (int x = column * cw; x < (column + 1) * cw && x < c.width(); ++x) {
        if (!c.lit(x, from) && !c.lit(x, to)) {
            continue;
        }
        for (int y = from; y <= to; ++y) {
            if (!c.lit(x, y)) {
                ADD_FAILURE() << "column " << x << " breaks at y " << y;
                return -1;
            }
        }
        ++columns;
    }
    return columns;
}

// Pieces of lit pixels, joined side to side, within a pixel rectangle.
int pieces(const Capture& c, int left, int top, int right, int bottom) {
    const int w = right - left;
    std::vector<char> seen(static_cast<std::size_t>(w) * (bottom - top), 0);
    int found = 0;
    for (int y0 = top; y0 < bottom; ++y0) {
        for (int x0 = left; x0 < right; ++x0) {
            if (!c.lit(x0, y0) || seen[static_cast<std::size_t>((y0 - top) * w + x0 - left)]) {
                continue;
            }
            ++found;
            std::vector<std::pair<int, int>> todo{{x0, y0}};
            seen[static_cast<std::size_t>((y0 - top) * w + x0 - left)] = 1;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
                for (const auto& n : next) {
                    if (n[0] < left || n[1] < top || n[0] >= right || n[1] >= bottom ||
                        !c.lit(n[0], n[1])) {
                        continue;
                    }
                    char& s = seen[static_cast<std::size_t>((n[1] - top) * w + n[0] - left)];
                    if (!s) {
                        s = 1;
                        todo.emplace_back(n[0], n[1]);
                    }
                }
            }
        }
    }
    return found;
}

TEST_F(ShapeGlyphWindowTest, LinesJoinAcrossCellEdgesAndBoxesCloseAtEveryCellSize) {
    const struct {
        int width;
        int height;
    } SIZES[] = {{13, 32}, {8, 16}, {24, 24}};
    for (const auto& size : SIZES) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        ASSERT_EQ(display().setCellSize(size.width, size.height), 0);
        ASSERT_EQ(display().startUp(), 0);
        ASSERT_NE(window(), nullptr);
        const int cw = display().cellWidth();
        const int ch = display().cellHeight();
        ASSERT_EQ(cw, size.width);

        // Straight runs, each in a row or column of its own.
        const char32_t ROWS[] = {U'┼', U'─', U'═', U'━', U'╋', U'╪', U'┬'};
        for (int i = 0; i < 7; ++i) {
            drawRow(1, 1 + 2 * i, 12, ROWS[i]);
        }
        const char32_t COLUMNS[] = {U'┼', U'│', U'║', U'┃', U'╫'};
        for (int i = 0; i < 5; ++i) {
            drawColumn(16 + 2 * i, 1, 12, COLUMNS[i]);
        }
        drawBox(28, 1, 6, 4, U"┌┐└┘", U'─', U'│');
        drawBox(28, 7, 6, 4, U"┏┓┗┛", U'━', U'┃');
        drawBox(36, 1, 6, 4, U"╔╗╚╝", U'═', U'║');
        drawBox(36, 7, 6, 4, U"╭╮╰╯", U'─', U'│');
        // Shades and blocks: white over blue.
        const char32_t FILLS[] = {U'░', U'▒', U'▓', U'█', U'▀', U'▄', U'▌', U'▐'};
        for (int i = 0; i < 8; ++i) {
            display().drawCh(Vector(static_cast<float>(44 + 2 * i), 2), FILLS[i], toRgb(WHITE),
                             toRgb(BLUE));
        }
        const Capture c = capture();
        display().swapBuffers();

        // Light lines are an eighth of the cell's width thick (at least a
        // pixel), heavy twice that, double two light lines.
        const int light = std::max(1, (cw + 4) / 8);
        const int EXPECTED_ROWS[] = {light,     light,     2 * light, 2 * light,
                                     2 * light, 2 * light, light};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(unbrokenRows(c, cw, ch, 1 + 2 * i, 1, 12), EXPECTED_ROWS[i])
                << "row of " << static_cast<int>(ROWS[i]);
        }
        const int EXPECTED_COLUMNS[] = {light, light, 2 * light, 2 * light, 2 * light};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(unbrokenColumns(c, cw, ch, 16 + 2 * i, 1, 12), EXPECTED_COLUMNS[i])
                << "column of " << static_cast<int>(COLUMNS[i]);
        }
        // A single-line box is one closed stroke, a double one two.
        const auto boxPieces = [&](int column, int row) {
            return pieces(c, (column - 1) * cw, (row - 1) * ch, (column + 7) * cw, (row + 5) * ch);
        };
        EXPECT_EQ(boxPieces(28, 1), 1);
        EXPECT_EQ(boxPieces(28, 7), 1);
        EXPECT_EQ(boxPieces(36, 1), 2);
        EXPECT_EQ(boxPieces(36, 7), 1);

        // A shade is the foreground a quarter, a half, three quarters over
        // the background; the halves split the cell.
        const int mx = cw / 2;
        const int my = 2 * ch + ch / 2;
        const int levels[] = {64, 128, 192, 255};
        for (int i = 0; i < 4; ++i) {
            const Rgb at = c.at((44 + 2 * i) * cw + mx, my);
            EXPECT_NEAR(at.r, levels[i], 1) << i;
            EXPECT_EQ(at.b, 255) << i;
        }
        const Rgb white{255, 255, 255};
        const Rgb blue{0, 0, 255};
        EXPECT_EQ(c.at(52 * cw + mx, 2 * ch + ch / 4), white);
        EXPECT_EQ(c.at(52 * cw + mx, 2 * ch + 3 * ch / 4 + 1), blue);
        EXPECT_EQ(c.at(54 * cw + mx, 2 * ch + ch / 4), blue);
        EXPECT_EQ(c.at(54 * cw + mx, 2 * ch + 3 * ch / 4 + 1), white);
        EXPECT_EQ(c.at(56 * cw + cw / 4, my), white);
        EXPECT_EQ(c.at(56 * cw + 3 * cw / 4, my), blue);
        EXPECT_EQ(c.at(58 * cw + cw / 4, my), blue);
        EXPECT_EQ(c.at(58 * cw + 3 * cw / 4, my), white);

        display().shutDown();
    }
}

// Letters and symbols past ASCII come from the font, each its own glyph.
TEST_F(ShapeGlyphWindowTest, AccentedLettersAndSymbolsDrawFromTheFont) {
    ASSERT_EQ(display().startUp(), 0);
    const std::u32string GLYPHS = U"eé♥·→";
    const int cw = display().cellWidth();
    const int ch = display().cellHeight();
    for (std::size_t i = 0; i < GLYPHS.size(); ++i) {
        display().drawCh(Vector(static_cast<float>(4 * i + 2), 3), GLYPHS[i], WHITE);
    }
    const Capture c = capture();
    display().swapBuffers();
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < GLYPHS.size(); ++i) {
        std::string pixels;
        int lit = 0;
        for (int y = 3 * ch - ch / 2; y < 4 * ch + ch / 2; ++y) {
            for (int x = static_cast<int>(4 * i + 1) * cw; x < static_cast<int>(4 * i + 4) * cw;
                 ++x) {
                pixels += c.lit(x, y) ? '#' : '.';
                lit += c.lit(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 0) << static_cast<int>(GLYPHS[i]);
        for (const std::string& other : seen) {
            EXPECT_NE(pixels, other) << static_cast<int>(GLYPHS[i]);
        }
        seen.push_back(pixels);
    }
}

} // namespace
} // namespace tq::test
