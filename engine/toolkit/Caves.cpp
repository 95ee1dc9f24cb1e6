#include "engine/toolkit/Caves.h"

#include <utility>

#include "engine/core/Random.h"

namespace tq::toolkit {

void Caves::generate(int width, int height, const Settings& settings, Random& random,
                     Grid<bool>& walkable) {
    walkable.resize(width, height, false);
    const int w = walkable.width();
    const int h = walkable.height();
    const auto ring = [w, h](int x, int y) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; };
    // Every cell draws, the ring too, so the sequence depends on the size only.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool wall = random.nextInt(0, 99) < settings.wallPercent;
            walkable.at(x, y) = !wall && !ring(x, y);
        }
    }
    next.resize(w, h, false);
    for (int round = 0; round < settings.iterations; ++round) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (ring(x, y)) {
                    next.at(x, y) = false;
                    continue;
                }
                int walls = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        walls += (dx != 0 || dy != 0) && !walkable.at(x + dx, y + dy) ? 1 : 0;
                    }
                }
                const Rule rule = walkable.at(x, y) ? settings.birth : settings.survival;
                next.at(x, y) = (rule & (1u << walls)) == 0;
            }
        }
        std::swap(walkable, next);
    }
    switch (settings.joining) {
    case Joining::NONE: regions.label(walkable); break;
    case Joining::KEEP_LARGEST:
        regions.keepLargest(walkable);
        regions.label(walkable);
        break;
    case Joining::TUNNEL: regions.connect(walkable); break;
    }
}

} // namespace tq::toolkit
