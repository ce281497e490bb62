// Frames per second of the busiest shipped level as the game draws it, in a window on Mesa's
// software renderer under a private Xvfb: the real start-up, the level started, the ninja
// walking a slow circle; at the game's own 540x960 and at a phone's full 1080x1920.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/support/ShippedLevel.h"
#include "engine/render/Window.h"
#include "tests/support/Xvfb.h"

using namespace vantora;

namespace {

// Turns the stick round a slow circle so the ninja keeps walking.
class CircleStick : public InputSource {
  public:
    int frame = 0;
    int width = 540, height = 960;
    void ReadFrame(RawInputFrame& f) override {
        f = RawInputFrame{};
        f.screenWidth = width;
        f.screenHeight = height;
        f.padConnected = true;
        const float a = static_cast<float>(frame++) * 0.01f;
        f.padStick = {std::sin(a), std::cos(a)};
    }
};

void BM_DrawLevel(benchmark::State& state, const std::string& level, int width, int height) {
    testing_support::XvfbSession xvfb(width + 100, height + 100);
    if (!xvfb.Ok()) {
        state.SkipWithError(("no Xvfb: " + xvfb.Error()).c_str());
        return;
    }
    auto input = std::make_unique<CircleStick>();
    input->width = width, input->height = height;
    bench::ShippedLevel run(level, std::move(input), false);
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    Window* window = run.Runtime().GetWindow();
    window->SetLogicalSize(width, height);
    for (int i = 0; i < 30; ++i) run.Runtime().Frame();  // the new size reaches the drawing
    for (auto _ : state) run.Runtime().Frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

const bool registered = [] {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        const std::string name = "BM_DrawLevel/w1-4/" + std::to_string(w) + "x" + std::to_string(h);
        benchmark::RegisterBenchmark(name.c_str(),
                                     [w, h](benchmark::State& s) { BM_DrawLevel(s, "levels/w1-4", w, h); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
    }
    // The largest map at the game's own size: more floor and walls in view than the busiest level.
    benchmark::RegisterBenchmark("BM_DrawLevel/w2-7/540x960",
                                 [](benchmark::State& s) { BM_DrawLevel(s, "levels/w2-7", 540, 960); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(3.0);
    return true;
}();

}  // namespace
