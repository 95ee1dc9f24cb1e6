// Whole frames on a real window (run under Xvfb when there is no display):
// a screen full of characters drawn one by one, and an empty frame. Times
// are wall-clock, since the drawing happens in the X server as much as here.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/world/WorldManager.h"

namespace {

using namespace tq;

bool windowReady = false;

void FullScreenFrame(benchmark::State& state) {
    if (!windowReady) {
        state.SkipWithError("no window");
        return;
    }
    DisplayManager& display = DisplayManager::getInstance();
    for (auto _ : state) {
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 80; ++x) {
                const char ch = static_cast<char>('!' + (x + y * 80) % 94);
                display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)), ch,
                               static_cast<Color>(1 + (x + y) % 7));
            }
        }
        display.swapBuffers();
    }
    state.counters["chars/frame"] = 80 * 24;
}
BENCHMARK(FullScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void EmptyFrame(benchmark::State& state) {
    if (!windowReady) {
        state.SkipWithError("no window");
        return;
    }
    DisplayManager& display = DisplayManager::getInstance();
    for (auto _ : state) {
        display.swapBuffers();
    }
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The engine reads its font from, and writes its log to, the working
    // directory: use a scratch one holding the build's font.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / "tesselink-frame-bench";
    std::error_code ignored;
    std::filesystem::create_directories(work, ignored);
    std::filesystem::copy_file(TQ_FONT_FILE, work / "tq-font.ttf",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    std::filesystem::current_path(work);

    LogManager::getInstance().startUp();
    WorldManager::getInstance().startUp();
    const Box grid(Vector(0.0f, 0.0f), 78.0f, 24.0f);
    WorldManager::getInstance().setBoundary(grid);
    WorldManager::getInstance().setView(grid);
    windowReady = DisplayManager::getInstance().startUp() == 0;
    if (!windowReady) {
        std::fprintf(stderr, "frame_bench: no window (display or font missing), see %s\n",
                     (work / "tesselink.log").c_str());
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    DisplayManager::getInstance().shutDown();
    WorldManager::getInstance().shutDown();
    LogManager::getInstance().shutDown();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(work, ignored);
    return windowReady ? 0 : 1;
}
