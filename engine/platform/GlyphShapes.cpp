#include "engine/platform/GlyphShapes.h"

#include <algorithm>

namespace tq::platform {
namespace {

// Line weights of an arm.
enum Weight { NONE = 0, LIGHT = 1, HEAVY = 2, DOUBLE = 3 };
// Arms in the order the tables write them: left, up, right, down.
enum Arm { LEFT = 0, UP = 1, RIGHT = 2, DOWN = 3 };

// The arms of U+2500 to U+254B and U+2550 to U+256C, four digits each
// (left, up, right, down); "" for the dashed lines, drawn apart.
const char* const LINES[] = {
    "1010", "2020", "0101", "0202", "",     "",     "",     "",     "",     "", "", "", // 2500
    "0011", "0021", "0012", "0022", "1001", "2001", "1002", "2002",                     // 250C
    "0110", "0120", "0210", "0220", "1100", "2100", "1200", "2200",                     // 2514
    "0111", "0121", "0211", "0112", "0212", "0221", "0122", "0222",                     // 251C
    "1101", "2101", "1201", "1102", "1202", "2201", "2102", "2202",                     // 2524
    "1011", "2011", "1021", "2021", "1012", "2012", "1022", "2022",                     // 252C
    "1110", "2110", "1120", "2120", "1210", "2210", "1220", "2220",                     // 2534
    "1111", "2111", "1121", "2121", "1211", "1112", "1212",                             // 253C
    "2211", "1221", "2112", "1122", "2221", "2122", "2212", "1222", "2222",             // 2543
    "",     "",     "",     "",                                                         // 254C
    "3030", "0303", "0031", "0013", "0033", "3001", "1003", "3003",                     // 2550
    "0130", "0310", "0330", "3100", "1300", "3300", "0131", "0313", "0333",             // 2558
    "3101", "1303", "3303", "3031", "1013", "3033", "3130", "1310", "3330",             // 2561
    "3131", "1313", "3333",                                                             // 256A
};

// The dashed lines: code point, horizontal, weight, dashes in a cell.
struct Dashes {
    char32_t codePoint;
    bool horizontal;
    int weight;
    int count;
};
const Dashes DASHES[] = {
    {0x2504, true, LIGHT, 3},  {0x2505, true, HEAVY, 3},  {0x2506, false, LIGHT, 3},
    {0x2507, false, HEAVY, 3}, {0x2508, true, LIGHT, 4},  {0x2509, true, HEAVY, 4},
    {0x250A, false, LIGHT, 4}, {0x250B, false, HEAVY, 4}, {0x254C, true, LIGHT, 2},
    {0x254D, true, HEAVY, 2},  {0x254E, false, LIGHT, 2}, {0x254F, false, HEAVY, 2},
};

// A span of pixels across a line: [start, end).
struct Band {
    int start;
    int end;
};

// Every size is worked out from the cell's size alone, so a line sits on
// the same pixels in every cell of that size.
class Geometry {
public:
    Geometry(int cellWidth, int cellHeight, std::vector<ShapeRect>& rects)
        : width(cellWidth), height(cellHeight), light(std::max(1, (cellWidth + 4) / 8)),
          out(rects) {}

    // The bands a line of a weight takes across an axis of a length.
    int bands(int weight, int length, Band* band) const {
        if (weight == DOUBLE) {
            const int start = std::max(0, (length - 3 * light) / 2);
            band[0] = clip(start, start + light, length);
            band[1] = clip(start + 2 * light, start + 3 * light, length);
            return 2;
        }
        const int thick = weight == HEAVY ? 2 * light : light;
        const int start = std::max(0, (length - thick) / 2);
        band[0] = clip(start, start + thick, length);
        return 1;
    }

    // A rectangle given along and across the line's direction.
    void span(bool horizontal, int alongStart, int alongEnd, Band across) {
        if (horizontal) {
            add(alongStart, across.start, alongEnd - alongStart, across.end - across.start);
        } else {
            add(across.start, alongStart, across.end - across.start, alongEnd - alongStart);
        }
    }

    void add(int left, int top, int w, int h, std::uint8_t coverage = 255) {
        const int right = std::min(width, left + w);
        const int bottom = std::min(height, top + h);
        left = std::max(0, left);
        top = std::max(0, top);
        if (right > left && bottom > top) {
            out.push_back(ShapeRect{left, top, right - left, bottom - top, coverage});
        }
    }

    // The two arms along one direction (left and right, or up and down),
    // meeting the arms across it at the centre.
    void arms(bool horizontal, const int* weight) {
        const int nearArm = horizontal ? LEFT : UP;
        const int farArm = horizontal ? RIGHT : DOWN;
        const int beforeArm = horizontal ? UP : LEFT;
        const int afterArm = horizontal ? DOWN : RIGHT;
        const int along = horizontal ? width : height;
        const int across = horizontal ? height : width;
        const int centre = along / 2;

        // The crossing lines, placed along this direction.
        Band before[2], after[2];
        const int beforeCount = weight[beforeArm] ? bands(weight[beforeArm], along, before) : 0;
        const int afterCount = weight[afterArm] ? bands(weight[afterArm], along, after) : 0;
        const bool crossDouble = weight[beforeArm] == DOUBLE || weight[afterArm] == DOUBLE;

        for (int side = 0; side < 2; ++side) {
            const bool far = side == 1;
            const int arm = far ? farArm : nearArm;
            if (!weight[arm]) {
                continue;
            }
            Band line[2];
            const int lines = bands(weight[arm], across, line);
            for (int i = 0; i < lines; ++i) {
                int reach; // where the arm stops, short of its cell edge
                if (weight[arm] == DOUBLE) {
                    // Each of the two lines meets the nearest crossing line
                    // on its own side, or else turns the outer corner.
                    const Band* mine = i == 0 ? before : after;
                    const int mineCount = i == 0 ? beforeCount : afterCount;
                    const Band* other = i == 0 ? after : before;
                    const int otherCount = i == 0 ? afterCount : beforeCount;
                    if (mineCount) {
                        reach = far ? mine[mineCount - 1].start : mine[0].end;
                    } else if (otherCount) {
                        reach = far ? other[0].start : other[otherCount - 1].end;
                    } else {
                        reach = centre;
                    }
                } else if (beforeCount + afterCount == 0) {
                    reach = centre;
                } else if (crossDouble && weight[beforeArm] == DOUBLE &&
                           weight[afterArm] == DOUBLE && !weight[far ? nearArm : farArm]) {
                    // A single line ending on a double one touches its
                    // nearer line only.
                    reach = far ? before[1].start : before[0].end;
                } else {
                    int lo = centre, hi = centre;
                    for (int k = 0; k < beforeCount; ++k) {
                        lo = std::min(lo, before[k].start);
                        hi = std::max(hi, before[k].end);
                    }
                    for (int k = 0; k < afterCount; ++k) {
                        lo = std::min(lo, after[k].start);
                        hi = std::max(hi, after[k].end);
                    }
                    reach = far ? lo : hi;
                }
                if (far) {
                    span(horizontal, reach, along, line[i]);
                } else {
                    span(horizontal, 0, reach, line[i]);
                }
            }
        }
    }

    void dashes(const Dashes& d) {
        Band line[2];
        bands(d.weight, d.horizontal ? height : width, line);
        const int along = d.horizontal ? width : height;
        for (int i = 0; i < d.count; ++i) {
            const int start = i * along / d.count;
            const int length = (i + 1) * along / d.count - start;
            const int gap = length >= 2 ? length / 2 : 0;
            span(d.horizontal, start + gap / 2, start + gap / 2 + length - gap, line[0]);
        }
    }

    void blocks(char32_t c) {
        // Halves split where the eighths do, so that halves and quadrants
        // tile the cell exactly.
        const auto eighths = [](int n, int length) { return (n * length + 4) / 8; };
        const int midX = eighths(4, width);
        const int midY = height - eighths(4, height);
        if (c == 0x2580) {
            add(0, 0, width, midY);
        } else if (c >= 0x2581 && c <= 0x2588) {
            const int h = eighths(static_cast<int>(c - 0x2580), height);
            add(0, height - h, width, h);
        } else if (c >= 0x2589 && c <= 0x258F) {
            add(0, 0, eighths(static_cast<int>(0x2590 - c), width), height);
        } else if (c == 0x2590) {
            add(midX, 0, width - midX, height);
        } else if (c >= 0x2591 && c <= 0x2593) {
            add(0, 0, width, height, static_cast<std::uint8_t>(64 * (c - 0x2590)));
        } else if (c == 0x2594) {
            add(0, 0, width, eighths(1, height));
        } else if (c == 0x2595) {
            const int w = eighths(1, width);
            add(width - w, 0, w, height);
        } else {
            // The quadrants, U+2596 to U+259F: upper left, upper right,
            // lower left, lower right.
            static const unsigned char QUADRANTS[] = {0x4, 0x8, 0x1, 0xD, 0x9,
                                                      0x7, 0xB, 0x2, 0x6, 0xE};
            const unsigned char q = QUADRANTS[c - 0x2596];
            if (q & 0x1)
                add(0, 0, midX, midY);
            if (q & 0x2)
                add(midX, 0, width - midX, midY);
            if (q & 0x4)
                add(0, midY, midX, height - midY);
            if (q & 0x8)
                add(midX, midY, width - midX, height - midY);
        }
    }

private:
    static Band clip(int start, int end, int length) {
        return Band{std::min(start, length), std::min(end, length)};
    }

    int width;
    int height;
    int light;
    std::vector<ShapeRect>& out;
};

// Joins rectangles that line up into one: fewer quads and draw calls for
// the same pixels (a straight line is one rectangle, not two arms).
void mergeInLine(std::vector<ShapeRect>& rects) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !merged; ++j) {
                ShapeRect& a = rects[i];
                const ShapeRect& b = rects[j];
                if (a.coverage != b.coverage) {
                    continue;
                }
                if (a.top == b.top && a.height == b.height && a.left <= b.left + b.width &&
                    b.left <= a.left + a.width) {
                    const int right = std::max(a.left + a.width, b.left + b.width);
                    a.left = std::min(a.left, b.left);
                    a.width = right - a.left;
                    merged = true;
                } else if (a.left == b.left && a.width == b.width && a.top <= b.top + b.height &&
                           b.top <= a.top + a.height) {
                    const int bottom = std::max(a.top + a.height, b.top + b.height);
                    a.top = std::min(a.top, b.top);
                    a.height = bottom - a.top;
                    merged = true;
                }
                if (merged) {
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                }
            }
        }
    }
}

} // namespace

bool isShapeGlyph(char32_t codePoint) {
    return codePoint >= 0x2500 && codePoint <= 0x259F && (codePoint < 0x2571 || codePoint > 0x2573);
}

bool glyphShapes(char32_t codePoint, int cellWidth, int cellHeight, std::vector<ShapeRect>& out) {
    out.clear();
    if (!isShapeGlyph(codePoint)) {
        return false;
    }
    if (cellWidth <= 0 || cellHeight <= 0) {
        return true;
    }
    Geometry shape(cellWidth, cellHeight, out);
    if (codePoint >= 0x2580) {
        shape.blocks(codePoint);
        return true;
    }
    for (const Dashes& d : DASHES) {
        if (d.codePoint == codePoint) {
            shape.dashes(d);
            return true;
        }
    }
    // The arcs are drawn as the square corners they round, the half lines
    // and mixed lines as one arm or two.
    static const char* const ROUNDED[] = {"0011", "1001", "1100", "0110"};
    static const char* const HALVES[] = {"1000", "0100", "0010", "0001", "2000", "0200",
                                         "0020", "0002", "1020", "0102", "2010", "0201"};
    const char* digits;
    if (codePoint >= 0x2574) {
        digits = HALVES[codePoint - 0x2574];
    } else if (codePoint >= 0x256D) {
        digits = ROUNDED[codePoint - 0x256D];
    } else {
        digits = LINES[codePoint - 0x2500];
    }
    int weight[4];
    for (int i = 0; i < 4; ++i) {
        weight[i] = digits[i] - '0';
    }
    shape.arms(true, weight);
    shape.arms(false, weight);
    mergeInLine(out);
    return true;
}

void missingBoxEdges(int cellWidth, int cellHeight, float edges[4][4]) {
    const int across = std::max(1, cellWidth / 6);
    const int down = std::max(1, cellHeight / 5);
    const int thick = std::max(1, cellWidth / 10);
    const float l = static_cast<float>(across);
    const float r = static_cast<float>(cellWidth - across);
    const float t = static_cast<float>(down);
    const float b = static_cast<float>(cellHeight - down);
    const float w = static_cast<float>(thick);
    const float box[4][4] = {
        {l, t, r, t + w}, {l, b - w, r, b}, {l, t + w, l + w, b - w}, {r - w, t + w, r, b - w}};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            edges[i][k] = box[i][k];
        }
    }
}

} // namespace tq::platform
