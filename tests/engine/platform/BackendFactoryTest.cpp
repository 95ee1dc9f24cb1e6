/*
 * Checks how a display backend is picked and opened. A request is read from a string, combined
 * with what is available to choose a kind, and turned into a backend that is made closed and then
 * opened; a backend handed in by the caller skips the choice. The parsing and choosing tests need
 * no fixture, while those that open backends go through one that clears the environment variable
 * first and restores it at the end.
 */
#include "engine/platform/BackendFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/NullBackend.h"
#include "engine/platform/WindowControl.h"
#include "tests/support/EngineTest.h"

namespace tq::platform {
namespace {

TEST(BackendFactoryTest, VariableNamesTheDisplay) {
    // Starts as false, so the first check proves that the call writes it even for a null string.
    bool valid = false;
    EXPECT_EQ(BackendFactory::parseDisplayRequest(nullptr, valid), DisplayRequest::AUTOMATIC);
    EXPECT_TRUE(valid);
    EXPECT_EQ(BackendFactory::parseDisplayRequest("", valid), DisplayRequest::AUTOMATIC);
    EXPECT_TRUE(valid);
    EXPECT_EQ(BackendFactory::parseDisplayRequest("window", valid), DisplayRequest::WINDOW);
    EXPECT_TRUE(valid);
    EXPECT_EQ(BackendFactory::parseDisplayRequest("terminal", valid), DisplayRequest::TERMINAL);
    EXPECT_TRUE(valid);
    EXPECT_EQ(BackendFactory::parseDisplayRequest("null", valid), DisplayRequest::NONE);
    EXPECT_TRUE(valid);
    // Names are case-sensitive. An unknown one falls back to the same result as no name at all,
    // and only the flag tells the two apart.
    EXPECT_EQ(BackendFactory::parseDisplayRequest("Terminal", valid), DisplayRequest::AUTOMATIC);
    EXPECT_FALSE(valid);
}

TEST(BackendFactoryTest, AutomaticPrefersTheWindowThenTheTerminal) {
    // The two flags say whether a window and a terminal are available. They count for AUTOMATIC
    // alone: a request for a terminal gives one even when only a window is available.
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
        // Nothing is needed to draw nowhere.
        {DisplayRequest::NONE, false, false, DisplayKind::NONE},
        {DisplayRequest::NONE, true, true, DisplayKind::NONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BackendFactory::chooseDisplay(c.request, c.window, c.terminal), c.kind)
            << static_cast<int>(c.request) << " " << c.window << " " << c.terminal;
    }
}

// The factory opening backends, with TESSELINK_DISPLAY put back afterwards.
class BackendFactoryOpenTest : public test::EngineTest {
protected:
    void SetUp() override {
        if (const char* value = std::getenv("TESSELINK_DISPLAY")) {
            // Copied into a string at once, because the pointer from getenv may no longer be valid
            // after the variable is changed.
            saved = value;
        }
        unsetenv("TESSELINK_DISPLAY");
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The optional keeps "not set" apart from "set to an empty string", so each is restored as
        // it was.
        if (saved) {
            setenv("TESSELINK_DISPLAY", saved->c_str(), 1);
        } else {
            unsetenv("TESSELINK_DISPLAY");
        }
    }
    const BackendFactory::Settings settings{WindowGeometry{1024, 768, 78, 24}, "Tesselink",
                                            "tq-font.ttf", WindowOptions()};
    std::optional<std::string> saved;
};

TEST_F(BackendFactoryOpenTest, NullNamedOrAskedForOpensANullBackend) {
    // Two routes to the same backend: the variable says "null" under an automatic request, or the
    // variable is unset and the caller asks for NONE.
    for (const bool named : {true, false}) {
        if (named) {
            setenv("TESSELINK_DISPLAY", "null", 1);
        }
        BackendFactory factory;
        std::unique_ptr<DisplayBackend> current;
        const std::size_t before = logMessages().size();
        ASSERT_EQ(factory.open(current, named ? DisplayRequest::AUTOMATIC : DisplayRequest::NONE,
                               settings),
                  0);
        const auto* null = dynamic_cast<NullBackend*>(current.get());
        ASSERT_NE(null, nullptr);
        EXPECT_TRUE(null->isOpen());
        EXPECT_EQ(null->getColumns(), 78);
        EXPECT_EQ(null->getRows(), 24);
        EXPECT_EQ(current->window(), nullptr);
        // Choosing to run without a display is logged, once per opening.
        EXPECT_EQ(messagesSince(before),
                  std::vector<std::string>{"BackendFactory: Running with no display."});
        // Cleared before the second pass, which must reach the null backend through the request
        // alone.
        unsetenv("TESSELINK_DISPLAY");
    }
}

// A handed-in backend wins over any request, and is opened again by every
// later start-up until the choice is given back.
TEST_F(BackendFactoryOpenTest, HandedInBackendIsOpenedUntilTheChoiceIsGivenBack) {
    const std::size_t before = logMessages().size();
    BackendFactory factory;
    // Its size of 10 x 5 differs from the 78 x 24 in the settings, which tells the handed-in
    // backend from one the factory makes.
    auto owned = std::make_unique<NullBackend>(10, 5);
    NullBackend* handed = owned.get();
    factory.handIn(std::move(owned));
    std::unique_ptr<DisplayBackend> current;
    // Asks for a terminal on purpose: getting the null backend back shows that the request was
    // passed over.
    ASSERT_EQ(factory.open(current, DisplayRequest::TERMINAL, settings), 0);
    EXPECT_EQ(current.get(), handed);
    current->close();
    // The backend was closed but not replaced, so the second opening must reuse the same object
    // and leave it open.
    ASSERT_EQ(factory.open(current, DisplayRequest::TERMINAL, settings), 0);
    EXPECT_EQ(current.get(), handed);
    EXPECT_TRUE(handed->isOpen());
    EXPECT_TRUE(messagesSince(before).empty()) << "nothing was chosen";

    current->close();
    // Null gives the choice back to the factory; the next opening follows its request and takes
    // its 78 columns from the settings.
    factory.handIn(nullptr);
    ASSERT_EQ(factory.open(current, DisplayRequest::NONE, settings), 0);
    EXPECT_NE(current.get(), handed);
    EXPECT_EQ(dynamic_cast<NullBackend*>(current.get())->getColumns(), 78);
}

TEST_F(BackendFactoryOpenTest, MadeBackendsAreClosedAndOfTheirKind) {
    const std::unique_ptr<DisplayBackend> none = BackendFactory::make(DisplayKind::NONE, settings);
    EXPECT_NE(dynamic_cast<NullBackend*>(none.get()), nullptr);
    for (const DisplayKind kind : {DisplayKind::WINDOW, DisplayKind::TERMINAL, DisplayKind::NONE}) {
        // Making a backend opens nothing, so even the window and terminal kinds can be checked on
        // a machine that has neither.
        const std::unique_ptr<DisplayBackend> made = BackendFactory::make(kind, settings);
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(made->isOpen());
        WindowControl* window = made->window();
        EXPECT_EQ(window != nullptr, kind == DisplayKind::WINDOW);
        // No window yet: nothing to read, but the grid's geometry is known.
        if (window != nullptr) {
            EXPECT_EQ(window->windowObject(), nullptr);
        }
        if (kind == DisplayKind::WINDOW) {
            // Only the window kind reports a drawn geometry. Its cell width is the whole part of
            // 1024 / 78, which is 13.
            ASSERT_NE(made->getDrawnGeometry(), nullptr);
            EXPECT_EQ(made->getDrawnGeometry()->cellWidth(), 13);
        } else {
            EXPECT_EQ(made->getDrawnGeometry(), nullptr);
        }
    }
}

} // namespace
} // namespace tq::platform
