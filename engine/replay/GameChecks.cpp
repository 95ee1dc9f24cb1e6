#include "engine/replay/GameChecks.h"

#include "engine/core/LogManager.h"
#include "engine/replay/ReplayFile.h"

namespace tq {

namespace {

std::map<std::string, GameChecks::Value>& checks() {
    static std::map<std::string, GameChecks::Value> all;
    return all;
}

} // namespace

int GameChecks::add(const std::string& name, Value value) {
    LogManager& log = LogManager::getInstance();
    if (!ReplayFile::isValidName(name)) {
        log.writeLog("Replay: Check name '%s' refused: 1 to %d printable characters, no spaces.",
                     name.c_str(), ReplayFile::MAX_NAME);
        return -1;
    }
    if (!value) {
        log.writeLog("Replay: Check '%s' refused: it has no function.", name.c_str());
        return -1;
    }
    auto& all = checks();
    if (all.count(name) == 0 && all.size() >= MAX_CHECKS) {
        log.writeLog("Replay: Check '%s' refused: a game has at most %d.", name.c_str(),
                     static_cast<int>(MAX_CHECKS));
        return -1;
    }
    all[name] = std::move(value);
    return 0;
}

void GameChecks::remove(const std::string& name) { checks().erase(name); }

void GameChecks::clear() { checks().clear(); }

bool GameChecks::empty() { return checks().empty(); }

std::map<std::string, std::int64_t> GameChecks::sample() {
    std::map<std::string, std::int64_t> values;
    // A copy: a check's function may add or remove checks.
    const std::map<std::string, Value> all = checks();
    for (const auto& [name, value] : all) {
        values[name] = value();
    }
    return values;
}

} // namespace tq
