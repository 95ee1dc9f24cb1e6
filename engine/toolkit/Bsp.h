#pragma once

#include <vector>

#include "engine/toolkit/Rect.h"

namespace tq {
class Random;
}

namespace tq::toolkit {

// Binary space partitioning: a rectangle cut in two, and each half again,
// until the parts are too small to cut or deep enough. Each cut runs across
// the longer side (either way when the sides are within a quarter of each
// other) at a position drawn from the Random, so a seed gives the same tree.
// The leaves tile the rectangle without overlapping.
class Bsp {
public:
    struct Settings {
        int minWidth = 10; // no part narrower than this
        int minHeight = 7; // nor lower than this
        int maxDepth = 6;  // the root is depth 0
    };

    struct Node {
        Rect area;
        int depth = 0;
        int parent = -1;
        int first = -1; // the left or top half, -1 for a leaf
        int second = -1;
        bool isLeaf() const { return first < 0; }
    };

    // Replaces the tree with a partition of `area`. Sizes below 1 count as 1.
    void split(const Rect& area, const Settings& settings, Random& random);

    // Node 0 is the root; children always come after their parent.
    const std::vector<Node>& getNodes() const { return nodes; }
    // The leaves' indices, in the order the nodes are stored.
    std::vector<int> getLeaves() const;

private:
    std::vector<Node> nodes;
};

} // namespace tq::toolkit
