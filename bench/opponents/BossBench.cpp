// One 60 Hz frame of the shipped harbour master on an open floor: standing guard with the ninja
// out of sight, and attacking a ninja in its cone, its animation firing fans of new shots.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/combat/Bullet.h"
#include "game/combat/IVisionTarget.h"
#include "game/core/GameContext.h"
#include "game/opponents/Boss.h"
#include "tests/support/SightWorld.h"

using namespace vantora;
using namespace vantora::game;

#include "tests/support/CountingAllocator.h"

namespace {

struct Ninja : IVisionTarget {
    Vector3 position{0, 0.5f, 100};
    Vector3 TargetPosition() const override { return position; }
    bool IsInvisible() const override { return false; }
    bool IsGameOver() const override { return false; }
};

// Argument 0: the ninja far away (guarding); 1: 4 m in front of it (attacking and shooting).
void BM_BossFrame(benchmark::State& state) {
    const bool seen = state.range(0) != 0;
    auto world = std::make_unique<World>();
    world->AddSystem<TweenSystem>();
    world->AddSystem<AssetSystem>(*world, VANTORA_SOURCE_DIR "/assets");
    SightWorld sight;
    GameContext::Of(*world).visionQueries = &sight;
    Ninja ninja;
    GameContext::Of(*world).visionTarget = &ninja;
    const std::vector<WallBox> floor{{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}};
    NavigationSystem::Get(*world).BuildNavMesh(floor, NavMeshBuildSettings{});
    GameObject* g =
        AssetSystem::Instance()->Database().Instantiate("templates/bosses/harbour-master", nullptr, *world);
    Boss* boss = g ? g->GetComponent<Boss>() : nullptr;
    if (!boss) {
        state.SkipWithError("no boss template");
        return;
    }
    if (seen) ninja.position = {0, 0.5f, 4};
    // The cone unfolds; an attacking boss gets into its shooting rhythm.
    for (int i = 0; i < 240; ++i) world->Step(1.0f / 60.0f);
    const long allocationsBefore = vantora::test::AllocationCount();
    for (auto _ : state) world->Step(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(vantora::test::AllocationCount() - allocationsBefore) /
        static_cast<double>(state.iterations());
    state.counters["attacking"] = boss->CurrentState() == Boss::State::attacking;
    state.counters["shots_alive"] = static_cast<double>(world->FindObjectsOfType<Bullet>().size());
    world.reset();
}
BENCHMARK(BM_BossFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
