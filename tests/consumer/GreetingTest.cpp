// The consumer's own tests, on the engine's installed test support: the
// scene on the null display, and a key that moves the hero.
#include <gtest/gtest.h>

#include "Greeting.h"
#include "engine/core/Events.h"
#include "engine/testing/GameTest.h"
#include "engine/world/ObjectListIterator.h"

namespace {

class GreetingTest : public tq::GameTest {
protected:
    void SetUp() override {
        tq::GameTest::SetUp();
        setUpGreeting();
    }
};

TEST_F(GreetingTest, ShowsTheLineAndTheHero) {
    runFrames(2);
    EXPECT_TRUE(screenShows("Hello from a consumer"));
    EXPECT_EQ(colorAt(39, 15), tq::GREEN);
    // The hero's two rows: a sprite's middle row (the second of two) is
    // drawn on its position's row, (39, 12).
    EXPECT_EQ(rowText(11).substr(38, 3), " o ");
    EXPECT_EQ(rowText(12).substr(38, 3), "/|\\");
    EXPECT_EQ(colorAt(39, 11), tq::YELLOW);
    EXPECT_TRUE(logContains("Loading 'hero' from file"));
}

// Steps right at each press of the right arrow.
class Stepper : public tq::Object {
public:
    Stepper() {
        setType("Stepper");
        setSprite("hero");
        setPosition(tq::Vector(10, 5));
    }
    int eventHandler(const tq::Event* event) override {
        if (event->getType() != tq::KEYBOARD_EVENT) {
            return 0;
        }
        const auto* key = static_cast<const tq::EventKeyboard*>(event);
        if (key->getKey() == tq::KeyboardKey::RIGHT &&
            key->getKeyboardAction() == tq::KeyboardAction::PRESSED) {
            setPosition(getPosition() + tq::Vector(1, 0));
        }
        return 1;
    }
};

TEST_F(GreetingTest, ScriptedKeysMoveTheStepper) {
    auto* stepper = new Stepper;
    tapKey(tq::KeyboardKey::RIGHT);
    tapKey(tq::KeyboardKey::RIGHT);
    runFrames(1);
    EXPECT_EQ(stepper->getPosition(), tq::Vector(12, 5));
    EXPECT_EQ(charAt(12, 4), 'o');
}

} // namespace
