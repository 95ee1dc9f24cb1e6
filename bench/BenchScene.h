#pragma once

// What the whole-frame benchmarks share: a scratch working folder holding the
// build's font (the engine reads its font from, and writes its log to, the
// working directory), the 78 x 24 world, and the median of a run's figures.

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/types/Box.h"
#include "engine/world/WorldManager.h"

namespace bench {

// Moves into a scratch folder of that name holding the font; the folder left.
inline std::filesystem::path enterScratchFolder(const char* name, const char* fontFile) {
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path work = std::filesystem::temp_directory_path() / name;
    std::error_code ignored;
    std::filesystem::create_directories(work, ignored);
    std::filesystem::copy_file(fontFile, work / "tq-font.ttf",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    std::filesystem::current_path(work);
    return previous;
}

// The log and a world whose boundary and view are the 78 x 24 grid.
inline void startGridWorld() {
    tq::LogManager::getInstance().startUp();
    tq::WorldManager::getInstance().startUp();
    const tq::Box grid(tq::Vector(0.0f, 0.0f), 78.0f, 24.0f);
    tq::WorldManager::getInstance().setBoundary(grid);
    tq::WorldManager::getInstance().setView(grid);
}

// An 80 x 24 screen with every cell's character and colour moved on by one
// from the last call's.
inline void changingScreen() {
    static int frameNumber = 0;
    tq::DisplayManager& display = tq::DisplayManager::getInstance();
    ++frameNumber;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 80; ++x) {
            const char ch = static_cast<char>('!' + (x + y * 80 + frameNumber) % 94);
            display.drawCh(tq::Vector(static_cast<float>(x), static_cast<float>(y)), ch,
                           static_cast<tq::Color>(1 + (x + y + frameNumber) % 7));
        }
    }
}

inline double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace bench
