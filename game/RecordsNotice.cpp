#include "game/RecordsNotice.h"

#include "engine/display/DisplayManager.h"
#include "engine/world/Geometry.h"
#include "engine/world/WorldManager.h"

namespace tq {

namespace {
constexpr int DISPLAY_STEPS = 150;
} // namespace

RecordsNotice::RecordsNotice(std::string text) : TimedView(DISPLAY_STEPS), text(std::move(text)) {
    setType("RecordsNotice");
    setSolidness(INTANGIBLE);
    setAltitude(4);
}

int RecordsNotice::draw() {
    // A blank cell each side keeps the sky's marks off the words; centred as
    // the head-up line is, so the last character meets the view's edge.
    const std::string line = " " + text + " ";
    const int n = static_cast<int>(line.size());
    const float right = WorldManager::getInstance().getView().horizontal;
    const Vector centre(right - static_cast<float>(n) + static_cast<float>(n / 2), 1.0f);
    DisplayManager::getInstance().drawString(viewToWorld(centre), line, YELLOW);
    return 0;
}

const std::string& RecordsNotice::getText() const { return text; }

} // namespace tq
