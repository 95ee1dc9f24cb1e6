// The toolkit against libtcod's own, on the same maps in the same run: field
// of view on a 1000 x 1000 map (30% walls) at radius 0 and 20 from the
// centre, and unlimited on a nearly open one (2% walls), A* corner to corner, a Dijkstra map of the
// whole map. Run with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true; at
// the end each pair's ratio of median times is printed (ours / libtcod's).
// Repeated field of view must allocate nothing: that benchmark fails if it
// does.

#include <benchmark/benchmark.h>
#include <libtcod.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Random.h"
#include "engine/toolkit/DijkstraMap.h"
#include "engine/toolkit/FieldOfView.h"
#include "engine/toolkit/PathFinder.h"

namespace {

using namespace tq;
using namespace tq::toolkit;

// A map has side * side = 1,000,000 cells, its centre at (500, 500) and its far corner at (999,
// 999).
constexpr int side = 1000;
// Both libraries are given this same cost for a diagonal step, so their searches weigh paths
// alike.
constexpr float diagonal = 1.41f;

// One random layout held in three forms, filled in the same pass so that they agree cell by cell:
// open for our field of view, cost for our path searches, tcod for all of libtcod's. Hand it out
// by reference, since a copy would share the tcod pointer.
struct Maps {
    Grid<bool> open;
    Grid<float> cost;
    TCOD_Map* tcod = nullptr;
    explicit Maps(int wallPercent) : open(side, side, true), cost(side, side, 1.0f) {
        Random random(2024);
        tcod = TCOD_map_new(side, side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // The centre and the corners used as ends stay open.
                const bool end = (x == side / 2 && y == side / 2) || (x < 2 && y < 2) ||
                                 (x >= side - 2 && y >= side - 2);
                // At 30 percent, draws of 0 to 29 make a wall and 30 to 99 leave the cell open.
                // The draw stands before the test of end so that every cell uses up one number;
                // the other way round, the kept cells would skip theirs and shift the layout after
                // them.
                const bool isOpen = random.nextInt(0, 99) >= wallPercent || end;
                open.at(x, y) = isOpen;
                // Walls cost 0 here and are not walkable in libtcod's map, so the two path
                // searches match only while the path finder takes 0 as blocked.
                cost.at(x, y) = isOpen ? 1.0f : 0.0f;
                // Transparent and walkable get the same value, which lets one libtcod map serve
                // both sight and path benchmarks.
                TCOD_map_set_properties(tcod, x, y, isOpen, isOpen);
            }
        }
    }
};

// 30% walls, where sight seldom reaches far; and 2% walls, where it does.
Maps& maps() {
    static Maps shared(30);
    return shared;
}
Maps& openMaps() {
    static Maps shared(2);
    return shared;
}
// The second benchmark argument picks the map, and anything but 2 gets the 30% one. A new
// percentage in TQ_FOV_ARGS therefore needs a case here too.
Maps& mapsFor(const benchmark::State& state) { return state.range(1) == 2 ? openMaps() : maps(); }

// Draws spots from the 30% map, the one the Dijkstra benchmarks run on, and draws again when a
// spot is a wall. Repeated spots are not filtered out.
const std::vector<Vector>& goals() {
    static const std::vector<Vector> spots = [] {
        std::vector<Vector> list;
        Random random(7);
        while (list.size() < 10) {
            const Vector spot(random.nextInt(0, side - 1), random.nextInt(0, side - 1));
            if (maps().open[spot]) {
                list.push_back(spot);
            }
        }
        return list;
    }();
    return spots;
}

void BM_FieldOfView_Ours(benchmark::State& state) {
    Maps& m = mapsFor(state);
    FieldOfView fov;
    Grid<bool> visible;
    const int radius = static_cast<int>(state.range(0));
    // An untimed first call lets fov and visible grow to the size they need, so the count taken
    // next covers repeated calls only.
    fov.compute(m.open, Vector(side / 2, side / 2), radius, true, visible);
    const long long before = bench::allocationCount();
    for (auto _ : state) {
        fov.compute(m.open, Vector(side / 2, side / 2), radius, true, visible);
        benchmark::DoNotOptimize(visible.data());
    }
    const long long allocations = bench::allocationCount() - before;
    // This is the total over all iterations, not a mean, so a single allocation in any of them
    // fails the benchmark.
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) {
        state.SkipWithError("a repeated field of view allocated");
    }
}

void tcodFov(benchmark::State& state, TCOD_fov_algorithm_t algorithm) {
    Maps& m = mapsFor(state);
    const int radius = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TCOD_map_compute_fov(m.tcod, side / 2, side / 2, radius, true, algorithm);
        // The result stays inside libtcod's map, with no pointer here to mark as used, so all
        // memory is treated as touched.
        benchmark::ClobberMemory();
    }
}
void BM_FieldOfView_Tcod(benchmark::State& state) { tcodFov(state, FOV_SYMMETRIC_SHADOWCAST); }
void BM_FieldOfViewRestrictive_Tcod(benchmark::State& state) { tcodFov(state, FOV_RESTRICTIVE); }
void BM_FieldOfViewBasic_Tcod(benchmark::State& state) { tcodFov(state, FOV_BASIC); }

void BM_AStar_Ours(benchmark::State& state) {
    Maps& m = maps();
    // The finder and the path outlive the loop, which keeps their construction out of the timing
    // and lets each search reuse them.
    PathFinder finder(Steps{true, diagonal});
    std::vector<Vector> path;
    for (auto _ : state) {
        if (finder.findPath(m.cost, Vector(0, 0), Vector(side - 1, side - 1), path) != 0) {
            state.SkipWithError("no path");
        }
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["steps"] = static_cast<double>(path.size());
    state.counters["cost"] = finder.getPathCost();
}

void BM_AStar_Tcod(benchmark::State& state) {
    TCOD_path_t path = TCOD_path_new_using_map(maps().tcod, diagonal);
    for (auto _ : state) {
        if (!TCOD_path_compute(path, 0, 0, side - 1, side - 1)) {
            state.SkipWithError("no path");
        }
        benchmark::ClobberMemory();
    }
    // The length must be read before the path is deleted. Our A* sets a counter of the same name,
    // so the two can be compared.
    state.counters["steps"] = TCOD_path_size(path);
    TCOD_path_delete(path);
}

void BM_Dijkstra_Ours(benchmark::State& state) {
    Maps& m = maps();
    DijkstraMap map(Steps{true, diagonal});
    // An argument of 1 means the centre alone, the root libtcod's benchmark uses; any other value
    // takes the whole list of goals.
    const std::vector<Vector> spots =
        state.range(0) == 1 ? std::vector<Vector>{Vector(side / 2, side / 2)} : goals();
    for (auto _ : state) {
        map.compute(m.cost, spots);
        benchmark::DoNotOptimize(map.getDistances().data().data());
    }
}

// libtcod's Dijkstra map takes one root only: the whole map from the centre.
void BM_Dijkstra_Tcod(benchmark::State& state) {
    TCOD_dijkstra_t map = TCOD_dijkstra_new(maps().tcod, diagonal);
    for (auto _ : state) {
        TCOD_dijkstra_compute(map, side / 2, side / 2);
        benchmark::ClobberMemory();
    }
    TCOD_dijkstra_delete(map);
}

// Arguments: the radius (0: unlimited), the percentage of walls.
#define TQ_FOV_ARGS ->Args({0, 30})->Args({20, 30})->Args({0, 2})->Unit(benchmark::kMicrosecond)
// The arguments become part of the run name: {20, 30} gives BM_FieldOfView_Ours/20/30, the key
// printRatios looks up. Change them together.
BENCHMARK(BM_FieldOfView_Ours) TQ_FOV_ARGS;
BENCHMARK(BM_FieldOfView_Tcod) TQ_FOV_ARGS;
BENCHMARK(BM_FieldOfViewRestrictive_Tcod) TQ_FOV_ARGS;
BENCHMARK(BM_FieldOfViewBasic_Tcod) TQ_FOV_ARGS;
BENCHMARK(BM_AStar_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AStar_Tcod)->Unit(benchmark::kMillisecond);
// 10: ten goals at once; 1: the centre alone, as libtcod's.
BENCHMARK(BM_Dijkstra_Ours)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dijkstra_Tcod)->Unit(benchmark::kMillisecond);

// Keeps the median of each benchmark, to print ours over libtcod's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions, single runs are passed over and the median aggregate is stored
            // under the plain run name. Without them there is no aggregate, so the only run stands
            // in for its median.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // These times are in each benchmark's own unit, so both sides of a pair must be
                // registered with the same one for the ratio to hold.
                medians[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            } else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
                medians[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        const std::pair<const char*, const char*> pairs[] = {
            {"BM_FieldOfView_Ours/0/30", "BM_FieldOfView_Tcod/0/30"},
            {"BM_FieldOfView_Ours/20/30", "BM_FieldOfView_Tcod/20/30"},
            {"BM_FieldOfView_Ours/0/2", "BM_FieldOfView_Tcod/0/2"},
            {"BM_AStar_Ours", "BM_AStar_Tcod"},
            {"BM_Dijkstra_Ours/10", "BM_Dijkstra_Tcod"},
            {"BM_Dijkstra_Ours/1", "BM_Dijkstra_Tcod"},
        };
        std::printf("\nMedian time, ours / libtcod's (wall clock, CPU):\n");
        for (const auto& [ours, theirs] : pairs) {
            const auto a = medians.find(ours), b = medians.find(theirs);
            // Pairs with a side that did not run, for instance because of a filter, are left out,
            // and so are zero times that would be divided by. As an example, 2 ms against 4 ms
            // prints 0.500x, so below 1 ours is faster.
            if (a != medians.end() && b != medians.end() && b->second.first > 0 &&
                b->second.second > 0) {
                std::printf("  %-26s %.3fx  %.3fx  (%s)\n", ours, a->second.first / b->second.first,
                            a->second.second / b->second.second, theirs);
            }
        }
    }

private:
    std::map<std::string, std::pair<double, double>> medians;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Built here, the maps and goals do not add their set-up to whichever benchmark would use them
    // first.
    maps();
    openMaps();
    goals();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
