// A frame of the scene runtime: objects with Update plus live routines, at a fixed step.
#include <benchmark/benchmark.h>

#include "engine/scene/World.h"

using namespace vantora;

namespace {
// Turns 90 degrees per second, which is 1.5 degrees per step at 1/60 s.
struct Spinner : Component {
    float angle = 0;
    void Update() override {
        angle += 90.0f * Time::DeltaTime();
        GetTransform().SetYaw(angle);
    }
};

struct Waiter : Component {
    int ticks = 0;
    // Never returns, so each Waiter keeps one routine alive for the whole run. It alternates a
    // timed wait of about three steps with a wait for the next frame, which exercises both kinds
    // of resumption.
    Routine Loop() {
        for (;;) {
            co_await Wait::Seconds(0.05f);
            ++ticks;
            co_await Wait::NextFrame();
        }
    }
    void Start() override { StartRoutine(Loop()); }
};

void BM_FrameObjectsAndRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world;
    for (int i = 0; i < n; ++i) {
        GameObject& g = world.CreateGameObject("o");
        g.AddComponent<Spinner>();
        g.AddComponent<Waiter>();
    }
    world.Step(1.0f / 60.0f);  // run the Starts
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.counters["routines"] = static_cast<double>(world.Routines().Count());
    // Counts one item per object and frame, so the reported rate is objects per second.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameObjectsAndRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CreateAndDestroy(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) world.CreateGameObject("tmp").AddComponent<Spinner>();
        // Clearing the scene and the Step after it are both timed, so an iteration covers the
        // objects' whole life.
        world.DestroySceneObjects();
        world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndDestroy)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
