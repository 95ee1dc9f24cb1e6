// Draws a fixed test scene, a sprite, centred strings, all eight colours and
// the printable characters, for a while so that a screenshot can be taken
// (scripts/screenshot-scene). Usage: scene_shot <dir with tq-font.ttf> [seconds]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/LogManager.h"
#include "engine/display/Animation.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/Frame.h"
#include "engine/display/Sprite.h"
#include "engine/world/WorldManager.h"

using namespace tq;

namespace {

const char* const COLOR_NAMES[] = {"black", "red",     "green", "yellow",
                                   "blue",  "magenta", "cyan",  "white"};

void drawScene(Animation& fish) {
    DisplayManager& display = DisplayManager::getInstance();
    display.drawString(Vector(39.0f, 1.0f), "Tesselink test scene", WHITE);
    for (int c = 0; c < 8; ++c) {
        const float x = 5.0f + 9.5f * static_cast<float>(c);
        display.drawString(Vector(x, 3.0f), COLOR_NAMES[c], static_cast<Color>(c));
        display.drawString(Vector(x, 4.0f), "#####", static_cast<Color>(c));
    }
    // Every printable character, in three rows.
    std::string printable;
    for (char ch = ' '; ch <= '~'; ++ch) {
        printable += ch;
    }
    display.drawString(Vector(39.0f, 6.0f), printable.substr(0, 32), WHITE);
    display.drawString(Vector(39.0f, 7.0f), printable.substr(32, 32), YELLOW);
    display.drawString(Vector(39.0f, 8.0f), printable.substr(64), CYAN);
    fish.draw(Vector(20.0f, 13.0f));
    display.drawString(Vector(39.0f, 17.0f), "Caught a Bluefish, 14 inches", GREEN);
    display.drawString(Vector(39.0f, 20.0f), "odd", MAGENTA);
    display.drawString(Vector(39.0f, 21.0f), "even", MAGENTA);
    for (int x = 0; x < 78; ++x) {
        display.drawCh(Vector(static_cast<float>(x), 23.0f), x % 2 ? '~' : '=', BLUE);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: scene_shot <dir with tq-font.ttf> [seconds]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "scene_shot: cannot enter %s\n", argv[1]);
        return 2;
    }
    LogManager::getInstance().startUp();
    WorldManager::getInstance().startUp();
    const Box grid(Vector(0.0f, 0.0f), 78.0f, 24.0f);
    WorldManager::getInstance().setBoundary(grid);
    WorldManager::getInstance().setView(grid);
    if (DisplayManager::getInstance().startUp() != 0) {
        std::fprintf(stderr, "scene_shot: no window or no font, see tesselink.log\n");
        LogManager::getInstance().shutDown();
        return 1;
    }

    Sprite sprite(2);
    sprite.setColor(YELLOW);
    sprite.setSlowdown(1000);
    sprite.addFrame(Frame(11, 3,
                          "   ,--.    "
                          "><(((o> ===" // a fish with its line
                          "   `--'    "));
    sprite.setWidth(11);
    sprite.setHeight(3);
    Animation fish;
    fish.setSprite(&sprite);

    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
    while (std::chrono::steady_clock::now() < end) {
        drawScene(fish);
        DisplayManager::getInstance().swapBuffers();
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }

    DisplayManager::getInstance().shutDown();
    WorldManager::getInstance().shutDown();
    LogManager::getInstance().shutDown();
    return 0;
}
