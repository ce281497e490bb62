// A whole headless frame of a shipped tutorial level run by the level controller (its HUD, the
// pad under a circling thumb, the ninja-less level's systems), and of the bonus level with its
// timer counting. Reports heap allocations per frame once warmed up.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "apps/vantora/Runtime.h"
#include "engine/app/App.h"
#include "engine/app/PlayerPrefsStore.h"
#include "engine/core/Log.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"
#include "game/player/Input.h"

#include "tests/support/CountingAllocator.h"

using namespace vantora;
using namespace vantora::game;

namespace {

// Starts the real game headless on a temporary data directory, waits until the wanted level is
// running, and then measures single frames of it with a simulated touch. RunningLevel does the
// set-up and clean-up, RunFrames the timed loop, and each benchmark only picks the sub-level. The
// app settings, preferences and touch source are shared by the whole process, so only one
// RunningLevel may exist at a time.
struct CirclingThumb : ITouchSource {
    TouchPoint touch{0, TouchPhase::Began, {300, 300}};
    int frame = 0;
    int TouchCount() const override { return 1; }
    const TouchPoint* GetTouch(int i) const override { return i == 0 ? &touch : nullptr; }
    Vector2 ScreenSize() const override { return {1080, 1920}; }
    // Moves the touch 0.05 radians per frame on a circle of radius 60 around (300, 300), about 126
    // frames a turn. Until the first call the touch rests at the centre in its Began phase.
    void Next() {
        const float a = static_cast<float>(++frame) * 0.05f;
        touch.phase = TouchPhase::Moved;
        touch.position = Vector2{300, 300} + 60.0f * Vector2{std::cos(a), std::sin(a)};
    }
};

// A started game on the shipped content, at `subLevel` of the tutorial contract.
struct RunningLevel {
    std::filesystem::path dir;
    CirclingThumb thumb;
    std::unique_ptr<app::Runtime> runtime;
    bool ok = false;

    explicit RunningLevel(int subLevel) {
        Log::SetConsoleEnabled(false);
        dir = std::filesystem::temp_directory_path() / ("vantora-bench-flow-" + std::to_string(subLevel));
        // An earlier run that was cut short may have left its saves here, and the level must start
        // from a fresh record.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The order matters: old shared state is dropped and the data directory set before
        // preferences and save are written, and all of that before the runtime is built.
        App::Reset();
        App::SetHeadless(true);
        App::SetDataDir(dir);
        PlayerPrefsStore::ResetShared();
        PlayerPreferences::Reset();
        PlayerPrefsStore::Shared().SetInt("AcceptedTOS", 1);
        PlayerPrefsStore::Shared().SetInt("SignSocial", 0);
        PlayerPrefsStore::Shared().Save();
        {
            SaveState save;  // the record the game starts from
            save.Current().currentSubLevel = subLevel;
            save.Save(false, false);
        }

        app::RuntimeSettings settings;
        settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
        runtime = std::make_unique<app::Runtime>(std::move(settings));
        // The constructor still completes here, so the destructor cleans up, and ok stays false
        // for the caller to check.
        if (!runtime->Valid()) return;
        GameManager& gm = BuildStartScene(runtime->GetWorld());
        Input::SetTouchSource(&thumb);
        // The limit of 1200 frames turns a level that never starts into a reported error instead
        // of an endless wait. The controller is fetched anew each frame because loading can
        // replace it.
        for (int i = 0; i < 1200; ++i) {
            runtime->Frame();
            LevelController* c = GameContext::Of(runtime->GetWorld()).level;
            if (c && c->levelStarted && !gm.LoadUnderWay()) {
                c->bonusTimer.levelTime = 1e6f;  // the bonus timer never runs out here
                ok = true;
                break;
            }
        }
        for (int i = 0; i < 120; ++i) Frame();  // tweens of the start settle
    }
    // The runtime is destroyed while the thumb and the directory still exist. Only then is the
    // touch source cleared, as it points into this object, and the directory removed.
    ~RunningLevel() {
        runtime.reset();
        Input::SetTouchSource(nullptr);
        std::filesystem::remove_all(dir);
    }
    void Frame() {
        thumb.Next();
        runtime->Frame();
    }
};

void RunFrames(benchmark::State& state, int subLevel) {
    RunningLevel level(subLevel);
    if (!level.ok) {
        state.SkipWithError("the level did not start");
        return;
    }
    // Read after the constructor has finished, so loading and settling do not count towards the
    // allocations per frame.
    const long before = vantora::test::AllocationCount();
    long frames = 0;
    for (auto _ : state) {
        level.Frame();
        ++frames;
    }
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(vantora::test::AllocationCount() - before) / static_cast<double>(frames)
               : 0.0;
}

void BM_TutorialLevelFrame(benchmark::State& state) {
    RunFrames(state, 0);
}
void BM_BonusLevelFrame(benchmark::State& state) {
    RunFrames(state, 3);
}

}  // namespace

BENCHMARK(BM_TutorialLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BonusLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
