// Whole frames on a real window (run under Xvfb when there is no display):
// a screen full of characters and the game's play scene, each drawn through
// the per-character path and the batched path in alternation, with an empty
// frame as the floor; at scale 1 (1024 x 768) and at scale 2 (2048 x 1536). Times are wall-clock,
// since the drawing happens in the X server as much as here.

#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/AllocationCounter.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/Sprite.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"

namespace {

using namespace tq;

bool windowReady = false;
int windowScale = 1;

// Opens the window anew at the scale, unless it is open at it already.
bool useScale(int scale) {
    if (scale == windowScale) {
        return windowReady;
    }
    DisplayManager& display = DisplayManager::getInstance();
    display.shutDown();
    display.setScale(scale);
    windowScale = scale;
    windowReady = display.startUp() == 0 && display.getWidthInPixels() == 1024 * scale;
    return windowReady;
}

// 80 x 24 characters, every cell of the window and a column beyond.
void fullScreen() {
    DisplayManager& display = DisplayManager::getInstance();
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 80; ++x) {
            const char ch = static_cast<char>('!' + (x + y * 80) % 94);
            display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)), ch,
                           static_cast<Color>(1 + (x + y) % 7));
        }
    }
}

void drawSprite(const char* label, Vector where) {
    if (Sprite* sprite = ResourceManager::getInstance().getSprite(label)) {
        sprite->getFrame(0).draw(where, sprite->getColor());
    }
}

// What the game draws while fishing: the background, three fish, a lure in
// the water, the cast bar and the reticle.
void playScene() {
    drawSprite("background", Vector(40, 12));
    drawSprite("lure", Vector(33, 13));
    drawSprite("shadow", Vector(12, 9));
    drawSprite("shadow", Vector(31, 13));
    drawSprite("shadow", Vector(55, 17));
    drawSprite("castbar", Vector(7.6923f, 20));
    DisplayManager::getInstance().drawCh(Vector(7.6923f, 22), '+', RED);
}

double timeFrame(bool batched, void (*scene)(), long long* allocationsOut) {
    DisplayManager& display = DisplayManager::getInstance();
    display.setBatching(batched);
    const long long before = bench::allocationCount();
    const auto start = std::chrono::steady_clock::now();
    if (scene != nullptr) {
        scene();
    }
    display.swapBuffers();
    const auto end = std::chrono::steady_clock::now();
    if (allocationsOut != nullptr) {
        *allocationsOut += bench::allocationCount() - before;
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Each iteration draws the scene through the per-character path, then
// through the batched path, then an empty frame, so all three see the same
// machine load. The iteration time is the sum; the counters split it.
void CompareScene(benchmark::State& state, void (*scene)(), int scale) {
    if (!useScale(scale)) {
        state.SkipWithError("no window at this scale");
        return;
    }
    // Warm up: glyph pages and vertex storage reach their final size.
    for (int i = 0; i < 3; ++i) {
        timeFrame(false, scene, nullptr);
        timeFrame(true, scene, nullptr);
    }
    double perCharacter = 0.0;
    double batched = 0.0;
    double empty = 0.0;
    long long batchedAllocations = 0;
    long long emptyAllocations = 0;
    for (auto _ : state) {
        const double a = timeFrame(false, scene, nullptr);
        const double b = timeFrame(true, scene, &batchedAllocations);
        const double c = timeFrame(true, nullptr, &emptyAllocations);
        perCharacter += a;
        batched += b;
        empty += c;
        state.SetIterationTime((a + b + c) / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["per_char_ms"] = perCharacter / n;
    state.counters["batched_ms"] = batched / n;
    state.counters["empty_ms"] = empty / n;
    state.counters["ratio"] = batched / perCharacter;
    // The driver's buffer swap allocates on its own; the difference is ours.
    state.counters["batched_allocs"] = static_cast<double>(batchedAllocations) / n;
    state.counters["empty_allocs"] = static_cast<double>(emptyAllocations) / n;
    DisplayManager::getInstance().setBatching(true);
}

void FullScreenFrame(benchmark::State& state) { CompareScene(state, fullScreen, 1); }
BENCHMARK(FullScreenFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

void PlaySceneFrame(benchmark::State& state) { CompareScene(state, playScene, 1); }
BENCHMARK(PlaySceneFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

// The same at scale 2: four times the pixels, twice the glyph size.
void FullScreenFrameScale2(benchmark::State& state) { CompareScene(state, fullScreen, 2); }
BENCHMARK(FullScreenFrameScale2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

void PlaySceneFrameScale2(benchmark::State& state) { CompareScene(state, playScene, 2); }
BENCHMARK(PlaySceneFrameScale2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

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
    ResourceManager::getInstance().startUp();
    for (const char* label : {"background", "shadow", "castbar", "lure"}) {
        ResourceManager::getInstance().loadSprite(
            std::string(TQ_ASSETS_DIR) + "/sprites/lw-spr-" + label + ".txt", label);
    }
    if (!windowReady) {
        std::fprintf(stderr, "frame_bench: no window (display or font missing), see %s\n",
                     (work / "tesselink.log").c_str());
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ResourceManager::getInstance().shutDown();
    DisplayManager::getInstance().shutDown();
    WorldManager::getInstance().shutDown();
    LogManager::getInstance().shutDown();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(work, ignored);
    return windowReady ? 0 : 1;
}
