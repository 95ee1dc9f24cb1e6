/*
 * Cuts the map into leaves with a BSP tree, carves a random room in each leaf that has space, then
 * joins the two halves of every cut with a corridor. roomOfNode ties the tree to the room list:
 * roomsUnder() reads it to gather the rooms below a node, and joinHalves() picks the closest pair
 * from two such lists. All choices draw from one Random, so the order of the draws is part of the
 * result.
 */
#include "engine/toolkit/Rooms.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Random.h"

namespace tq::toolkit {

namespace {

void carveRoom(const Rect& room, Grid<bool>& walkable) {
    for (int y = room.y; y < room.bottom(); ++y) {
        for (int x = room.x; x < room.right(); ++x) {
            walkable.at(x, y) = true;
        }
    }
}

// Along a row, then a column (or the other way round): both ends included.
void carveCorridor(int x0, int y0, int x1, int y1, bool rowFirst, Grid<bool>& walkable) {
    // From (2, 3) to (6, 8) row first, this opens row 3 from column 2 to 6, then column 6 from row
    // 3 to 8. Otherwise it opens row 8 and column 2. Either way the two runs share the corner
    // cell.
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
        walkable.at(x, rowFirst ? y0 : y1) = true;
    }
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
        walkable.at(rowFirst ? x1 : x0, y) = true;
    }
}

} // namespace

void Rooms::generate(int width, int height, const Settings& settings, Random& random,
                     Grid<bool>& walkable) {
    walkable.resize(width, height, false);
    rooms.clear();
    const int minW = std::max(settings.minRoomWidth, 1);
    const int minH = std::max(settings.minRoomHeight, 1);
    Bsp::Settings split = settings.split;
    // The 2 is one wall cell on each side, so the default 4 x 3 room needs a leaf of at least 6 x
    // 5.
    split.minWidth = std::max(split.minWidth, minW + 2);
    split.minHeight = std::max(split.minHeight, minH + 2);
    tree.split(Rect{0, 0, walkable.width(), walkable.height()}, split, random);

    const std::vector<Bsp::Node>& nodes = tree.getNodes();
    roomOfNode.assign(nodes.size(), -1);
    for (const int leaf : tree.getLeaves()) {
        const Rect& area = nodes[static_cast<std::size_t>(leaf)].area;
        // One cell of wall inside the leaf all round keeps rooms apart and
        // the map's edge solid.
        if (area.width - 2 < minW || area.height - 2 < minH) {
            continue;
        }
        Rect room;
        room.width = random.nextInt(minW, area.width - 2);
        room.height = random.nextInt(minH, area.height - 2);
        // The upper limit is the last start that still leaves a wall column. A leaf over columns
        // 10 to 17 with a room 4 wide gives 11 to 13, and at 13 the room ends at column 16.
        room.x = random.nextInt(area.x + 1, area.right() - 1 - room.width);
        room.y = random.nextInt(area.y + 1, area.bottom() - 1 - room.height);
        // Stored before the push, while the list's size is still the new room's index.
        roomOfNode[static_cast<std::size_t>(leaf)] = static_cast<int>(rooms.size());
        rooms.push_back(room);
        carveRoom(room, walkable);
    }
    // Deepest cuts first, so short corridors join near rooms before long
    // ones join the larger halves.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        if (!nodes[i].isLeaf()) {
            joinHalves(static_cast<int>(i), random, walkable);
        }
    }
}

void Rooms::roomsUnder(int node, std::vector<int>& out) const {
    const Bsp::Node& n = tree.getNodes()[static_cast<std::size_t>(node)];
    if (n.isLeaf()) {
        if (roomOfNode[static_cast<std::size_t>(node)] >= 0) {
            out.push_back(roomOfNode[static_cast<std::size_t>(node)]);
        }
        return;
    }
    // Appends without clearing, first half before second; this order settles ties in joinHalves().
    roomsUnder(n.first, out);
    roomsUnder(n.second, out);
}

void Rooms::joinHalves(int node, Random& random, Grid<bool>& walkable) {
    const Bsp::Node& n = tree.getNodes()[static_cast<std::size_t>(node)];
    std::vector<int> left;
    std::vector<int> right;
    roomsUnder(n.first, left);
    roomsUnder(n.second, right);
    // A half can be empty when its leaves were too small for rooms. No random number is drawn
    // then.
    if (left.empty() || right.empty()) {
        return;
    }
    // The closest pair of centres, the first found on a tie.
    int bestA = left.front();
    int bestB = right.front();
    int best = -1;
    for (const int a : left) {
        for (const int b : right) {
            const Rect& ra = rooms[static_cast<std::size_t>(a)];
            const Rect& rb = rooms[static_cast<std::size_t>(b)];
            // Distance in rows plus columns, the number of steps the corridor will take: centres
            // (4, 3) and (9, 5) are 7 apart.
            const int d =
                std::abs(ra.centreX() - rb.centreX()) + std::abs(ra.centreY() - rb.centreY());
            if (best < 0 || d < best) {
                best = d;
                bestA = a;
                bestB = b;
            }
        }
    }
    const Rect& a = rooms[static_cast<std::size_t>(bestA)];
    const Rect& b = rooms[static_cast<std::size_t>(bestB)];
    // Centres lie inside their rooms, so the corridor opens into both. It never leaves the
    // rectangle between them, which keeps the outer ring solid.
    carveCorridor(a.centreX(), a.centreY(), b.centreX(), b.centreY(), random.nextInt(0, 1) == 0,
                  walkable);
}

} // namespace tq::toolkit
