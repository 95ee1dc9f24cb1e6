#pragma once

#include <vector>

#include "engine/toolkit/Bsp.h"
#include "engine/toolkit/Grid.h"
#include "engine/toolkit/Rect.h"

namespace tq {
class Random;
}

namespace tq::toolkit {

// Rooms joined by corridors, on a BSP tree: one room in each leaf, at least
// one cell of wall from the leaf's edges, and for every cut a corridor
// joining the two nearest rooms of its halves, so every room can reach every
// other. The map's outer ring is always wall. The same Random sequence
// gives the same map.
class Rooms {
public:
    struct Settings {
        Bsp::Settings split;
        int minRoomWidth = 4;
        int minRoomHeight = 3;
    };

    // Resizes `walkable` to width x height: true for floor, false for wall.
    // A leaf too small for a room of the least size is left solid; leaves are
    // made at least two cells larger than the least room.
    void generate(int width, int height, const Settings& settings, Random& random,
                  Grid<bool>& walkable);

    // The rooms of the last map, in the order of the tree's leaves.
    const std::vector<Rect>& getRooms() const { return rooms; }
    // The room in each node's leaf, -1 for none or an inner node.
    const std::vector<int>& getRoomOfNode() const { return roomOfNode; }
    const Bsp& getTree() const { return tree; }

private:
    void joinHalves(int node, Random& random, Grid<bool>& walkable);
    void roomsUnder(int node, std::vector<int>& out) const;

    Bsp tree;
    std::vector<Rect> rooms;
    std::vector<int> roomOfNode;
};

} // namespace tq::toolkit
