/*
 * Writes to sf::err() in several shapes while stderr is captured, then checks that each line
 * became a log message starting with "SFML: " and that nothing reached the terminal. Messages are
 * compared by position, so the writes and the checks must change together.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/Font.hpp>
#include <SFML/System/Err.hpp>

#include <ostream>
#include <string>

#include "engine/platform/sfml/SfmlErrors.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

using SfmlErrorsTest = EngineTest;

TEST_F(SfmlErrorsTest, SfmlMessagesBecomeLogLinesNotTerminalOutput) {
    const std::size_t before = logMessages().size();
    platform::sendSfmlErrorsToLog();
    testing::internal::CaptureStderr();
    sf::err() << "first message" << std::endl;
    sf::err() << "two lines\r\nin one write\n\n";
    sf::err() << "written " << 3 << " pieces" << std::endl;
    // SFML's own report of a failure.
    sf::Font font;
    EXPECT_FALSE(platform::openFont(font, "no-such-font.ttf"));
    // No newline ends this text, so it is still pending when dropSfmlErrors() runs; the last check
    // expects it to be logged all the same.
    sf::err() << "cut short";
    platform::dropSfmlErrors();
    sf::err() << "after the log has closed" << std::endl;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const std::vector<std::string> m = messagesSince(before);
    ASSERT_GE(m.size(), 6u);
    EXPECT_EQ(m[0], "SFML: first message");
    EXPECT_EQ(m[1], "SFML: two lines");
    EXPECT_EQ(m[2], "SFML: in one write");
    EXPECT_EQ(m[3], "SFML: written 3 pieces");
    // SFML 3 spreads this one over several lines, each a log line of its own.
    bool failure = false;
    bool named = false;
    // Starts after the four messages checked above and stops before the last, which leaves what
    // the failed openFont() reported.
    for (std::size_t i = 4; i + 1 < m.size(); ++i) {
        EXPECT_EQ(m[i].rfind("SFML: ", 0), 0u) << m[i];
        failure = failure || m[i].find("Failed to load font") != std::string::npos;
        named = named || m[i].find("no-such-font.ttf") != std::string::npos;
    }
    EXPECT_TRUE(failure);
    EXPECT_TRUE(named);
    EXPECT_EQ(m.back(), "SFML: cut short");
}

} // namespace
} // namespace tq::test
