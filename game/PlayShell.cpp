#include "game/PlayShell.h"

#include <algorithm>

#include "engine/core/Events.h"
#include "engine/core/GameManager.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/resources/Music.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/Geometry.h"
#include "engine/world/ObjectList.h"
#include "engine/world/WorldManager.h"
#include "game/GameSound.h"
#include "game/GameStart.h"
#include "game/ViewTally.h"

namespace tq {

namespace {

constexpr float HELP_TOP = 4.0f;
constexpr float PAUSED_ROW = 6.0f;

Music* gameMusic() { return ResourceManager::getInstance().getMusic("music"); }

ViewTally* tally() {
    const ObjectList found = WorldManager::getInstance().objectsOfType("ViewTally");
    return found.isEmpty() ? nullptr : static_cast<ViewTally*>(found.at(0));
}

// A line with blanks either side, so what is under it never shows through.
void drawBlanked(float row, const std::string& text, std::size_t width, Color color) {
    std::string line = text;
    if (line.size() < width) {
        const std::size_t left = (width - line.size()) / 2;
        line.insert(0, left, ' ');
        line.append(width - line.size(), ' ');
    }
    const Box view = WorldManager::getInstance().getView();
    DisplayManager::getInstance().drawString(viewToWorld(Vector(view.horizontal / 2.0f, row)), line,
                                             color);
}

} // namespace

void applyMute(bool muted, bool musicPlaying) {
    soundMuted() = muted;
    Music* music = gameMusic();
    if (music == nullptr) {
        return;
    }
    if (muted) {
        music->pause();
    } else if (musicPlaying) {
        music->play(true);
    }
}

PlayShell::PlayShell() : paused(false), helpShown(false) {
    setType("PlayShell");
    setSolidness(INTANGIBLE);
    setAltitude(4);
}

int PlayShell::eventHandler(const Event* event) {
    if (event->getType() != KEYBOARD_EVENT) {
        return 0;
    }
    const auto* keyboard = static_cast<const EventKeyboard*>(event);
    // Play that is over (Escape earlier in this frame) pauses, mutes and
    // leaves nothing more: a second Escape would put up a second title.
    if (keyboard->getKeyboardAction() != KeyboardAction::PRESSED ||
        WorldManager::getInstance().isMarkedForDelete(this)) {
        return 1;
    }
    switch (keyboard->getKey()) {
    case KeyboardKey::H:
    case KeyboardKey::SLASH:
    case KeyboardKey::F1: setHelpShown(!helpShown); break;
    case KeyboardKey::SPACE:
    case KeyboardKey::P:
        // From the help, either key goes back to play.
        if (helpShown) {
            setHelpShown(false);
        } else {
            setPaused(!paused);
        }
        break;
    case KeyboardKey::M: setMuted(!isMuted()); break;
    case KeyboardKey::ESCAPE:
        if (helpShown) {
            setHelpShown(false);
        } else {
            backToTitle();
        }
        break;
    default: break;
    }
    return 1;
}

void PlayShell::hold() {
    const bool holding = paused || helpShown;
    GameManager::getInstance().setPaused(holding);
    Music* music = gameMusic();
    if (music == nullptr || soundMuted()) {
        return;
    }
    if (holding) {
        music->pause();
    } else {
        music->play(true);
    }
}

void PlayShell::setPaused(bool pause) {
    if (pause == paused) {
        return;
    }
    paused = pause;
    hold();
}

bool PlayShell::isPaused() const { return paused; }

void PlayShell::setHelpShown(bool shown) {
    if (shown == helpShown) {
        return;
    }
    helpShown = shown;
    hold();
}

bool PlayShell::isHelpShown() const { return helpShown; }

void PlayShell::setMuted(bool muted) {
    applyMute(muted, !paused && !helpShown);
    ViewTally* line = tally();
    if (line != nullptr) {
        line->setMuted(muted);
    }
}

bool PlayShell::isMuted() const { return soundMuted(); }

void PlayShell::backToTitle() {
    GameManager::getInstance().setPaused(false);
    Music* music = gameMusic();
    if (music != nullptr) {
        music->stop();
    }
    WorldManager& world = WorldManager::getInstance();
    const ObjectList everything = world.getAllObjects();
    for (int i = 0; i < everything.getCount(); ++i) {
        world.markForDelete(everything.at(i));
    }
    new GameStart;
}

const std::vector<std::string>& PlayShell::helpLines() {
    static const std::vector<std::string> lines = {
        "How to fish",
        "",
        "Aim: move the mouse; the red + follows it on the shore.",
        "Charge: click, and the cast bar fills and empties.",
        "Cast: click again; a fuller bar throws further out.",
        "The green ^ under the bar: strengths that reach the fish.",
        "Fish swim in the water between the shore and the far bank.",
        "Bite: the lure blinks @ and * above the fish: click now!",
        "Too soon or too late and the fish is not landed.",
        "",
        "H or ?  this help        Space or P  pause",
        "M       sound on/off     Esc         back to the title",
        "F11     fullscreen       Q           quit",
        "",
        "Press H, Esc or Space to go on fishing",
    };
    return lines;
}

std::string PlayShell::pausedLine() { return "Paused - Space or P to go on, H for help"; }

int PlayShell::draw() {
    if (helpShown) {
        std::size_t width = 0;
        for (const std::string& line : helpLines()) {
            width = std::max(width, line.size());
        }
        width += 4;
        drawBlanked(HELP_TOP - 1.0f, "", width, WHITE);
        float row = HELP_TOP;
        for (const std::string& line : helpLines()) {
            // The title centred, the rest left-aligned so the key table lines up.
            const bool title = row == HELP_TOP;
            std::string shown = title ? line : "  " + line;
            if (!title) {
                shown.resize(std::max(shown.size(), width), ' ');
            }
            drawBlanked(row, shown, width, title ? YELLOW : WHITE);
            row += 1.0f;
        }
        drawBlanked(row, "", width, WHITE);
    } else if (paused) {
        drawBlanked(PAUSED_ROW, pausedLine(), pausedLine().size() + 2, YELLOW);
    }
    return 0;
}

} // namespace tq
