/*
 * Checks the two steps that settle on a display. parseDisplayRequest() turns a text into a request
 * and reports through its second argument whether the text was understood; chooseDisplay() then
 * weighs the request against two flags, one for the window and one for the terminal.
 */
#include <gtest/gtest.h>

#include "engine/platform/DisplayChoice.h"

namespace tq::platform {
namespace {

TEST(DisplayChoiceTest, VariableNamesTheDisplay) {
    bool valid = false;
    EXPECT_EQ(parseDisplayRequest(nullptr, valid), DisplayRequest::AUTOMATIC);
    EXPECT_TRUE(valid);
    EXPECT_EQ(parseDisplayRequest("", valid), DisplayRequest::AUTOMATIC);
    EXPECT_TRUE(valid);
    EXPECT_EQ(parseDisplayRequest("window", valid), DisplayRequest::WINDOW);
    EXPECT_TRUE(valid);
    EXPECT_EQ(parseDisplayRequest("terminal", valid), DisplayRequest::TERMINAL);
    EXPECT_TRUE(valid);
    // Matching is case sensitive. An unknown text still gives a usable request, so the flag is the
    // one sign that tells it from an empty text.
    EXPECT_EQ(parseDisplayRequest("Terminal", valid), DisplayRequest::AUTOMATIC);
    EXPECT_FALSE(valid);
}

TEST(DisplayChoiceTest, AutomaticPrefersTheWindowThenTheTerminal) {
    // The flags decide just for AUTOMATIC: in the last two rows the requested display is chosen
    // although its flag is false.
    const struct {
        DisplayRequest request;
        bool window;
        bool terminal;
        DisplayKind kind;
    } cases[] = {
        {DisplayRequest::AUTOMATIC, true, true, DisplayKind::WINDOW},
        {DisplayRequest::AUTOMATIC, true, false, DisplayKind::WINDOW},
        {DisplayRequest::AUTOMATIC, false, true, DisplayKind::TERMINAL},
        // Neither: the window, which says there is no display, as always.
        {DisplayRequest::AUTOMATIC, false, false, DisplayKind::WINDOW},
        {DisplayRequest::WINDOW, false, true, DisplayKind::WINDOW},
        {DisplayRequest::TERMINAL, true, false, DisplayKind::TERMINAL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseDisplay(c.request, c.window, c.terminal), c.kind)
            << static_cast<int>(c.request) << " " << c.window << " " << c.terminal;
    }
}

} // namespace
} // namespace tq::platform
