// The ninja's side of a frame: a thumb circling on the pad, the pad update, the ninja's movement
// and stealth, the camera glide, the effect manager with effects cycling, and pool requests.
// Reports heap allocations per frame once warmed up (should be 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/LevelData.h"
#include "engine/scene/World.h"
#include "game/combat/CameraController.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/combat/EffectManager.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHost.h"
#include "game/flow/LevelBuilder.h"
#include "game/player/Input.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerRig.h"

#include "tests/support/CountingAllocator.h"

using namespace vantora;
using namespace vantora::game;

namespace {
// Times three loads, each driven by a simulated touch: a bare world with hand-made objects, a
// shipped level with the full player rig, and the virtual pad alone. In the two world runs a
// director component moves the thumb, updates the pad from it and then asks for effects and pooled
// bullets, all inside World::Step. The touch source is handed to the global Input, so each run
// resets Input before setting up its own. Allocation counts are taken only after 600 untimed
// steps, which keeps set-up and early growth out of the reported figure.
struct CirclingThumb : ITouchSource {
    TouchPoint touch{0, TouchPhase::Began, {200, 200}};
    int frame = 0;
    int TouchCount() const override { return 1; }
    // The one finger stays down throughout, even while the ninja stands; any index but 0 gives
    // null.
    const TouchPoint* GetTouch(int i) const override { return i == 0 ? &touch : nullptr; }
    Vector2 ScreenSize() const override { return {1000, 800}; }
    void Next() {
        // Frames 180 to 239 of every 240 stand: 180 / 60 = 3, and 3 % 4 == 3. Frame 240 gives 4 %
        // 4 = 0 and walks again.
        ++frame;
        // Walk for 3 s, stand for 1 s, so stealth switches too.
        const bool standing = (frame / 60) % 4 == 3;
        const float a = static_cast<float>(frame) * 0.05f;
        touch.phase = TouchPhase::Moved;
        // Standing puts the finger back on its starting point instead of lifting it. Walking keeps
        // it 60 units away, one turn taking about 126 frames (2π / 0.05).
        touch.position =
            Vector2{200, 200} + (standing ? Vector2{0.0f} : 60.0f * Vector2{std::cos(a), std::sin(a)});
    }
};

// Reports a level already under way and ignores wins and losses, so an outcome reported to it
// changes nothing here.
struct PlayingLevel : ILevelHost {
    bool LevelStarted() const override { return true; }
    void LevelWon() override {}
    void LevelLost() override {}
    void TurnOffControlHint() override {}
};

// Stands in for the level controller's per-frame pad update, plus a stream of effects and bullets.
struct Director : Component {
    CirclingThumb* thumb = nullptr;
    std::shared_ptr<const ObjectTemplate> spark;
    int frame = 0;
    void Update() override {
        // The thumb moves before the pad update, so the pad works from this frame's position and
        // not the last one's.
        thumb->Next();
        Input::GetInputHandler().VirtualPadUpdate();
        ++frame;
        if (frame % 6 == 0)
            EffectManager::Of(GetWorld())
                ->CreateEffect(spark, Vector3{0.0f}, Quaternion{1, 0, 0, 0}, Vector3{1}, 0.5f);
        // Bullets go round eight slots, one every third frame, and are switched off 13 frames
        // later. Frame 3 fills slot 1; frame 16 gives (5 + 4) % 8 = 1 and frees it; frame 27 fills
        // it again. At most five are out at once.
        if (frame % 3 == 0)
            if (GameObject* b = DedicatedObjectPooler::GetPoolerByString("BulletPool")->GetObject(true, true))
                bullets[frame / 3 % 8].Reset(b);
        // Slots not yet filled in the first frames are skipped by the null check.
        if (frame % 3 == 1)
            if (GameObject* b = bullets[(frame / 3 + 4) % 8].Get()) b->SetActive(false);
    }
    Handle<GameObject> bullets[8];
};

void BM_PlayerFrame(benchmark::State& state) {
    Input::ResetAll();
    CirclingThumb thumb;
    PlayingLevel level;
    Input::SetTouchSource(&thumb);
    {
        // The world lives in its own block so that it is destroyed before the thumb and level
        // host, which its objects point to.
        World world;
        GameContext::Of(world).levelHost = &level;
        Input::GetInputHandler().InitializeVirtualPad({Input::VirtualPad{}});
        Input::GetInputHandler().blockBottom = 0;
        auto makeTemplate = [](const char* name) {
            // The factory keeps the name as a bare pointer, so callers must pass text that
            // outlives the template, as string literals do.
            return std::make_shared<ObjectTemplate>(name, [name](World& w, Transform* parent) -> GameObject* {
                return &w.CreateGameObject(name, parent);
            });
        };
        // Created deferred so that the key and the template are set before the pooler is
        // activated.
        GameObject& pools = world.CreateGameObjectDeferred("BulletPool");
        auto& pool = pools.AddComponent<DedicatedObjectPooler>();
        pool.key = "BulletPool";
        pool.objectReference = makeTemplate("Bullet");
        world.ActivateDeferred(pools);
        pool.PrePoolObject(3, false);
        world.CreateGameObject("effects").AddComponent<EffectManager>();
        world.CreateGameObject("camera").AddComponent<CameraController>().offset = {0, 12, -6};
        auto& player = world.CreateGameObject("ninja").AddComponent<PlayerController>();
        player.stealthWhenStanding = true;
        auto& director = world.CreateGameObject("director").AddComponent<Director>();
        // Must be set before the first step, because Director::Update uses the pointer unchecked.
        director.thumb = &thumb;
        director.spark = makeTemplate("Spark");

        // Ten simulated seconds cover two and a half walk-and-stand cycles, so both states have
        // been through before counting starts.
        for (int i = 0; i < 600; ++i) world.Step(1.0f / 60.0f);  // warm up: pools and effects reach size
        const long before = vantora::test::AllocationCount();
        long frames = 0;
        for (auto _ : state) {
            world.Step(1.0f / 60.0f);
            ++frames;
        }
        // Divided as doubles so that rare allocations still show: 3 over 600 frames reads 0.005,
        // not 0.
        state.counters["allocs_per_frame"] =
            static_cast<double>(vantora::test::AllocationCount() - before) / static_cast<double>(frames);
        state.counters["effects"] = EffectManager::Of(world)->EntryCount();
        state.counters["bullets"] = static_cast<double>(pool.PooledObjects().size());
    }
    Input::ResetAll();
}
BENCHMARK(BM_PlayerFrame);

// The shipped second tutorial level (walls, floor, navigation mesh) with the ninja built at its start (rigid
// body in the level's physics), the camera rig, pools and effects, and a thumb walking it around.
void BM_Tutorial2PlayerFrame(benchmark::State& state) {
    Input::ResetAll();
    CirclingThumb thumb;
    PlayingLevel level;
    Input::SetTouchSource(&thumb);
    {
        World world;
        GameContext::Of(world).levelHost = &level;
        AssetSystem& assets =
            world.AddSystem<AssetSystem>(world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
        LevelData* data = assets.Database().LoadScene("levels/tutorial-2", world);
        if (!data) {
            state.SkipWithError("levels/tutorial-2 did not load");
            return;
        }
        LevelBuilder::Build(*data);
        PlayerRigOptions options;
        // Without a PlayerStart object the options keep their default position.
        if (GameObject* start = world.Find("PlayerStart"))
            options.position = start->GetTransform().Position();
        Input::GetInputHandler().InitializeVirtualPad({Input::VirtualPad{}});
        Input::GetInputHandler().blockBottom = 0;
        auto spark = std::make_shared<ObjectTemplate>(
            "Spark", [](World& w, Transform* parent) { return &w.CreateGameObject("Spark", parent); });
        // One template fills both arguments and also serves the director's effects.
        PlayerRig::SpawnPoolsAndEffects(world, spark, spark);
        PlayerRig::SpawnCameraRig(world, options);
        PlayerRig::SpawnPlayer(world, options);
        auto& director = world.CreateGameObject("director").AddComponent<Director>();
        director.thumb = &thumb;
        director.spark = spark;
        for (int i = 0; i < 600; ++i) world.Step(1.0f / 60.0f);
        // Read after loading, building and warm-up, so only the steps in the timed loop are
        // counted.
        const long before = vantora::test::AllocationCount();
        long frames = 0;
        for (auto _ : state) {
            world.Step(1.0f / 60.0f);
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            static_cast<double>(vantora::test::AllocationCount() - before) / static_cast<double>(frames);
        state.counters["objects"] = static_cast<double>(world.ObjectCount());
    }
    Input::ResetAll();
}
BENCHMARK(BM_Tutorial2PlayerFrame);

void BM_PadUpdate(benchmark::State& state) {
    Input::ResetAll();
    CirclingThumb thumb;
    Input::SetTouchSource(&thumb);
    Input& in = Input::GetInputHandler();
    in.InitializeVirtualPad({Input::VirtualPad{}});
    in.blockBottom = 0;
    // The touch is still in its Began phase for this one update; from the first Next onwards it is
    // Moved.
    in.VirtualPadUpdate();
    for (auto _ : state) {
        thumb.Next();
        in.VirtualPadUpdate();
        // Reading the distance gives the update a result that the compiler must keep. This read
        // and the thumb's own step are part of the measured time.
        benchmark::DoNotOptimize(in.Pad(0)->Distance());
    }
    Input::ResetAll();
}
BENCHMARK(BM_PadUpdate);
}  // namespace

BENCHMARK_MAIN();
