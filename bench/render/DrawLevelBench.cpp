// Frames per second of the busiest shipped level as the game draws it, in a window on Mesa's
// software renderer under a private Xvfb: the real start-up, the level started, the ninja
// walking a slow circle; at the game's own 540x960 and at a phone's full 1080x1920.
//
// VANTORA_DRAW_LEVELS=all registers every shipped level at both sizes instead (to find the
// busiest again after the levels change). VANTORA_BENCH_PNG=DIR writes DIR/<level>-<size>.png,
// a picture of the level as it opens, for comparing looks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "bench/support/ShippedLevel.h"
#include "engine/app/App.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "game/bot/BotRandom.h"
#include "game/bot/BotScreens.h"
#include "tests/support/Xvfb.h"

using namespace vantora;

namespace {

// A screen over play that waits for a tap (a skin announcer, an item offer).
bool ScreenWaits(World& world) {
    const game::LevelController* level = game::GameContext::Of(world).level;
    return level && (level->isInSkinAnnouncer || level->inItemScreen);
}

// Taps through a screen that waits, as a player would (the automatic player's choice of
// button); otherwise turns the stick round a slow circle so the ninja keeps walking. It stands
// in for the window's own input once play has begun, and keeps the window's events flowing.
class PlayInput : public InputSource {
  public:
    PlayInput(World& world, Window& window, int width, int height)
        : world_(world), window_(window), width_(width), height_(height) {}
    void ReadFrame(RawInputFrame& f) override {
        window_.PumpEvents();
        f = RawInputFrame{};
        f.screenWidth = width_;
        f.screenHeight = height_;
        f.padConnected = true;
        if (std::exchange(releasing_, false)) return;  // the finger of last frame's tap lifts
        Vector2 at{0};
        if (ScreenWaits(world_)) {
            if (screens_.ChooseTap(world_, random_, {float(width_), float(height_)}, at)) {
                f.AddContact(1, at);
                releasing_ = true;
            }
            return;
        }
        const float a = static_cast<float>(frame_++) * 0.01f;
        f.padStick = {std::sin(a), std::cos(a)};
    }

  private:
    World& world_;
    Window& window_;
    int width_, height_;
    game::BotScreens screens_;
    game::BotRandom random_;
    bool releasing_ = false;
    int frame_ = 0;
};

// CPU time of every thread of this process so far.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_DrawLevel(benchmark::State& state, const std::string& level, int width, int height) {
    testing_support::XvfbSession xvfb(width + 100, height + 100);
    if (!xvfb.Ok()) {
        state.SkipWithError(("no Xvfb: " + xvfb.Error()).c_str());
        return;
    }
    bench::ShippedLevel run(level, nullptr, false);
    if (!run.Error().empty()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    // The game sleeps to hold its 60 fps target; measured here is what a frame costs.
    App::SetTargetFrameRate(0);
    Window* window = run.Runtime().GetWindow();
    window->SetLogicalSize(width, height);
    if (const char* dir = std::getenv("VANTORA_BENCH_PNG")) {
        // The level as it opens, after two seconds of fixed steps untouched: a still moment that
        // two builds draw alike (once the ninja walks, guards react to it by the clock).
        for (int i = 0; i < 120; ++i) run.GetWorld().Step(app::Runtime::kHeadlessFrameTime);
        const std::string name = level.substr(level.find('/') + 1);
        run.Runtime().Render()->RequestScreenshot(std::string(dir) + "/" + name + "-" +
                                                  std::to_string(width) + "x" + std::to_string(height) +
                                                  ".png");
        run.GetWorld().Step(app::Runtime::kHeadlessFrameTime);
    }
    run.GetWorld().GetSystem<InputSystem>()->SetSource(
        std::make_unique<PlayInput>(run.GetWorld(), *window, width, height));
    // Five seconds of play, by when the contract screen that opens a contract's first level has
    // turned itself off, and on until no screen waits.
    for (int i = 0; i < 1200 && (i < 300 || ScreenWaits(run.GetWorld())); ++i)
        run.GetWorld().Step(app::Runtime::kHeadlessFrameTime);
    if (ScreenWaits(run.GetWorld())) {
        state.SkipWithError("a screen over the level still waits for a tap");
        return;
    }
    for (int i = 0; i < 30; ++i) run.Runtime().Frame();  // the new size reaches the drawing
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) run.Runtime().Frame();
    // The drawing threads' work as well as the game's, per frame: steadier than fps on a busy machine.
    state.counters["cpu_ms"] =
        (ProcessCpuSeconds() - cpuBefore) * 1e3 / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const RenderBackend::Stats stats = run.Runtime().Render()->Backend().LastFrameStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

void Register(const std::string& level, int width, int height, double seconds = 3.0) {
    const std::string name = "BM_DrawLevel/" + level.substr(level.find('/') + 1) + "/" +
                             std::to_string(width) + "x" + std::to_string(height);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& s) { BM_DrawLevel(s, level, width, height); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(seconds);
}

const bool registered = [] {
    const char* which = std::getenv("VANTORA_DRAW_LEVELS");
    if (which && std::string(which) == "all") {
        for (const std::string& level : bench::ShippedLevelAddresses())
            for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}})
                Register(level, w, h, 1.0);
        return true;
    }
    // The library (w3-3) has the most to draw in play: about 170 draw calls (the next has 115)
    // and 17,000 triangles (the next 6,500). Harbour 4 stays for comparison with earlier figures.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        Register("levels/w3-3", w, h);
        Register("levels/w1-4", w, h);
    }
    // The largest map at the game's own size: more floor and walls in view.
    Register("levels/w2-7", 540, 960);
    return true;
}();

}  // namespace
