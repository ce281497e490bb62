// A whole headless frame of a shipped level as the game runs it: start-up, the level loaded
// behind the loading screen, play started, then frames with the ninja walking.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "apps/vantora/HeadlessGame.h"
#include "apps/vantora/Runtime.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/player/PlayerController.h"

using namespace vantora;
using namespace vantora::game;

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
    const auto dir = std::filesystem::temp_directory_path() / "vantora-bench-play";
    app::ResetForHeadlessGame(dir);

    app::RuntimeSettings settings;
    settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
    settings.input = std::make_unique<CircleStick>();
    app::Runtime runtime(std::move(settings));
    app::ScriptedBackend backend(true);
    app::InstallBackend(backend);
    StartSceneSettings start;
    start.levelOverride = level;
    BuildStartScene(runtime.GetWorld(), start);
    for (int i = 0; i < 600; ++i) {
        runtime.Frame();
        LevelController* lc = LevelController::Instance();
        if (lc && lc->StartSequenceDone() && PlayerController::Instance()) break;
    }
    if (LevelController* lc = LevelController::Instance(); lc && !lc->LevelStarted()) lc->StartLevel();
    if (!PlayerController::Instance()) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (auto _ : state) runtime.Frame();
    state.counters["objects"] = static_cast<double>(runtime.GetWorld().ObjectCount());
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_LevelFrame, tutorial_2, "levels/tutorial-2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, harbour_2, "levels/w1-2")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
