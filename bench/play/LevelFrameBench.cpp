// A whole headless frame of a shipped level as the game runs it: start-up, the level loaded
// behind the loading screen, play started, then frames with the ninja walking.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/support/ShippedLevel.h"

using namespace vantora;

namespace {

// Walks the stick round in a slow circle so the ninja keeps moving (and hits walls now and then).
class CircleStick : public InputSource {
  public:
    int frame = 0;
    void ReadFrame(RawInputFrame& f) override {
        f = RawInputFrame{};
        f.screenWidth = 540;
        f.screenHeight = 960;
        f.padConnected = true;
        const float a = static_cast<float>(frame++) * 0.01f;
        f.padStick = {std::sin(a), std::cos(a)};
    }
};

void BM_LevelFrame(benchmark::State& state, const char* level) {
    bench::ShippedLevel run(level, std::make_unique<CircleStick>());
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    for (auto _ : state) run.Runtime().Frame();
    state.counters["objects"] = static_cast<double>(run.GetWorld().ObjectCount());
}
BENCHMARK_CAPTURE(BM_LevelFrame, tutorial_2, "levels/tutorial-2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, harbour_2, "levels/w1-2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, harbour_4, "levels/w1-4")->Unit(benchmark::kMicrosecond);
// The largest map: a ring of patrol corridors round a store, with moving gates.
BENCHMARK_CAPTURE(BM_LevelFrame, foundry_7, "levels/w2-7")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
