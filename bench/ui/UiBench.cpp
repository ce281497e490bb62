// The interface's per-frame work: laying out and drawing a busy screen, advancing many tweens,
// and laying out a paragraph of rich text. Each reports heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/ui/Font.h"
#include "tests/support/BusyScreen.h"

#include "tests/support/CountingAllocator.h"

using namespace vantora;

namespace {

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] = benchmark::Counter(
        static_cast<double>(vantora::test::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

// Layout, hit boxes and draw list of a HUD with 12 changing counters, a 30-row list, a popup
// and `range(0)` world-space health bars.
void BM_UiBuildBusyScreen(benchmark::State& state) {
    TweenManager tweens;
    World world;
    UiSystem ui;
    test::BusyScreen screen(world, ui, static_cast<int>(state.range(0)));
    for (int i = 0; i < 10; ++i) {
        screen.Tick();
        ui.Build();
    }
    const long before = vantora::test::AllocationCount();
    for (auto _ : state) {
        screen.Tick();
        ui.Build();
        benchmark::DoNotOptimize(ui.DrawList().quads.data());
    }
    ReportAllocations(state, before);
    state.counters["quads"] = static_cast<double>(ui.DrawList().quads.size());
}
BENCHMARK(BM_UiBuildBusyScreen)->Arg(30)->Arg(200)->Unit(benchmark::kMicrosecond);

// One frame of `range(0)` running float tweens (a tenth of them in looping sequences).
void BM_TweenUpdate(benchmark::State& state) {
    TweenManager tweens;
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        auto t = Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 2.0f);
        t.SetEase(Ease::OutBounce);
        if (i % 10 != 0) {
            t.SetLoops(-1, LoopType::Yoyo);
        } else {
            Sequence s = Tweens::NewSequence();
            s.Append(t).AppendInterval(0.5f).AppendCallback([] {});
            s.SetLoops(-1);
        }
    }
    tweens.Update(0.016f, 0.016f);
    const long before = vantora::test::AllocationCount();
    for (auto _ : state) {
        tweens.Update(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(values.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_TweenUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Parsing and laying out a three-line rich-text paragraph (its glyphs already in the atlas).
void BM_RichTextLayout(benchmark::State& state) {
    if (!Font::Default()) {
        state.SkipWithError("DejaVu fonts are not installed");
        return;
    }
    RichText rich;
    TextLayout layout;
    TextSettings s;
    s.fontSize = 32;
    const char* markup =
        "<b>Contract complete!</b> You earned <color=#ffeb04>1,250</color> coins and a new skin. "
        "<size=24>Tap anywhere to continue to the next contract of this world.</size>";
    rich.Parse(markup);
    layout.Build(rich, s, 600, 300);
    const long before = vantora::test::AllocationCount();
    for (auto _ : state) {
        rich.Parse(markup);
        layout.Build(rich, s, 600, 300);
        benchmark::DoNotOptimize(layout.Glyphs().data());
    }
    ReportAllocations(state, before);
    state.counters["glyphs"] = static_cast<double>(layout.Glyphs().size());
    state.counters["lines"] = layout.LineCount();
}
BENCHMARK(BM_RichTextLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
