#include "engine/platform/web/PageGlyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/platform/web/CellChanges.h"

namespace tq::platform::web {
namespace {

using Numbers = std::vector<std::int32_t>;

// A frame's changes: one white-on-black cell per code point, in a row.
Numbers frameOf(const std::u32string& text) {
    CellChanges grid(static_cast<int>(text.size()), 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        grid.draw(Vector(static_cast<float>(i), 0), text[i], WHITE);
    }
    return grid.present(true);
}

// A shape as the page is handed it, from the shapes' own geometry.
Numbers handed(char32_t ch, int width, int height) {
    std::vector<ShapeRect> rects;
    EXPECT_TRUE(glyphShapes(ch, width, height, rects));
    Numbers out{static_cast<std::int32_t>(ch), static_cast<std::int32_t>(rects.size())};
    for (const ShapeRect& r : rects) {
        out.insert(out.end(), {r.left, r.top, r.width, r.height, r.coverage});
    }
    return out;
}

TEST(PageGlyphsTest, EachShapeIsHandedOverOnceForTheCellSize) {
    PageGlyphs glyphs(13, 32);
    glyphs.prepare(frameOf(U"a\u253C\u253C\u00E9\u2592"));
    Numbers expected = handed(U'\u253C', 13, 32);
    const Numbers shade = handed(U'\u2592', 13, 32);
    expected.insert(expected.end(), shade.begin(), shade.end());
    EXPECT_EQ(glyphs.getNewShapes(), expected);

    // Known to the page: nothing new, until it forgets.
    glyphs.prepare(frameOf(U"\u2592\u253C"));
    EXPECT_TRUE(glyphs.getNewShapes().empty());
    glyphs.forgetShapes();
    glyphs.prepare(frameOf(U"\u2592"));
    EXPECT_EQ(glyphs.getNewShapes(), shade);
}

TEST(PageGlyphsTest, LettersSymbolsAndNonCharactersAreLeftToThePage) {
    PageGlyphs glyphs(8, 8);
    glyphs.prepare(frameOf(U"A \u00E9\u2665\u00B7\uFFFD"));
    EXPECT_TRUE(glyphs.getNewShapes().empty());
    EXPECT_TRUE(glyphs.getTiles().empty());
    // Not a code point at all.
    glyphs.prepare({0, 0x110000, 0, 0, 1, -1, 0, 0});
    EXPECT_TRUE(glyphs.getNewShapes().empty());
}

TEST(PageGlyphsTest, WithASheetEachChangeHasItsTileOrNone) {
    PageGlyphs glyphs(8, 8);
    glyphs.setSheet(Charmap::sheetOrder(0xE000).map(U'@', 1), 4);
    ASSERT_TRUE(glyphs.hasSheet());
    // Tiles 0 and 3, one past the sheet, one mapped over, one not mapped; a
    // shape with no tile still goes over for the page's font fallback.
    glyphs.prepare(frameOf(U"\uE000\uE003\uE004@a\u2500"));
    EXPECT_EQ(glyphs.getTiles(), (Numbers{0, 3, -1, 1, -1, -1}));
    EXPECT_EQ(glyphs.getNewShapes(), handed(U'\u2500', 8, 8));

    glyphs.dropSheet();
    EXPECT_FALSE(glyphs.hasSheet());
    glyphs.prepare(frameOf(U"\uE000"));
    EXPECT_TRUE(glyphs.getTiles().empty());
}

} // namespace
} // namespace tq::platform::web
