// What composing a whole 78 x 24 frame into pixels costs, with no window:
// the glyph bitmaps are made on the first frame and kept.
#include <benchmark/benchmark.h>

#include "engine/core/LogManager.h"
#include "engine/platform/CellGrid.h"
#include "engine/platform/pixels/Compositor.h"

namespace {

using tq::Rgb;
using tq::platform::CellGrid;

CellGrid frame(bool boxes) {
    CellGrid grid(78, 24);
    for (int row = 0; row < 24; ++row) {
        for (int column = 0; column < 78; ++column) {
            const int n = row * 78 + column;
            const char32_t ch = boxes ? static_cast<char32_t>(0x2500 + n % 0xA0)
                                      : static_cast<char32_t>(33 + n % 94);
            grid.draw(tq::Vector(static_cast<float>(column), static_cast<float>(row)), ch,
                      Rgb{255, static_cast<std::uint8_t>(column * 3), 60},
                      Rgb{0, static_cast<std::uint8_t>(row * 10), 90});
        }
    }
    grid.present();
    return grid;
}

void compose(benchmark::State& state, bool boxes) {
    const CellGrid grid = frame(boxes);
    const int scale = static_cast<int>(state.range(0));
    tq::platform::Compositor compositor;
    tq::platform::PixelImage image;
    const tq::platform::WindowGeometry geometry{1024, 768, 78, 24};
    const tq::platform::DisplaySettings settings{};
    compositor.compose(grid, true, geometry, scale, settings, image);
    for (auto _ : state) {
        compositor.compose(grid, true, geometry, scale, settings, image);
        benchmark::DoNotOptimize(image.bytes().data());
    }
}

void AsciiFrame(benchmark::State& state) { compose(state, false); }
void BoxDrawingFrame(benchmark::State& state) { compose(state, true); }

} // namespace

BENCHMARK(AsciiFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxDrawingFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    tq::LogManager::getInstance().startUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    tq::LogManager::getInstance().shutDown();
    return 0;
}
