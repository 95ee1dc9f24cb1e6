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
#include "game/PlayOverlay.h"
#include "game/ViewTally.h"

namespace tq {

namespace {

Music* gameMusic() { return ResourceManager::getInstance().getMusic("music"); }

ViewTally* tally() {
    const ObjectList found = WorldManager::getInstance().objectsOfType("ViewTally");
    return found.isEmpty() ? nullptr : static_cast<ViewTally*>(found.at(0));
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
    raiseOverlay();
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

void PlayShell::raiseOverlay() {
    WorldManager& world = WorldManager::getInstance();
    const ObjectList shown = world.objectsOfType("PlayOverlay");
    for (int i = 0; i < shown.getCount(); ++i) {
        world.markForDelete(shown.at(i));
    }
    if (helpShown) {
        new PlayOverlay(PlayOverlay::Kind::HELP);
    } else if (paused) {
        new PlayOverlay(PlayOverlay::Kind::PAUSED);
    }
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
    // Saving the choice may have put a line up over the overlay.
    raiseOverlay();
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
        "Bite: the lure blinks @ and *, the fish turns yellow: click now!",
        "Too soon or too late and the fish is not landed.",
        "",
        "H or ?  this help        Space or P  pause",
        "M       sound on/off     Esc         back to the title",
        "F11     fullscreen       Q           quit",
        "F12     screenshot (a PNG in the game's folder)",
        "",
        "Press H, Esc or Space to go on fishing",
    };
    return lines;
}

std::string PlayShell::pausedLine() { return "Paused - Space or P to go on, H for help"; }

} // namespace tq
