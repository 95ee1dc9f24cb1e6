#pragma once

#include <cstdint>
#include <initializer_list>

#include "engine/toolkit/Grid.h"
#include "engine/toolkit/Regions.h"

namespace tq {
class Random;
}

namespace tq::toolkit {

// Caves grown by a cellular automaton: the map starts as random wall and
// floor, then each round a cell turns to wall or stays one according to how
// many of its eight neighbours are wall (cells off the map count as wall).
// The outer ring is always wall. The same Random sequence gives the same map.
class Caves {
public:
    // A set of neighbour counts, 0 to 8, as bits: ruleOf({5, 6, 7, 8}).
    using Rule = std::uint16_t;
    static constexpr Rule ruleOf(std::initializer_list<int> counts) {
        Rule rule = 0;
        for (const int c : counts) {
            rule = static_cast<Rule>(rule | (c >= 0 && c <= 8 ? 1u << c : 0u));
        }
        return rule;
    }

    enum class Joining {
        NONE,         // leave whatever regions the automaton made
        KEEP_LARGEST, // fill all but the largest
        TUNNEL,       // dig tunnels from every region to the largest
    };

    struct Settings {
        int wallPercent = 45;              // walls at the start, 0 to 100
        Rule birth = ruleOf({5, 6, 7, 8}); // floor becomes wall with this many wall neighbours
        Rule survival = ruleOf({4, 5, 6, 7, 8}); // wall stays wall with this many
        int iterations = 4;
        Joining joining = Joining::KEEP_LARGEST;
    };

    // Resizes `walkable` to width x height: true for floor, false for wall.
    void generate(int width, int height, const Settings& settings, Random& random,
                  Grid<bool>& walkable);

    // The regions as they were left (labelled after the joining).
    const Regions& getRegions() const { return regions; }

private:
    Grid<bool> next;
    Regions regions;
};

} // namespace tq::toolkit
