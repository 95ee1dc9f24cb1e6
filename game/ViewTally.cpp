#include "game/ViewTally.h"

#include "engine/display/DisplayManager.h"
#include "engine/replay/Replay.h"
#include "engine/world/Geometry.h"
#include "engine/world/WorldManager.h"
#include "game/GameSound.h"
#include "game/RecordsNotice.h"

namespace tq {

namespace {
constexpr std::size_t BAND_WIDTH = 14;
// The tally the replay check reads: a new one may come before the old goes.
const ViewTally* checked = nullptr;
} // namespace

ViewTally::ViewTally(Records records)
    : records(std::move(records)), shownNotice(this->records.getNotice()), bestLength(0) {
    setType("ViewTally");
    setCaption("Caught");
    setBorder(false);
    setLocation(TOP_RIGHT);
    setColor(YELLOW);
    checked = this;
    Replay::addCheck("caught", [this] { return static_cast<std::int64_t>(getCount()); });
}

ViewTally::~ViewTally() {
    if (checked == this) {
        Replay::removeCheck("caught");
        checked = nullptr;
    }
}

void ViewTally::addCatch(const std::string& name, int length) {
    setValue(getValue() + 1);
    if (bestName.empty() || length > bestLength) {
        bestName = name;
        bestLength = length;
    }
    records.add(name, length);
    saveRecords();
}

void ViewTally::saveRecords() {
    records.save();
    if (records.isInMemoryOnly()) {
        Records::holdForRun(records);
    }
    // Each new trouble once, for a few seconds; the title showed any before play.
    const std::string& notice = records.getNotice();
    if (!notice.empty() && notice != shownNotice) {
        new RecordsNotice(notice);
    }
    shownNotice = notice;
}

std::string ViewTally::getLine() const {
    // Silence the player chose should not pass for a broken speaker.
    std::string line = soundMuted() ? " Muted | " + getText() + " " : " " + getText() + " ";
    if (!bestName.empty()) {
        line += "| Best: " + bestName + ", " + std::to_string(bestLength) + " in ";
    }
    return line;
}

int ViewTally::draw() {
    // drawString centres on x, the extra character of an even length to the
    // left: this centre puts the last character in the view's last column.
    // Never narrower than the sun under it, so no stub of a ray is left
    // beside the words.
    std::string line = getLine();
    if (line.size() < BAND_WIDTH) {
        line.insert(0, BAND_WIDTH - line.size(), ' ');
    }
    const int n = static_cast<int>(line.size());
    const float right = WorldManager::getInstance().getView().horizontal;
    const Vector centre(right - static_cast<float>(n) + static_cast<float>(n / 2), getPosition().y);
    DisplayManager::getInstance().drawString(viewToWorld(centre), line, getColor());
    return 0;
}

int ViewTally::getCount() const { return getValue(); }
const std::string& ViewTally::getBestName() const { return bestName; }
int ViewTally::getBestLength() const { return bestLength; }
const Records& ViewTally::getRecords() const { return records; }

void ViewTally::setMuted(bool muted) {
    records.setMuted(muted);
    saveRecords();
}

} // namespace tq
