/*
 * Reads the page's JavaScript as text and checks that the numbers in its EVENT object equal the
 * engine's event constants, name by name. The two sides share no header, so a number changed on
 * one side alone shows up here. The script is also searched for push calls whose first argument
 * starts with a digit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "engine/platform/web/WebInput.h"

namespace tq::platform::web {
namespace {

// A script that can't be opened gives an empty string, which the test asserts against before it
// parses anything.
std::string pageScript() {
    const std::filesystem::path script = std::filesystem::path(TQ_FIXTURES_DIR).parent_path() /
                                         ".." / "engine" / "platform" / "web" / "tesselink.pre.js";
    std::ifstream in(script);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The EVENT object of the page script, name by name.
std::map<std::string, int> pageEventsIn(const std::string& script) {
    std::map<std::string, int> events;
    std::smatch block;
    // The match ends at the first closing brace, so EVENT has to stay a flat object with no braces
    // inside, comments included.
    if (!std::regex_search(script, block, std::regex(R"(var EVENT = \{([^}]*)\})"))) {
        ADD_FAILURE() << "no EVENT object in the page script";
        return events;
    }
    // The iterators below point into this string and at the named regex, so both must outlive the
    // loop.
    const std::string body = block[1].str();
    const std::regex entry(R"(([A-Z_]+)\s*:\s*(\d+))");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), entry);
         it != std::sregex_iterator(); ++it) {
        events[(*it)[1].str()] = std::stoi((*it)[2].str());
    }
    return events;
}

TEST(PageEventTest, ThePageScriptNumbersItsEventsAsTheEngineReadsThem) {
    const std::map<std::string, int> engine = {
        {"KEY_DOWN", KEY_DOWN},       {"KEY_UP", KEY_UP},   {"POINTER_MOVED", POINTER_MOVED},
        {"BUTTON_DOWN", BUTTON_DOWN}, {"BLURRED", BLURRED}, {"TEXT", TEXT},
    };
    // Every kind the engine has is listed above.
    ASSERT_EQ(engine.size(), static_cast<std::size_t>(PAGE_EVENT_COUNT));
    const std::string script = pageScript();
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(pageEventsIn(script), engine);
    // Events are queued by name only, never by a bare number.
    EXPECT_FALSE(std::regex_search(script, std::regex(R"(\bpush\(\s*\d)")));
}

} // namespace
} // namespace tq::platform::web
