#pragma once

#include <limits>
#include <vector>

#include "engine/toolkit/Grid.h"
#include "engine/toolkit/Steps.h"
#include "engine/types/Vector.h"

namespace tq::toolkit {

// The cost of walking from every cell to the nearest of many goals (the
// cells entered on the way, the goal's included):
// what drives chasing (step downhill), auto-explore (goals: unexplored
// cells) and fleeing (a flee map). Costs as for PathFinder: entering a cell
// costs its cost, 0 or less blocks it. Storage is kept between calls.
class DijkstraMap {
public:
    // The value of a cell no goal can be reached from.
    static constexpr float unreachable = std::numeric_limits<float>::infinity();

    DijkstraMap() = default;
    explicit DijkstraMap(Steps newSteps) : steps(newSteps) {}

    void setSteps(Steps newSteps) { steps = newSteps; }
    const Steps& getSteps() const { return steps; }

    // Every goal is 0. Goals off the map are logged and left out; a goal on a
    // blocked cell is reached by standing next to it, at one step's cost.
    void compute(const Grid<float>& cost, const std::vector<Vector>& goals);
    // Any cost function: cost(x, y), asked once per cell.
    template <class Cost>
    void compute(int width, int height, Cost&& cost, const std::vector<Vector>& goals) {
        costs.resize(width, height, 0.0f);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                costs.at(x, y) = static_cast<float>(cost(x, y));
            }
        }
        search(goals);
    }

    // Turns the map into one that leads away from the goals: every value is
    // multiplied by `factor` (negative; about -1.2 makes walkers prefer open
    // ground to corners) and the map is computed again from those values, so
    // stepping downhill runs away but around, not into a dead end.
    void makeFleeMap(float factor);

    // The next cell of the cheapest walk from `from`: the neighbour with a
    // lower value whose step cost plus value is least (with even costs,
    // simply the lowest neighbour); `from` itself at a goal or where no
    // neighbour is lower. Ties go to the first of north, east, south, west,
    // then the diagonals.
    Vector stepDownhill(Vector from) const;

    const Grid<float>& getDistances() const { return distances; }
    float distanceAt(Vector cell) const {
        return distances.inBounds(cell) ? float(distances[cell]) : unreachable;
    }

private:
    void search(const std::vector<Vector>& goals);
    void relaxAll();

    Steps steps;
    Grid<float> costs;
    Grid<float> distances;
    detail::CellHeap open;
};

} // namespace tq::toolkit
