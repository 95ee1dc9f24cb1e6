// One frame's world update and draw with 1000 objects, half of them moving.
// Counts heap allocations made inside update() and draw(): there must be none.
// And marking a full world for deletion, as a change of scene does, with
// every object marked a second time by someone else in the same frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/LogManager.h"
#include "engine/display/Frame.h"
#include "engine/display/Sprite.h"
#include "engine/world/Object.h"
#include "engine/world/WorldManager.h"

namespace {

using namespace tq;

// Objects scattered over a 78 x 24 world; movers drift and wrap around so the
// scene stays the same from frame to frame.
class Drifter : public Object {
public:
    Drifter(Vector where, Vector velocity, Sprite* sprite) {
        setPosition(where);
        setVelocity(velocity);
        setSolidness(PASSABLE);
        getAnimation().setSprite(sprite);
        setBox(Box(Vector(-0.5f, -0.5f), 1.0f, 1.0f));
        setAltitude(getId() % 5);
    }
    int eventHandler(const Event*) override {
        Vector p = getPosition();
        if (p.x > 76.0f) {
            p.x = 1.0f;
            setPosition(p);
        }
        return 1;
    }
};

void BM_WorldFrame(benchmark::State& state) {
    LogManager::getInstance().startUp();
    WorldManager& world = WorldManager::getInstance();
    world.startUp();
    const Box area(Vector(0.0f, 0.0f), 78.0f, 24.0f);
    world.setBoundary(area);
    world.setView(area);

    Sprite sprite(1);
    sprite.setWidth(1);
    sprite.setHeight(1);
    sprite.setSlowdown(1);
    sprite.addFrame(Frame(1, 1, "o"));

    std::vector<Object*> objects;
    for (int i = 0; i < 1000; ++i) {
        const Vector where(static_cast<float>((i * 7) % 76 + 1),
                           static_cast<float>((i * 13) % 22 + 1));
        const Vector velocity = i % 2 == 0 ? Vector(0.25f, 0.0f) : Vector(0.0f, 0.0f);
        objects.push_back(new Drifter(where, velocity, &sprite));
    }
    // Collisions log a line each; keep the file out of the measurement.
    LogManager::getInstance().shutDown();

    long long allocationsInFrame = 0;
    for (auto _ : state) {
        const long long before = bench::allocationCount();
        world.update();
        world.draw();
        allocationsInFrame += bench::allocationCount() - before;
        // Bring movers back so every frame has the same work.
        state.PauseTiming();
        for (Object* o : objects) {
            o->eventHandler(nullptr);
        }
        state.ResumeTiming();
    }
    state.counters["objects"] = 1000;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocationsInFrame) / static_cast<double>(state.iterations()));
    world.shutDown();
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMillisecond);

void BM_MarkWholeWorld(benchmark::State& state) {
    LogManager::getInstance().startUp();
    WorldManager& world = WorldManager::getInstance();
    world.startUp();
    LogManager::getInstance().shutDown();
    std::vector<Object*> objects;
    for (auto _ : state) {
        state.PauseTiming();
        objects.clear();
        for (int i = 0; i < MAX_OBJECTS; ++i) {
            objects.push_back(new Object);
        }
        state.ResumeTiming();
        for (int pass = 0; pass < 2; ++pass) {
            for (Object* o : objects) {
                benchmark::DoNotOptimize(world.markForDelete(o));
            }
        }
        state.PauseTiming();
        world.update();
        state.ResumeTiming();
    }
    state.counters["marks"] = 2 * MAX_OBJECTS;
    world.shutDown();
}
BENCHMARK(BM_MarkWholeWorld)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
