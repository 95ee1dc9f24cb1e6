#include "game/PlayOverlay.h"

#include <algorithm>
#include <string>

#include "engine/display/DisplayManager.h"
#include "engine/world/Geometry.h"
#include "engine/world/WorldManager.h"
#include "game/PlayShell.h"

namespace tq {

namespace {

constexpr float HELP_TOP = 4.0f;
constexpr float PAUSED_ROW = 6.0f;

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

void drawHelp() {
    const std::vector<std::string>& lines = PlayShell::helpLines();
    std::size_t width = 0;
    for (const std::string& line : lines) {
        width = std::max(width, line.size());
    }
    width += 4;
    drawBlanked(HELP_TOP - 1.0f, "", width, WHITE);
    float row = HELP_TOP;
    for (const std::string& line : lines) {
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
}

} // namespace

PlayOverlay::PlayOverlay(Kind kind) : kind(kind) {
    setType("PlayOverlay");
    setSolidness(INTANGIBLE);
    setAltitude(MAX_ALTITUDE);
    // Inside the view, so the world always draws it.
    const Box view = WorldManager::getInstance().getView();
    setPosition(viewToWorld(Vector(view.horizontal / 2.0f, view.vertical / 2.0f)));
}

int PlayOverlay::draw() {
    if (kind == Kind::HELP) {
        drawHelp();
    } else {
        const std::string line = PlayShell::pausedLine();
        drawBlanked(PAUSED_ROW, line, line.size() + 2, YELLOW);
    }
    return 0;
}

PlayOverlay::Kind PlayOverlay::getKind() const { return kind; }

} // namespace tq
