// Whole frames on a real window (run under Xvfb when there is no display):
// a screen full of characters, the same screen in box-drawing and shade
// glyphs, and the game's play scene, each drawn through the per-character
// path and the batched path in alternation, with an empty frame as the
// floor; at scale 1 (1024 x 768) and at scale 2 (2048 x 1536). Then six
// workloads with damage tracking on and off in alternation, with the empty
// frame both ways: an unchanging full screen (in characters and in
// box-drawing glyphs), a full screen whose every cell changes every frame
// (the same two ways), the play scene with fish swimming, and the title;
// each as a ratio to the empty frame, the median of five alternations. Then
// a share of the cells changing each frame, tracked with no threshold
// against drawn whole: where tracking stops paying. The full screen is drawn
// through a CP437 tile sheet of 13 x 32 tiles too, on each of those paths,
// as a ratio to the same frame drawn with the font ("per_ascii"). Times are
// wall-clock, since the drawing happens in the X server as much as here.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchScene.h"
#include "engine/core/LogManager.h"
#include "engine/display/DisplayManager.h"
#include "engine/display/Sprite.h"
#include "engine/platform/DisplayBackend.h"
#include "engine/platform/sfml/SfmlSeam.h"
#include "engine/platform/window/WindowTestAccess.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/WorldManager.h"

namespace {

using namespace tq;

bool windowReady = false;
int windowScale = 1;
bool windowSheet = false;

constexpr const char* SHEET_FILE = "bench-sheet.png";

// A CP437 sheet of 16 x 16 tiles of the default cell's 13 x 32 pixels,
// white on transparent, each tile a pattern of its own where a font sheet
// has its glyph: clear of the tile's edges, as a glyph is of its cell.
bool writeSheet() {
    const unsigned width = 16 * 13;
    const unsigned height = 16 * 32;
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4, 0);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            const unsigned tile = (y / 32) * 16 + x / 13;
            const unsigned tx = x % 13;
            const unsigned ty = y % 32;
            const bool glyphBox = tx >= 2 && tx < 11 && ty >= 8 && ty < 26;
            if (glyphBox && (tx * 3 + ty * 5 + tile) % 4 == 0) {
                std::fill_n(&rgba[(std::size_t{y} * width + x) * 4], 4, std::uint8_t{255});
            }
        }
    }
    sf::Image image;
    platform::imageFromPixels(image, width, height, rgba.data());
    return image.saveToFile(SHEET_FILE);
}

// Opens the window anew at the scale, with or without the tile sheet,
// unless it is open so already.
bool useWindow(int scale, bool sheet) {
    if (scale == windowScale && sheet == windowSheet) {
        return windowReady;
    }
    DisplayManager& display = DisplayManager::getInstance();
    display.shutDown();
    display.setScale(scale);
    windowScale = scale;
    windowSheet = sheet;
    const bool chosen =
        sheet ? display.setTileset(SHEET_FILE, 16, 16) == 0 : display.setTileset("", 0, 0) == 0;
    windowReady = chosen && display.startUp() == 0 && display.getWidthInPixels() == 1024 * scale;
    return windowReady;
}

bool useScale(int scale) { return useWindow(scale, false); }

// Each font benchmark's figures, for the same frame through the sheet.
std::map<std::string, double> asciiFigures;

// Records the font frame's figure, or gives the sheet frame's ratio to it.
void compareWithAscii(benchmark::State& state, const std::string& name, const char* counter,
                      double value, bool sheet) {
    const std::string key = name + "/" + counter;
    if (!sheet) {
        asciiFigures[key] = value;
        return;
    }
    const auto found = asciiFigures.find(key);
    if (found != asciiFigures.end() && found->second > 0.0) {
        state.counters[std::string(counter) + "_per_ascii"] = value / found->second;
    }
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

// The same frame in box-drawing lines, blocks and shades, which the window
// draws from their geometry rather than from the font; every cell moved on
// by `shift`.
void boxDrawingCells(int shift) {
    static const std::u32string GLYPHS = U"─│┌┐└┘├┤┬┴┼═║╔╗╚╝╠╣╦╩╬━┃┏┓┗┛┣┫┳┻╋░▒▓█▀▄▌▐▖▗▘▝╭╮╯╰┄┆";
    const int n = static_cast<int>(GLYPHS.size());
    DisplayManager& display = DisplayManager::getInstance();
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 80; ++x) {
            display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)),
                           GLYPHS[static_cast<std::size_t>((x + y * 80 + shift) % n)],
                           static_cast<Color>(1 + (x + y + shift) % 7));
        }
    }
}

void boxDrawingScreen() { boxDrawingCells(0); }

// As bench::changingScreen, in box-drawing glyphs.
void changingBoxDrawingScreen() {
    static int shift = 0;
    boxDrawingCells(++shift);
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

int frameNumber = 0;

// The play scene as it plays: three fish swim a quarter cell a frame, the
// reticle follows the pointer and the lure waits in the water.
void swimmingPlayScene() {
    ++frameNumber;
    const float t = static_cast<float>(frameNumber % 120);
    drawSprite("background", Vector(40, 12));
    drawSprite("lure", Vector(33, 13));
    drawSprite("shadow", Vector(8 + 0.25f * t, 9));
    drawSprite("shadow", Vector(60 - 0.25f * t, 13));
    drawSprite("shadow", Vector(20 + 0.125f * t, 17));
    drawSprite("castbar", Vector(7.6923f, 20));
    DisplayManager::getInstance().drawCh(Vector(20 + 0.1538f * t, 22), '+', RED);
}

void titleScene() { drawSprite("gamestart", Vector(39, 12)); }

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
void CompareScene(benchmark::State& state, void (*scene)(), int scale, bool sheet = false,
                  const std::string& name = "") {
    if (!useWindow(scale, sheet)) {
        state.SkipWithError("no window at this scale");
        return;
    }
    // Every frame drawn whole with quads, as these paths were before frames
    // were kept or composed.
    DisplayManager::getInstance().setDamageTracking(false);
    DisplayManager::getInstance().setComposited(false);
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
    if (!name.empty()) {
        compareWithAscii(state, name, "per_char_ms", perCharacter / n, sheet);
        compareWithAscii(state, name, "batched_ms", batched / n, sheet);
    }
    DisplayManager::getInstance().setBatching(true);
    DisplayManager::getInstance().setDamageTracking(true);
    DisplayManager::getInstance().setComposited(false);
}

// A run of frames with damage tracking on or off, drawn with quads or (with
// `composed`) composed on the CPU, the first left untimed (switching drops
// the kept picture); the mean frame time, and the mean share of the grid
// redrawn.
double timeRun(bool tracked, void (*scene)(), int frames, double* shareOut, bool composed = false) {
    DisplayManager& display = DisplayManager::getInstance();
    display.setBatching(true);
    display.setDamageTracking(tracked);
    display.setComposited(composed);
    timeFrame(true, scene, nullptr);
    const platform::FrameStats before = display.getBackend()->getFrameStats();
    double total = 0.0;
    for (int i = 0; i < frames; ++i) {
        total += timeFrame(true, scene, nullptr);
    }
    const platform::FrameStats after = display.getBackend()->getFrameStats();
    if (shareOut != nullptr && after.frames > before.frames) {
        *shareOut +=
            (after.shareSum - before.shareSum) / static_cast<double>(after.frames - before.frames);
    }
    return total / frames;
}

// Each iteration (an alternation): runs of the scene with tracking on and
// off, composed (the default), and of the empty frame both ways and
// composed, so all see the same machine load. The empty frame the ratios
// divide by is the one drawn whole with quads: a clear and a swap. The
// counters are medians over the alternations.
void TrackScene(benchmark::State& state, void (*scene)(), bool sheet = false,
                const std::string& name = "") {
    if (!useWindow(1, sheet)) {
        state.SkipWithError("no window");
        return;
    }
    constexpr int RUN = 20;
    std::vector<double> on;
    std::vector<double> off;
    std::vector<double> emptyOff;
    std::vector<double> trackedPerEmpty;
    std::vector<double> wholePerEmpty;
    std::vector<double> trackedPerWhole;
    std::vector<double> composed;
    std::vector<double> composedEmpty;
    std::vector<double> composedPerEmpty;
    double share = 0.0;
    double composedShare = 0.0;
    for (auto _ : state) {
        const double a = timeRun(true, scene, RUN, &share);
        const double b = timeRun(false, scene, RUN, nullptr);
        const double c = timeRun(true, nullptr, RUN, nullptr);
        const double d = timeRun(false, nullptr, RUN, nullptr);
        const double e = timeRun(true, scene, RUN, &composedShare, true);
        const double f = timeRun(true, nullptr, RUN, nullptr, true);
        on.push_back(a);
        off.push_back(b);
        emptyOff.push_back(d);
        trackedPerEmpty.push_back(a / d);
        wholePerEmpty.push_back(b / d);
        trackedPerWhole.push_back(a / b);
        composed.push_back(e);
        composedEmpty.push_back(f);
        composedPerEmpty.push_back(e / d);
        state.SetIterationTime((a + b + c + d + e + f) / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tracked_ms"] = bench::median(on);
    state.counters["whole_ms"] = bench::median(off);
    state.counters["empty_ms"] = bench::median(emptyOff);
    state.counters["tracked_per_empty"] = bench::median(trackedPerEmpty);
    state.counters["whole_per_empty"] = bench::median(wholePerEmpty);
    state.counters["tracked_per_whole"] = bench::median(trackedPerWhole);
    state.counters["redrawn_share"] = share / n;
    state.counters["composed_ms"] = bench::median(composed);
    state.counters["composed_empty_ms"] = bench::median(composedEmpty);
    state.counters["composed_per_empty"] = bench::median(composedPerEmpty);
    state.counters["composed_share"] = composedShare / n;
    if (!name.empty()) {
        compareWithAscii(state, name, "tracked_ms", bench::median(on), sheet);
        compareWithAscii(state, name, "whole_ms", bench::median(off), sheet);
    }
    DisplayManager::getInstance().setDamageTracking(true);
    DisplayManager::getInstance().setComposited(false);
}

int changingPercent = 0;

// The full screen with about `changingPercent` of its cells, spread over
// it, changing every frame.
void partlyChangingScreen() {
    DisplayManager& display = DisplayManager::getInstance();
    ++frameNumber;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool changing = (x * 37 + y * 61) % 100 < changingPercent;
            const int shift = changing ? frameNumber : 0;
            const char ch = static_cast<char>('!' + (x + y * 80 + shift) % 94);
            display.drawCh(Vector(static_cast<float>(x), static_cast<float>(y)), ch,
                           static_cast<Color>(1 + (x + y + shift) % 7));
        }
    }
}

// Tracked frames against frames drawn whole as the share of cells changing
// grows: with no threshold (threshold:0), the share where the ratio passes
// 1 is where the tracked path should draw whole instead; with the
// backend's threshold (threshold:1), tracked frames should cost no more.
void ChangingShare(benchmark::State& state) {
    if (!useScale(1)) {
        state.SkipWithError("no window");
        return;
    }
    changingPercent = static_cast<int>(state.range(0));
    platform::WindowBackend* backend = platform::WindowTestAccess::backend();
    if (backend == nullptr) {
        state.SkipWithError("no window backend");
        return;
    }
    // The backend's own threshold, for the last runs of the sweep.
    const double wholeShare = platform::WindowTestAccess::wholeShare(*backend);
    platform::WindowTestAccess::setWholeShare(*backend, state.range(1) != 0 ? wholeShare : 1.0);
    constexpr int RUN = 20;
    std::vector<double> ratio;
    double share = 0.0;
    for (auto _ : state) {
        const double a = timeRun(true, partlyChangingScreen, RUN, &share);
        const double b = timeRun(false, partlyChangingScreen, RUN, nullptr);
        ratio.push_back(a / b);
        state.SetIterationTime((a + b) / 1000.0);
    }
    state.counters["tracked_per_whole"] = bench::median(ratio);
    state.counters["redrawn_share"] = share / static_cast<double>(state.iterations());
    platform::WindowTestAccess::setWholeShare(*backend, wholeShare);
    DisplayManager::getInstance().setDamageTracking(true);
    DisplayManager::getInstance().setComposited(false);
}
BENCHMARK(ChangingShare)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->ArgNames({"percent", "threshold"})
    ->ArgsProduct({{2, 5, 10, 25, 50}, {0, 1}});

void UnchangingFullScreen(benchmark::State& state) {
    TrackScene(state, fullScreen, false, "unchanging");
}
BENCHMARK(UnchangingFullScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void UnchangingFullScreenTiles(benchmark::State& state) {
    TrackScene(state, fullScreen, true, "unchanging");
}
BENCHMARK(UnchangingFullScreenTiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void EveryCellChanging(benchmark::State& state) {
    TrackScene(state, bench::changingScreen, false, "changing");
}
BENCHMARK(EveryCellChanging)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void EveryCellChangingTiles(benchmark::State& state) {
    TrackScene(state, bench::changingScreen, true, "changing");
}
BENCHMARK(EveryCellChangingTiles)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void UnchangingBoxDrawingScreen(benchmark::State& state) { TrackScene(state, boxDrawingScreen); }
BENCHMARK(UnchangingBoxDrawingScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void EveryBoxDrawingCellChanging(benchmark::State& state) {
    TrackScene(state, changingBoxDrawingScreen);
}
BENCHMARK(EveryBoxDrawingCellChanging)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void PlaySceneSwimming(benchmark::State& state) { TrackScene(state, swimmingPlayScene); }
BENCHMARK(PlaySceneSwimming)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void TitleScreen(benchmark::State& state) { TrackScene(state, titleScene); }
BENCHMARK(TitleScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void FullScreenFrame(benchmark::State& state) { CompareScene(state, fullScreen, 1, false, "full"); }
BENCHMARK(FullScreenFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

void FullScreenTileFrame(benchmark::State& state) {
    CompareScene(state, fullScreen, 1, true, "full");
}
BENCHMARK(FullScreenTileFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

void BoxDrawingFrame(benchmark::State& state) { CompareScene(state, boxDrawingScreen, 1); }
BENCHMARK(BoxDrawingFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

void PlaySceneFrame(benchmark::State& state) { CompareScene(state, playScene, 1); }
BENCHMARK(PlaySceneFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

// The same at scale 2: four times the pixels, twice the glyph size.
void FullScreenFrameScale2(benchmark::State& state) {
    CompareScene(state, fullScreen, 2, false, "full2");
}
BENCHMARK(FullScreenFrameScale2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

void FullScreenTileFrameScale2(benchmark::State& state) {
    CompareScene(state, fullScreen, 2, true, "full2");
}
BENCHMARK(FullScreenTileFrameScale2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);

void BoxDrawingFrameScale2(benchmark::State& state) { CompareScene(state, boxDrawingScreen, 2); }
BENCHMARK(BoxDrawingFrameScale2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

void PlaySceneFrameScale2(benchmark::State& state) { CompareScene(state, playScene, 2); }
BENCHMARK(PlaySceneFrameScale2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::filesystem::path previous =
        bench::enterScratchFolder("tesselink-frame-bench", TQ_FONT_FILE);
    const std::filesystem::path work = std::filesystem::current_path();
    bench::startGridWorld();
    if (!writeSheet()) {
        std::fprintf(stderr, "frame_bench: cannot write the tile sheet\n");
    }
    windowReady = DisplayManager::getInstance().startUp() == 0;
    ResourceManager::getInstance().startUp();
    for (const char* label : {"background", "shadow", "castbar", "lure", "gamestart"}) {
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
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return windowReady ? 0 : 1;
}
