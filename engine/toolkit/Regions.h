#pragma once

#include <vector>

#include "engine/toolkit/Grid.h"

namespace tq::toolkit {

// The connected regions of a map's walkable cells, found by flood fill, and
// two ways to leave a map in one piece: keep only the largest region, or
// dig the shortest tunnels that join every region to it. Regions join along
// rows and columns, or also diagonally when asked.
class Regions {
public:
    // Labels every walkable cell with its region, 0 up, numbered in the
    // order their first cells come row by row; walls get -1. Returns the
    // number of regions.
    int label(const Grid<bool>& walkable, bool diagonal = false);

    // Of the last label(): per cell, the size of each region, and the
    // largest region (the lowest label on a tie; -1 when there are none).
    const Grid<int>& getLabels() const { return labels; }
    const std::vector<int>& getSizes() const { return sizes; }
    int getLargest() const;

    // True when the walkable cells form one region (or there are none).
    bool isConnected(const Grid<bool>& walkable, bool diagonal = false);
    // Turns every walkable cell outside the largest region into wall;
    // returns how many.
    int keepLargest(Grid<bool>& walkable, bool diagonal = false);
    // Digs a tunnel along rows and columns from each other region to the
    // largest, the shortest there is (to the nearest of its cells), through
    // cells off the map's outer ring. Returns the number of tunnels; the
    // map is then connected unless it is too thin to tunnel through.
    int connect(Grid<bool>& walkable, bool diagonal = false);

private:
    Grid<int> labels;
    std::vector<int> sizes;
    std::vector<int> queue;
    Grid<int> from; // the cell each tunnel search came from
};

} // namespace tq::toolkit
