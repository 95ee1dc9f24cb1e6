#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tq {

// The values of a game's own that its replays keep and compare: each one a
// name and a function that gives the value now. Read after every frame,
// and only while recording or playing back. Main thread only.
class GameChecks {
public:
    using Value = std::function<std::int64_t()>;
    static constexpr std::size_t MAX_CHECKS = 64;

    // Adds a value, or replaces the one of that name. -1 (logged) for a name
    // a replay file cannot hold (ReplayFile::isValidName), an empty
    // function, or a value past MAX_CHECKS.
    static int add(const std::string& name, Value value);
    // Nothing happens for a name never added.
    static void remove(const std::string& name);
    static void clear();
    static bool empty();
    // Every value now, by name.
    static std::map<std::string, std::int64_t> sample();
};

} // namespace tq
