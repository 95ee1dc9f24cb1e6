#include "engine/toolkit/Bsp.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace tq::toolkit {

void Bsp::split(const Rect& area, const Settings& settings, Random& random) {
    const int minWidth = std::max(settings.minWidth, 1);
    const int minHeight = std::max(settings.minHeight, 1);
    nodes.clear();
    nodes.push_back(Node{area, 0, -1, -1, -1});
    // Breadth first: the draws, and so the tree, follow from the seed alone.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node node = nodes[i];
        const Rect& r = node.area;
        const bool acrossWidth = r.width >= 2 * minWidth;    // a cut between columns
        const bool acrossHeight = r.height >= 2 * minHeight; // a cut between rows
        if (node.depth >= settings.maxDepth || (!acrossWidth && !acrossHeight)) {
            continue;
        }
        bool vertical = acrossWidth;
        if (acrossWidth && acrossHeight) {
            if (r.width * 4 > r.height * 5) {
                vertical = true;
            } else if (r.height * 4 > r.width * 5) {
                vertical = false;
            } else {
                vertical = random.nextInt(0, 1) == 0;
            }
        }
        Rect a = r;
        Rect b = r;
        if (vertical) {
            a.width = random.nextInt(minWidth, r.width - minWidth);
            b.x = r.x + a.width;
            b.width = r.width - a.width;
        } else {
            a.height = random.nextInt(minHeight, r.height - minHeight);
            b.y = r.y + a.height;
            b.height = r.height - a.height;
        }
        const int index = static_cast<int>(i);
        nodes[i].first = static_cast<int>(nodes.size());
        nodes[i].second = nodes[i].first + 1;
        nodes.push_back(Node{a, node.depth + 1, index, -1, -1});
        nodes.push_back(Node{b, node.depth + 1, index, -1, -1});
    }
}

std::vector<int> Bsp::getLeaves() const {
    std::vector<int> leaves;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].isLeaf()) {
            leaves.push_back(static_cast<int>(i));
        }
    }
    return leaves;
}

} // namespace tq::toolkit
