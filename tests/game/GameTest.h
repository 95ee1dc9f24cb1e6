#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/types/Vector.h"
#include "game/Fish.h"
#include "game/Lure.h"
#include "game/Reticle.h"
#include "game/ViewCaught.h"
#include "tests/support/EngineTest.h"

namespace tq::test {

// A world with the game's sprites registered from the assets folder (sounds
// only where a test asks for them) and a scripted random source: rolls queued
// with feed() come out first, then `idleRoll` for ever. idleRoll 1 gives
// Guppies of 3 inches on row 10 that never swim.
class GameTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Links the assets into the working directory; `except` names files
    // (relative to assets/) left out, which copies instead of linking.
    void provideAssets(const std::vector<std::string>& except = {});
    // Registers the manifest's sprites only; sound lookups then log not-found.
    void loadSprites();

    static void feed(std::initializer_list<int> rolls);
    static void setIdleRoll(int roll);
    static int rollsTaken();

    // One frame with no input: the real frame loop.
    void frame();
    // One frame whose input phase delivers the events, between the step and
    // the world update, as the window's input would arrive.
    void frame(const std::vector<const Event*>& input);
    void frames(int count);

    // Input events.
    static EventKeyboard key(KeyboardKey k, KeyboardAction a = KeyboardAction::PRESSED);
    static EventMouse click(float x = 40.0f, float y = 12.0f);
    static EventMouse move(float x, float y = 12.0f);
    void clickFrame(float x = 40.0f);

    // The objects of a type, in world order.
    static std::vector<Object*> all(const std::string& type);
    static std::vector<Fish*> fish();
    static Reticle* reticle();
    static Lure* lure();
    static std::vector<ViewCaught*> displays();

    // A fish from three queued rolls: species roll a, length roll r, row 9 + rowRoll.
    static Fish* makeFish(int a, int r, int rowRoll = 1);
    // Casts from column x with the cast bar showing frame `barFrame`, through
    // the reticle's clicks, and runs frames until the lure has landed.
    Lure* castAndLand(float x, int barFrame);
};

} // namespace tq::test
