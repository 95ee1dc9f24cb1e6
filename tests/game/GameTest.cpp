#include "tests/game/GameTest.h"

#include <deque>
#include <filesystem>

#include "engine/core/GameManager.h"
#include "engine/display/InputManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/ObjectListIterator.h"
#include "engine/world/WorldManager.h"
#include "game/AssetManifest.h"
#include "game/Records.h"

namespace tq::test {

namespace {

std::deque<int> queuedRolls;
int idle = 1;
int taken = 0;

int scriptedRoll() {
    ++taken;
    if (queuedRolls.empty()) {
        return idle;
    }
    const int roll = queuedRolls.front();
    queuedRolls.pop_front();
    return roll;
}

} // namespace

void GameTest::SetUp() {
    EngineTest::SetUp();
    ResourceManager::getInstance().startUp();
    queuedRolls.clear();
    idle = 1;
    taken = 0;
    Fish::setRandomSource(&scriptedRoll);
    Records::forgetRun();
}

void GameTest::TearDown() {
    EngineTest::TearDown();
    Fish::setRandomSource(nullptr);
}

void GameTest::provideAssets(const std::vector<std::string>& except) {
    namespace fs = std::filesystem;
    const fs::path assets(TQ_ASSETS_DIR);
    for (const char* dir : {"sprites", "sounds"}) {
        if (except.empty()) {
            fs::create_directory_symlink(assets / dir, workDir / dir);
            continue;
        }
        fs::create_directories(workDir / dir);
        for (const fs::directory_entry& entry : fs::directory_iterator(assets / dir)) {
            const std::string relative = std::string(dir) + "/" + entry.path().filename().string();
            bool skip = false;
            for (const std::string& left : except) {
                skip = skip || left == relative;
            }
            if (!skip) {
                fs::copy_file(entry.path(), workDir / relative);
            }
        }
    }
}

void GameTest::loadSprites() {
    provideAssets();
    for (const AssetEntry& asset : ASSET_MANIFEST) {
        if (asset.kind == AssetKind::SPRITE) {
            ResourceManager::getInstance().loadSprite(asset.file, asset.label);
        }
    }
}

void GameTest::feed(std::initializer_list<int> rolls) {
    queuedRolls.insert(queuedRolls.end(), rolls.begin(), rolls.end());
}

void GameTest::setIdleRoll(int roll) { idle = roll; }
int GameTest::rollsTaken() { return taken; }

void GameTest::frame() { GameManager::getInstance().runFrame(); }

void GameTest::frame(const std::vector<const Event*>& input) {
    const EventStep step(GameManager::getInstance().getStepCount());
    InputManager::deliver(&step);
    for (const Event* event : input) {
        InputManager::deliver(event);
    }
    WorldManager::getInstance().update();
    WorldManager::getInstance().draw();
}

void GameTest::frames(int count) {
    for (int i = 0; i < count; ++i) {
        frame();
    }
}

EventKeyboard GameTest::key(KeyboardKey k, KeyboardAction a) {
    EventKeyboard event;
    event.setKey(k);
    event.setKeyboardAction(a);
    return event;
}

EventMouse GameTest::click(float x, float y) {
    EventMouse event;
    event.setMouseAction(MouseAction::CLICKED);
    event.setMouseButton(MouseButton::LEFT);
    event.setMousePosition(Vector(x, y));
    return event;
}

EventMouse GameTest::move(float x, float y) {
    EventMouse event;
    event.setMouseAction(MouseAction::MOVED);
    event.setMousePosition(Vector(x, y));
    return event;
}

void GameTest::clickFrame(float x) {
    const EventMouse press = click(x);
    frame({&press});
}

std::vector<Object*> GameTest::all(const std::string& type) {
    std::vector<Object*> found;
    const ObjectList list = WorldManager::getInstance().objectsOfType(type);
    ObjectListIterator it(&list);
    for (it.first(); !it.isDone(); it.next()) {
        found.push_back(it.currentObject());
    }
    return found;
}

std::vector<Fish*> GameTest::fish() {
    std::vector<Fish*> found;
    for (Object* o : all("Fish")) {
        found.push_back(static_cast<Fish*>(o));
    }
    return found;
}

Reticle* GameTest::reticle() {
    const std::vector<Object*> found = all("Reticle");
    return found.empty() ? nullptr : static_cast<Reticle*>(found.front());
}

Lure* GameTest::lure() {
    const std::vector<Object*> found = all("Lure");
    return found.empty() ? nullptr : static_cast<Lure*>(found.front());
}

std::vector<ViewCaught*> GameTest::displays() {
    std::vector<ViewCaught*> found;
    for (Object* o : all("ViewCaught")) {
        found.push_back(static_cast<ViewCaught*>(o));
    }
    return found;
}

Fish* GameTest::makeFish(int a, int r, int rowRoll) {
    feed({a, r, rowRoll});
    return new Fish(false);
}

Lure* GameTest::castAndLand(float x, int barFrame) {
    Reticle* hand = reticle();
    clickFrame(x);
    hand->getAnimation().setIndex(barFrame);
    hand->getAnimation().setSlowdownCount(-1);
    clickFrame(x);
    Lure* thrown = hand->getLure();
    for (int i = 0; i < 20 && thrown->getSolidness() != PASSABLE; ++i) {
        frame();
    }
    hand->getAnimation().setSlowdownCount(0);
    return thrown;
}

} // namespace tq::test
