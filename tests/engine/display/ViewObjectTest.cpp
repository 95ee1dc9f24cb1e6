/*
 * Checks where a ViewObject places itself in the world's view, the text it shows, and which events
 * change its value. Placement depends on the view's size, the location and the border, and is
 * worked out when the location is set or the border changes, not when the view changes later.
 * Value changes arrive as view events that are matched by caption.
 */
#include <climits>
#include <string>

#include "engine/core/Events.h"
#include "engine/display/ViewObject.h"
#include "engine/world/WorldManager.h"
#include "tests/support/EngineTest.h"

namespace tq::test {
namespace {

// The fixture's view is 78 x 24: columns 13, 39, 65; rows 1 or 0 at the top,
// 12 in the centre, 23 or 24 at the bottom.
class ViewObjectTest : public EngineTest {
protected:
    ViewObject* make() { return new ViewObject(); } // the world owns it
};

TEST_F(ViewObjectTest, NewViewObjectDefaults) {
    ViewObject* view = make();
    EXPECT_EQ(view->getType(), "ViewObject");
    // Top centre of a 78 x 24 view: half the width is 39, and the border that is on by default
    // pushes y from 0 to 1.
    EXPECT_EQ(view->getPosition(), Vector(39.0f, 1.0f));
    EXPECT_EQ(view->getLocation(), TOP_CENTER);
    EXPECT_EQ(view->getValue(), 0);
    EXPECT_TRUE(view->getBorder());
    EXPECT_EQ(view->getColor(), WHITE);
    EXPECT_EQ(view->getAltitude(), 4);
    EXPECT_EQ(view->getSolidness(), INTANGIBLE);
    EXPECT_EQ(view->getCaption(), "");
}

TEST_F(ViewObjectTest, NineLocationsWithAndWithoutBorder) {
    struct Case {
        ViewLocation location;
        float x;
        float yBorder;
        float yPlain;
    };
    // The columns lie at one, three and five sixths of the width of 78. A border moves the top and
    // bottom rows one cell inwards, 0 to 1 and 24 to 23, and leaves the centre row at 12.
    const Case cases[] = {
        {TOP_LEFT, 13, 1, 0},      {TOP_CENTER, 39, 1, 0},      {TOP_RIGHT, 65, 1, 0},
        {CENTER_LEFT, 13, 12, 12}, {CENTER_CENTER, 39, 12, 12}, {CENTER_RIGHT, 65, 12, 12},
        {BOTTOM_LEFT, 13, 23, 24}, {BOTTOM_CENTER, 39, 23, 24}, {BOTTOM_RIGHT, 65, 23, 24},
    };
    ViewObject* view = make();
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.location));
        // The same object serves all nine cases and ends each one without a border, so the border
        // is switched on again first.
        view->setBorder(true);
        view->setLocation(k.location);
        EXPECT_EQ(view->getLocation(), k.location);
        EXPECT_EQ(view->getPosition(), Vector(k.x, k.yBorder));
        // Changing the border re-places the object at its location.
        view->setBorder(false);
        EXPECT_EQ(view->getPosition(), Vector(k.x, k.yPlain));
        // Placing it twice must give the same spot; the border offset is not added up.
        view->setLocation(k.location);
        EXPECT_EQ(view->getPosition(), Vector(k.x, k.yPlain));
    }
}

TEST_F(ViewObjectTest, PlacementUsesTheViewSizeAtTheTimeOfPlacing) {
    WorldManager::getInstance().setView(Box(Vector(0.0f, 0.0f), 80.0f, 25.0f));
    ViewObject* view = make();
    view->setLocation(CENTER_RIGHT);
    // The location is taken from the 80 x 25 view in force at this moment: about 66.67 across and
    // 12.5 down.
    EXPECT_FLOAT_EQ(view->getPosition().x, 80.0f * 5.0f / 6.0f);
    EXPECT_FLOAT_EQ(view->getPosition().y, 12.5f);
    WorldManager::getInstance().setView(Box(Vector(0.0f, 0.0f), 78.0f, 24.0f));
    // Going back to 24 rows doesn't move the object; placed now, it would be at 12.
    EXPECT_FLOAT_EQ(view->getPosition().y, 12.5f);
}

TEST_F(ViewObjectTest, SetBorderToTheSameValueChangesNothing) {
    ViewObject* view = make();
    view->setBorder(false);
    EXPECT_EQ(view->getPosition(), Vector(39.0f, 0.0f));
    // Moves it away from its location, so that a re-placement would show: it would jump back to
    // (39, 0).
    view->setPosition(Vector(3.0f, 3.0f));
    view->setBorder(false);
    EXPECT_EQ(view->getPosition(), Vector(3.0f, 3.0f));
}

TEST_F(ViewObjectTest, LocationOutsideTheNineChangesNothing) {
    ViewObject* view = make();
    // A location other than the default shows that a bad value keeps the current one and doesn't
    // fall back to the top centre.
    view->setLocation(BOTTOM_RIGHT);
    for (int bad : {9, -1, 100}) {
        view->setLocation(static_cast<ViewLocation>(bad));
        EXPECT_EQ(view->getLocation(), BOTTOM_RIGHT);
        EXPECT_EQ(view->getPosition(), Vector(65.0f, 23.0f));
    }
}

TEST_F(ViewObjectTest, TextWithAndWithoutBorder) {
    struct Case {
        std::string caption;
        int value;
        bool border;
        std::string text;
    };
    // The text is caption, space, value, with one more space at each end for a border. The space
    // in the middle stays when the caption is empty, so 7 gives two spaces before it with a border
    // and one without.
    const Case cases[] = {
        {"Score", 12, true, " Score 12 "},
        {"Score", 12, false, "Score 12"},
        {"", 7, true, "  7 "},
        {"", 7, false, " 7"},
        {"Depth", -30, true, " Depth -30 "},
        {"Fish", 0, false, "Fish 0"},
        {"Min", INT_MIN, false, "Min -2147483648"},
    };
    ViewObject* view = make();
    for (const Case& k : cases) {
        view->setCaption(k.caption);
        view->setValue(k.value);
        view->setBorder(k.border);
        EXPECT_EQ(view->getText(), k.text);
    }
    // Drawing without a window still succeeds.
    EXPECT_EQ(view->draw(), 0);
}

TEST_F(ViewObjectTest, ViewEventsNamingTheCaptionSetOrAddTheValue) {
    struct Case {
        std::string caption;
        int value;
        bool delta;
        int result;
        int after;
    };
    // Every case starts from "Score" at 12: adding 5 gives 17, adding -20 gives -8, and setting 5
    // gives 5. Captions must match exactly, so a different case or a trailing space returns -1 and
    // leaves 12.
    const Case cases[] = {
        {"Score", 5, true, 0, 17},
        {"Score", 5, false, 0, 5},
        {"Score", -20, true, 0, -8},
        {"score", 5, false, -1, 12},
        {"Score ", 5, false, -1, 12},
        {"", 5, false, -1, 12},
        // Past the int range the sum wraps instead of overflowing.
        {"Score", INT_MAX, true, 0, INT_MIN + 11},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.caption + "/" + std::to_string(k.value));
        // A new object for each case keeps one result from becoming the next one's starting value.
        ViewObject* view = make();
        view->setCaption("Score");
        view->setValue(12);
        const EventView event(k.caption, k.value, k.delta);
        EXPECT_EQ(view->eventHandler(&event), k.result);
        EXPECT_EQ(view->getValue(), k.after);
    }
}

TEST_F(ViewObjectTest, OtherEventsAreNotHandled) {
    ViewObject* view = make();
    view->setValue(12);
    const EventStep step(1);
    const EventKeyboard keyboard;
    const EventMouse mouse;
    const Event plain;
    // The casts give the list a single element type, which the compiler needs to deduce it; the
    // plain event already has that type.
    for (const Event* event :
         {static_cast<const Event*>(&step), static_cast<const Event*>(&keyboard),
          static_cast<const Event*>(&mouse), &plain}) {
        EXPECT_EQ(view->eventHandler(event), -1);
        EXPECT_EQ(view->getValue(), 12);
    }
}

} // namespace
} // namespace tq::test
