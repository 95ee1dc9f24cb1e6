/*
 * Checks colours on their way to the screen: from the eight names to RGB and back, from any RGB to
 * the nearest of eight or 256 entries, and from a terminal's description to the depth used for it.
 * The tables carry inputs beside expected results, with near ties and unnamed values among them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/platform/terminal/TerminalColours.h"
#include "engine/types/Rgb.h"

namespace tq::test {
namespace {

using platform::TerminalColours;

TEST(RgbTest, TheEightNamedColoursKeepTheValuesTheWindowDrawsThemWith) {
    const struct {
        Color color;
        Rgb rgb;
    } cases[] = {
        {BLACK, {0, 0, 0}},
        {RED, {255, 0, 0}},
        {GREEN, {0, 255, 0}},
        {YELLOW, {255, 255, 0}},
        {BLUE, {0, 0, 255}},
        {MAGENTA, {255, 0, 255}},
        {CYAN, {0, 255, 255}},
        {WHITE, {255, 255, 255}},
        {static_cast<Color>(9), {255, 255, 255}}, // not a name: white, as the window draws it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toRgb(c.color), c.rgb) << static_cast<int>(c.color);
        Color named = BLACK;
        // Code 9 is left out of the way back: it draws as white, and white's RGB leads to WHITE,
        // not to 9.
        if (static_cast<int>(c.color) <= WHITE) {
            EXPECT_TRUE(namedColor(c.rgb, named));
            EXPECT_EQ(named, c.color);
            EXPECT_EQ(nearestColor(c.rgb), c.color);
        }
    }
    static_assert(toRgb(CYAN) == Rgb{0, 255, 255}, "usable in constant expressions");
    Color named = BLACK;
    // Only an exact match has a name: one step of blue away from magenta-free red is enough to
    // lose it.
    EXPECT_FALSE(namedColor(Rgb{255, 0, 1}, named));
}

TEST(RgbTest, PrintsAsHex) {
    std::ostringstream out;
    // Each channel takes two lowercase digits with a leading zero, so 10 prints as 0a and 171 as
    // ab.
    out << Rgb{255, 128, 0} << ' ' << Rgb{0, 10, 171};
    EXPECT_EQ(out.str(), "#ff8000 #000aab");
}

TEST(RgbTest, NearestOfTheEightAndOfThe256) {
    // Cube entries count as 16 + 36r + 6g + b over levels 0, 95, 135, 175, 215 and 255. So {95,
    // 135, 175} has levels 1, 2, 3 and lands on 16 + 36 + 12 + 3 = 67.
    const struct {
        Rgb rgb;
        Color eight;
        int palette;
    } cases[] = {
        {{0, 0, 0}, BLACK, 16},        {{255, 255, 255}, WHITE, 231},
        {{255, 0, 0}, RED, 196},       {{250, 5, 5}, RED, 196},
        {{255, 128, 0}, YELLOW, 208}, // orange: a shade nearer yellow than red
        {{0, 0, 64}, BLACK, 17},       {{10, 200, 30}, GREEN, 40},
        {{127, 127, 127}, BLACK, 244}, // mid grey: the ramp's 128, black by a hair
        {{129, 129, 129}, WHITE, 244}, {{95, 135, 175}, CYAN, 67}, // exactly a cube entry
        {{8, 8, 8}, BLACK, 232},                                   // the ramp's darkest
        {{100, 0, 200}, BLUE, 56},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearestColor(c.rgb), c.eight) << c.rgb;
        EXPECT_EQ(TerminalColours::nearest256(c.rgb), c.palette) << c.rgb;
    }
    // Every palette entry is its own nearest.
    for (int index = 16; index < 256; ++index) {
        // This works because no two entries from 16 up share a colour: the ramp's greys end in 8,
        // the cube's levels are 0 or end in 5.
        EXPECT_EQ(TerminalColours::nearest256(TerminalColours::paletteValue(index)), index);
    }
}

TEST(RgbTest, TheTerminalsDepthFollowsWhatItSays) {
    // A known colorTerm or the direct flag wins over the colour count. An unknown word such as
    // "yes" falls through to the count, where 88 is too few for the 256 palette.
    const struct {
        const char* colorTerm;
        bool direct;
        int colours;
        TerminalColours::Depth depth;
    } cases[] = {
        {"truecolor", false, 256, TerminalColours::Depth::TRUE_COLOUR},
        {"24bit", false, 8, TerminalColours::Depth::TRUE_COLOUR},
        {nullptr, true, 256, TerminalColours::Depth::TRUE_COLOUR},
        {"yes", false, 256, TerminalColours::Depth::PALETTE_256},
        {nullptr, false, 256, TerminalColours::Depth::PALETTE_256},
        {nullptr, false, 88, TerminalColours::Depth::EIGHT},
        {"", false, 8, TerminalColours::Depth::EIGHT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TerminalColours::depthFor(c.colorTerm, c.direct, c.colours), c.depth)
            << (c.colorTerm ? c.colorTerm : "(unset)") << " " << c.direct << " " << c.colours;
    }
    // The leading 0 resets earlier attributes, which would otherwise add up; 1 is bold, 38;2 sets
    // the foreground from the first colour and 48;2 the background from the second.
    EXPECT_EQ(TerminalColours::trueColourSgr(Rgb{1, 2, 3}, Rgb{40, 50, 60}),
              "\x1b[0;1;38;2;1;2;3;48;2;40;50;60m");
}

} // namespace
} // namespace tq::test
