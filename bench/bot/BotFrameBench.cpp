// The automatic player's cost: one of its decisions in the middle of a guarded level (cones,
// goals, the path), and a whole headless frame of the game with it playing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "apps/vantora/BotSession.h"
#include "apps/vantora/HeadlessGame.h"
#include "game/flow/LevelController.h"

using namespace vantora;

namespace {

// A session on `level`, run until its play has begun; null when it did not.
std::unique_ptr<app::BotSession> StartedSession(const char* level) {
    app::ResetForHeadlessGame(std::filesystem::temp_directory_path() / "vantora-bench-bot");
    app::BotRunSettings s;
    s.level = level;
    s.assetsRoot = VANTORA_SOURCE_DIR "/assets";
    auto session = std::make_unique<app::BotSession>(std::move(s));
    for (int i = 0; i < 1200 && session->Step(); ++i) {
        const game::LevelController* l = session->Level();
        if (l && l->LevelStarted()) return session;
    }
    return nullptr;
}

void BM_BotDecision(benchmark::State& state) {
    auto session = StartedSession("levels/w1-4");
    if (!session) {
        state.SkipWithError("the level did not start");
        return;
    }
    session->Step();
    RawInputFrame frame;
    for (auto _ : state) {
        session->GetBot().ReadFrame(frame);
        benchmark::DoNotOptimize(frame.padStick);
    }
}
BENCHMARK(BM_BotDecision);

void BM_BotPlayFrame(benchmark::State& state) {
    auto session = StartedSession("levels/w1-4");
    if (!session) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (auto _ : state)
        if (!session->Step()) {
            state.PauseTiming();  // the level is done: again, outside the timing
            session = StartedSession("levels/w1-4");
            state.ResumeTiming();
        }
}
BENCHMARK(BM_BotPlayFrame);

}  // namespace

BENCHMARK_MAIN();
