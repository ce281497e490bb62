// Loading a shipped level again over itself while the game runs, as a retry does: the old scene
// goes, the level's objects are placed and woken (guards, the ninja, doors, props and pick-ups
// looking up their sounds, templates and models). Only the load is timed; the frame that removes
// the old objects is not.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/ShippedLevel.h"
#include "engine/assets/AssetSystem.h"

using namespace vantora;

namespace {

void BM_ReloadLevel(benchmark::State& state, const std::string& level) {
    bench::ShippedLevel run(level);
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    World& world = run.GetWorld();
    AssetSystem* assets = AssetSystem::Instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(assets->Database().LoadScene(level, world));
        state.PauseTiming();
        run.Runtime().Frame();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
}

// A harbour and a mansion level with several guards each.
BENCHMARK_CAPTURE(BM_ReloadLevel, w1_12, std::string("levels/w1-12"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReloadLevel, w3_7, std::string("levels/w3-7"))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
