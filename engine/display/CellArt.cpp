#include "engine/display/CellArt.h"

#include <cstddef>

#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"

namespace tq {

static_assert(CellArt::SIDE_MAX == GRID_CELLS_MAX, "art is at most the engine's grid");

CellArt::CellArt(int width, int height, int layerCount) {
    if (width < 1 || width > SIDE_MAX || height < 1 || height > SIDE_MAX || layerCount < 1 ||
        layerCount > LAYERS_MAX) {
        LogManager::getInstance().writeLog(
            "CellArt: %d x %d with %d layers is no art (sides 1 to %d, layers 1 to %d); it is "
            "left empty.",
            width, height, layerCount, SIDE_MAX, LAYERS_MAX);
        return;
    }
    this->width = width;
    this->height = height;
    layers.emplace_back(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int i = 1; i < layerCount; ++i) {
        addLayer();
    }
}

int CellArt::getWidth() const { return width; }

int CellArt::getHeight() const { return height; }

int CellArt::getLayerCount() const { return static_cast<int>(layers.size()); }

bool CellArt::isEmpty() const { return layers.empty(); }

int CellArt::addLayer() {
    if (layers.empty() || getLayerCount() >= LAYERS_MAX) {
        LogManager::getInstance().writeLog("CellArt: cannot add a layer to an art of %d layers "
                                           "(1 to %d).",
                                           getLayerCount(), LAYERS_MAX);
        return -1;
    }
    Cell clear;
    clear.transparent = true;
    layers.emplace_back(layers.front().size(), clear);
    return 0;
}

bool CellArt::holds(int layer, int x, int y) const {
    return layer >= 0 && layer < getLayerCount() && x >= 0 && x < width && y >= 0 && y < height;
}

std::size_t CellArt::index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
}

const CellArt::Cell& CellArt::at(int layer, int x, int y) const {
    return layers[static_cast<std::size_t>(layer)][index(x, y)];
}

int CellArt::getCell(int layer, int x, int y, Cell& cell) const {
    if (!holds(layer, x, y)) {
        LogManager::getInstance().writeLog("CellArt: no cell (%d, %d) in layer %d of a %d x %d "
                                           "art of %d layers.",
                                           x, y, layer, width, height, getLayerCount());
        return -1;
    }
    cell = at(layer, x, y);
    return 0;
}

int CellArt::setCell(int layer, int x, int y, const Cell& cell) {
    if (!holds(layer, x, y)) {
        LogManager::getInstance().writeLog("CellArt: no cell (%d, %d) in layer %d of a %d x %d "
                                           "art of %d layers.",
                                           x, y, layer, width, height, getLayerCount());
        return -1;
    }
    layers[static_cast<std::size_t>(layer)][index(x, y)] = cell;
    return 0;
}

int CellArt::draw(Vector topLeft) const {
    const DisplayManager& display = DisplayManager::getInstance();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The topmost layer that is not transparent here shows whole.
            for (int layer = getLayerCount() - 1; layer >= 0; --layer) {
                const Cell& cell = at(layer, x, y);
                if (cell.transparent) {
                    continue;
                }
                const Vector where(topLeft.x + static_cast<float>(x),
                                   topLeft.y + static_cast<float>(y));
                if (display.drawCh(where, cell.ch, cell.foreground, cell.background) != 0) {
                    return -1;
                }
                break;
            }
        }
    }
    return 0;
}

bool operator==(const CellArt::Cell& a, const CellArt::Cell& b) {
    return a.ch == b.ch && a.foreground == b.foreground && a.background == b.background &&
           a.transparent == b.transparent;
}

bool operator!=(const CellArt::Cell& a, const CellArt::Cell& b) { return !(a == b); }

} // namespace tq
