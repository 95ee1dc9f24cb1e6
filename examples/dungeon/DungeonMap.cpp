/*
 * Builds a level once, in the constructor, and then only answers questions about it. Floor is
 * carved in `walkable`, copied into `rows`, and from there on every query goes through `isFloor`,
 * so `rows` has to be complete before the first distance is measured. Walking distances come from
 * one flood over the floor, which places the stairs in a cave and later serves `distance` and
 * `stepToward`. After construction no method changes the map.
 */
#include "DungeonMap.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "engine/core/Random.h"
#include "engine/toolkit/Caves.h"
#include "engine/toolkit/Rooms.h"

namespace dungeon {

DungeonMap::DungeonMap(int width, int height, std::uint32_t seed, int level)
    : width(std::max(width, MIN_WIDTH)), height(std::max(height, MIN_HEIGHT)), seed(seed),
      rows(static_cast<std::size_t>(this->height), std::string(this->width, ROCK)) {
    // A source of its own: the level follows from its seed alone, whatever
    // else drew from the engine's source before.
    tq::Random dice(seed);
    // The parameters may lie below the minimum and hide the members of the same name, so the code
    // below uses these raised sizes.
    const int w = this->width;
    const int h = this->height;
    // Every third level is a cave, the others rooms and corridors.
    const bool cave = level % 3 == 0;
    if (cave) {
        tq::toolkit::Caves generator;
        generator.generate(w, h, tq::toolkit::Caves::Settings{}, dice, walkable);
    } else {
        // A few large parts: five to eight rooms on a screen, each wide
        // enough for floor on both sides of its centre.
        tq::toolkit::Rooms::Settings settings;
        settings.split.minWidth = 13;
        settings.split.minHeight = 8;
        settings.split.maxDepth = 3;
        settings.minRoomWidth = 5;
        settings.minRoomHeight = 3;
        tq::toolkit::Rooms generator;
        generator.generate(w, h, settings, dice, walkable);
        for (const tq::toolkit::Rect& r : generator.getRooms()) {
            rooms.push_back(Room{r.x, r.y, r.width, r.height});
        }
    }
    // Scanned row by row: the dice pick from this list by index, so another scan order would give
    // other cave levels for the same seed.
    std::vector<Spot> open;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (walkable.at(x, y)) {
                open.push_back(Spot{x, y});
            }
        }
    }
    // A cave needs floor on at least a quarter of its cells: on a 64 x 24 map, 384 of 1536.
    // Otherwise two rooms are needed, one for the start and one for the stairs.
    const bool roomy = cave ? static_cast<int>(open.size()) * 4 >= w * h : rooms.size() >= 2;
    if (!roomy) {
        // A map too small for two rooms, or a cave too cramped, gets one
        // wide hall.
        rooms.assign(1, Room{1, 1, w - 2, h - 2});
        // Wipes what the generator carved, so a rim of rock one cell wide surrounds the hall.
        // Since `rooms` now holds the hall, a failed cave also takes the room branches below,
        // which test `rooms` and not `cave`.
        walkable.fill(false);
        open.clear();
        for (int y = 1; y < h - 1; ++y) {
            for (int x = 1; x < w - 1; ++x) {
                walkable.at(x, y) = true;
                open.push_back(Spot{x, y});
            }
        }
    }
    for (const Spot s : open) {
        rows[static_cast<std::size_t>(s.y)][static_cast<std::size_t>(s.x)] = FLOOR;
    }

    std::vector<Spot> far; // in a cave, where goblins may start
    if (rooms.empty()) {
        // The hero starts at the cave's left end, the stairs as far away
        // as walking goes.
        start = *std::min_element(open.begin(), open.end(), [](Spot a, Spot b) {
            // Ties in the leftmost column go to the topmost cell, so the start is a single
            // definite cell.
            return a.x != b.x ? a.x < b.x : a.y < b.y;
        });
        const std::vector<int> steps = distancesFrom(start);
        stairs = start;
        for (const Spot s : open) {
            // Cells the start cannot reach hold -1, which never beats the start's own 0, so the
            // stairs can always be walked to.
            const int away = steps[static_cast<std::size_t>(s.y * w + s.x)];
            if (away > steps[static_cast<std::size_t>(stairs.y * w + stairs.x)]) {
                stairs = s;
            }
            if (away > GOBLIN_ROOM) {
                far.push_back(s);
            }
        }
        // When no cell is more than GOBLIN_ROOM steps away, goblins may start anywhere; an empty
        // list would leave the dice nothing to index.
        if (far.empty()) {
            far = open;
        }
    } else {
        // The hero starts on the left and the stairs lie to the right.
        std::stable_sort(rooms.begin(), rooms.end(),
                         [](const Room& a, const Room& b) { return a.x < b.x; });
        start = rooms.front().centre();
        // A lone hall puts the stairs in its bottom right corner, since its centre is the start.
        // In the smallest map, 20 x 8, the hall is 18 x 6, with the start at (10, 4) and the
        // stairs at (18, 6).
        stairs = rooms.size() > 1 ? rooms.back().centre()
                                  : Spot{rooms.front().x + rooms.front().width - 1,
                                         rooms.front().y + rooms.front().height - 1};
    }
    std::vector<Spot> taken{start, stairs};
    // Rolls cells until one is free and gives up after 30 tries, so a crowded level may hold fewer
    // things than were rolled. `taken` begins with the start and the stairs, so nothing lies on
    // either.
    auto place = [&](Thing thing, bool awayFromStart) {
        for (int attempt = 0; attempt < 30; ++attempt) {
            Spot s;
            if (rooms.empty()) {
                const std::vector<Spot>& from = awayFromStart ? far : open;
                s = from[static_cast<std::size_t>(
                    dice.nextInt(0, static_cast<int>(from.size()) - 1))];
            } else {
                // Skips room 0, the hero's after the sort, unless it is the only one.
                const std::size_t first = awayFromStart && rooms.size() > 1 ? 1 : 0;
                const Room& room = rooms[static_cast<std::size_t>(
                    dice.nextInt(static_cast<int>(first), static_cast<int>(rooms.size()) - 1))];
                s = Spot{dice.nextInt(room.x, room.x + room.width - 1),
                         dice.nextInt(room.y, room.y + room.height - 1)};
            }
            if (std::find(taken.begin(), taken.end(), s) == taken.end()) {
                taken.push_back(s);
                placements.push_back(Placement{thing, s});
                return;
            }
        }
    };
    // All rolls share one source, so the order of gold, potions and goblins is part of what a seed
    // means; an extra roll here changes everything placed after it.
    const int gold = dice.nextInt(3, 5);
    for (int i = 0; i < gold; ++i) {
        place(Thing::GOLD, false);
    }
    const int potions = dice.nextInt(1, 2);
    for (int i = 0; i < potions; ++i) {
        place(Thing::POTION, false);
    }
    // Level 1 has 2 goblins, level 7 and deeper 8; levels below 1 count as 1.
    const int goblins = std::min(1 + std::max(level, 1), 8);
    for (int i = 0; i < goblins; ++i) {
        place(Thing::GOBLIN, true);
    }
}

bool DungeonMap::isFloor(Spot s) const { return at(s) == FLOOR; }

char DungeonMap::at(Spot s) const {
    if (s.x < 0 || s.y < 0 || s.x >= width || s.y >= height) {
        return ROCK;
    }
    return rows[static_cast<std::size_t>(s.y)][static_cast<std::size_t>(s.x)];
}

std::vector<Spot> DungeonMap::getWalls() const {
    std::vector<Spot> walls;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (isFloor(Spot{x, y})) {
                continue;
            }
            bool touches = false;
            // The cell itself is tried too, harmlessly, as it is rock. Neighbours beyond the edge
            // read as rock, so no bounds check is needed.
            for (int dy = -1; dy <= 1 && !touches; ++dy) {
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    touches = isFloor(Spot{x + dx, y + dy});
                }
            }
            if (touches) {
                walls.push_back(Spot{x, y});
            }
        }
    }
    return walls;
}

// A breadth-first flood in which `steps` also marks the visited cells: the queue hands cells out
// in order of distance, so the first number a cell gets is its shortest.
std::vector<int> DungeonMap::distancesFrom(Spot to) const {
    std::vector<int> steps(static_cast<std::size_t>(width * height), -1);
    if (!isFloor(to)) {
        return steps;
    }
    std::deque<Spot> queue{to};
    steps[static_cast<std::size_t>(to.y * width + to.x)] = 0;
    while (!queue.empty()) {
        const Spot s = queue.front();
        queue.pop_front();
        const int here = steps[static_cast<std::size_t>(s.y * width + s.x)];
        for (const Spot n :
             {Spot{s.x + 1, s.y}, Spot{s.x - 1, s.y}, Spot{s.x, s.y + 1}, Spot{s.x, s.y - 1}}) {
            if (isFloor(n) && steps[static_cast<std::size_t>(n.y * width + n.x)] < 0) {
                steps[static_cast<std::size_t>(n.y * width + n.x)] = here + 1;
                queue.push_back(n);
            }
        }
    }
    return steps;
}

// Steps count the same both ways, so the flood may start at `to`. The check on `from` also keeps
// the index inside the map; a `to` that is rock yields -1.
int DungeonMap::distance(Spot from, Spot to) const {
    if (!isFloor(from)) {
        return -1;
    }
    return distancesFrom(to)[static_cast<std::size_t>(from.y * width + from.x)];
}

Spot DungeonMap::stepToward(Spot from, Spot to) const {
    if (!isFloor(from) || from == to) {
        return from;
    }
    const std::vector<int> steps = distancesFrom(to);
    Spot best = from;
    int bestSteps = steps[static_cast<std::size_t>(from.y * width + from.x)];
    if (bestSteps < 0) {
        return from;
    }
    // Along the longer way first, so a chase looks straight rather than stepped.
    const bool wide = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    const int sx = to.x > from.x ? 1 : -1;
    const int sy = to.y > from.y ? 1 : -1;
    // From (2, 5) to (6, 3) the order is (3, 5), (2, 4), (2, 6), (1, 5): toward the goal first,
    // away from it last.
    const Spot order[4] = {wide ? Spot{from.x + sx, from.y} : Spot{from.x, from.y + sy},
                           wide ? Spot{from.x, from.y + sy} : Spot{from.x + sx, from.y},
                           wide ? Spot{from.x, from.y - sy} : Spot{from.x - sx, from.y},
                           wide ? Spot{from.x - sx, from.y} : Spot{from.x, from.y - sy}};
    for (const Spot n : order) {
        if (!isFloor(n)) {
            continue;
        }
        const int s = steps[static_cast<std::size_t>(n.y * width + n.x)];
        // Neighbouring floor cells differ by one step, so the first one that is nearer wins and
        // later ones cannot replace it.
        if (s >= 0 && s < bestSteps) {
            best = n;
            bestSteps = s;
        }
    }
    return best;
}

} // namespace dungeon
