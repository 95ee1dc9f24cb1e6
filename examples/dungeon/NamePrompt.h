#pragma once

#include <cstdint>
#include <string>

#include "engine/world/Object.h"

namespace dungeon {

// Asks the adventurer's name before the first level: typed characters are
// added, Backspace takes the last one back, Enter starts the crawl (with a
// name chosen for you if you typed none), Escape quits.
class NamePrompt : public tq::Object {
public:
    static constexpr std::size_t LONGEST = 16;
    static constexpr const char* NAMELESS = "Nameless";

    explicit NamePrompt(std::uint32_t seed);
    int eventHandler(const tq::Event* event) override;
    int draw() override;

    const std::string& getName() const { return name; }

private:
    void type(char ch);
    void finish();

    std::uint32_t seed;
    std::string name;
};

} // namespace dungeon
