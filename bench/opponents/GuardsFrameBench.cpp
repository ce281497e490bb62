// Whole headless frames of a large level built from the shipped templates: `n` guards (pistol
// guards standing watch, turning and patrolling) on distinct spots of a floor (4n spots, 4 m apart) with
// pillars and wall stubs, crates and barrels from their templates in the cones' reach, and a
// ninja walking through the cones (seen while it walks, hidden while it stands), so guards spot
// it, chase and search. Vision goes through the game's own path: nothing is set for it, so the
// cones ask the world's physics. Barrels are kicked and crates broken while timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/combat/Destructible.h"
#include "game/combat/IVisionTarget.h"
#include "game/combat/ObjectTemplate.h"
#include "game/core/GameContext.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/IVisionQueries.h"
#include "game/opponents/MovementAI.h"
#include "game/opponents/SectorFOV.h"
#include "tests/support/CountingAllocator.h"

using namespace vantora;
using namespace vantora::game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 4.0f;  // metres between spots
// Spots per side: four spots per guard, so every size of the benchmark has the same density of
// guards, props and moving props (and a cone meets as much around it at 30 guards as at 400).
int kSpots = 20;
float kSize = 80;

// Walks a loop over the level at 3 m/s; stands (hidden) for 2 s after every 8 s of walking.
struct WalkingNinja : IVisionTarget {
    std::vector<Vector3> loop;
    std::size_t next = 1;
    Vector3 position{0};
    float clock = 0;
    bool standing = false;
    Vector3 TargetPosition() const override { return position; }
    bool IsInvisible() const override { return standing; }
    bool IsGameOver() const override { return false; }
    void Step(float dt) {
        clock += dt;
        standing = std::fmod(clock, 10.0f) >= 8.0f;
        if (standing) return;
        float left = 3.0f * dt;
        while (left > 0) {
            const Vector3 d = loop[next] - position;
            const float len = std::sqrt(SqrMagnitude(d));
            if (len <= left) {
                position = loop[next];
                next = (next + 1) % loop.size();
                left -= len;
            } else {
                position += d * (left / len);
                left = 0;
            }
        }
    }
};

Vector3 Spot(int i) {
    return {kSpacing * 0.5f + kSpacing * static_cast<float>(i % kSpots), 0,
            kSpacing * 0.5f + kSpacing * static_cast<float>(i / kSpots)};
}

// Pillars at the corners between spots, a wall stub beside every third, and the outer walls.
std::vector<WallBox> LevelWalls() {
    std::vector<WallBox> w;
    for (int x = 1; x < kSpots; ++x)
        for (int z = 1; z < kSpots; ++z) {
            const Vector3 c{x * kSpacing, 1.25f, z * kSpacing};
            w.push_back({c, {0.35f, 1.25f, 0.35f}, 0});
            if ((x * 7 + z * 3) % 3 == 0) w.push_back({c + Vector3{0, 0, 0.9f}, {0.1f, 1.25f, 0.6f}, 0});
        }
    w.push_back({{kSize / 2, 1.25f, -0.2f}, {kSize / 2 + 0.4f, 1.25f, 0.2f}, 0});
    w.push_back({{kSize / 2, 1.25f, kSize + 0.2f}, {kSize / 2 + 0.4f, 1.25f, 0.2f}, 0});
    w.push_back({{-0.2f, 1.25f, kSize / 2}, {0.2f, 1.25f, kSize / 2}, 0});
    w.push_back({{kSize + 0.2f, 1.25f, kSize / 2}, {0.2f, 1.25f, kSize / 2}, 0});
    return w;
}

GameObject* Place(World& world, const char* address, const Vector3& at, float yaw) {
    auto t = ObjectTemplate::FromAddress(address, "bench");
    GameObject* g = t ? t->Instantiate(world, nullptr) : nullptr;
    if (g) g->GetTransform().SetPositionAndRotation(at, QuaternionFromYaw(yaw));
    return g;
}

void BM_GuardsFrame(benchmark::State& state) {
    const int guards = static_cast<int>(state.range(0));
    kSpots = static_cast<int>(std::ceil(std::sqrt(4.0 * guards)));
    kSize = static_cast<float>(kSpots) * kSpacing;
    auto world = std::make_unique<World>();
    world->AddSystem<TweenSystem>();
    world->AddSystem<AssetSystem>(*world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
    Random::Global().Seed(9);
    const int obstacle = Layers::NameToLayer("Obstacle");

    // The level as LevelBuilder makes one: walls on the sight layer, a floor solid, the nav mesh.
    const std::vector<WallBox> walls = LevelWalls();
    PhysicsSystem::Get(*world);
    GameObject& wallObject = world->CreateGameObject("Walls");
    wallObject.SetLayer(obstacle);
    wallObject.SetStatic(true);
    wallObject.AddComponent<StaticWallsCollider>().SetBoxes(walls);
    const WallBox floor{{kSize / 2, -0.05f, kSize / 2}, {kSize / 2, 0.05f, kSize / 2}, 0};
    GameObject& floorSolid = world->CreateGameObject("FloorSolid");
    floorSolid.SetStatic(true);
    floorSolid.AddComponent<StaticWallsCollider>().SetBoxes({floor});
    std::vector<WallBox> nav = walls;
    nav.push_back(floor);
    NavigationSystem::Get(*world).BuildNavMesh(nav, NavMeshBuildSettings{});
    world->CreateGameObject("alarm").AddComponent<AlarmController>();

    WalkingNinja ninja;
    for (int k = 0; k < 8; ++k) {  // a zig-zag over the whole floor along the open lines
        const float z = kSpacing * (0.5f + static_cast<float>(RoundToInt(static_cast<float>(kSpots - 1) *
                                                                         static_cast<float>(k) / 7.0f)));
        ninja.loop.push_back({k % 2 ? kSize - 2 : 2.0f, 0, z});
        ninja.loop.push_back({k % 2 ? 2.0f : kSize - 2, 0, z});
    }
    ninja.position = ninja.loop[0];
    GameContext::Of(*world).visionTarget = &ninja;

    std::vector<SectorFOV*> cones;
    std::vector<Rigidbody*> barrels;
    std::vector<Destructible*> crates;
    for (int k = 0; k < guards; ++k) {
        const int spot =
            (k * 7919) % (kSpots * kSpots);  // distinct spots (7919 is prime) spread over the floor
        const Vector3 at = Spot(spot);
        const float yaw = static_cast<float>((k * 67) % 360);
        const char* address =
            k % 3 == 1 ? "templates/guards/pistol-guard-turning" : "templates/guards/pistol-guard";
        GameObject* g = Place(*world, address, at, yaw);
        if (!g) {
            state.SkipWithError("a guard template did not load");
            return;
        }
        if (k % 3 == 2)
            if (auto* ai = g->GetComponent<MovementAI>()) {
                ai->behaviour = MovementAI::Behaviour::patrol;
                const float sx = at.x < kSize / 2 ? kSpacing : -kSpacing,
                            sz = at.z < kSize / 2 ? kSpacing : -kSpacing;
                ai->patrolNodes = {{{sx, 0, 0}, 1.0f}, {{sx, 0, sz}, 1.5f}, {{0, 0, sz}, 1.0f}};
            }
        if (auto* cone = g->GetComponentInChildren<SectorFOV>()) cones.push_back(cone);
        // A prop in front of every other guard, within its cone's reach.
        const Vector3 ahead = at + DirectionFromYaw(yaw) * 1.6f;
        if (k % 4 == 0)
            if (GameObject* b = Place(*world, "templates/props/barrel", ahead, 0))
                if (auto* rb = b->GetComponent<Rigidbody>()) barrels.push_back(rb);
        if (k % 4 == 2)
            if (GameObject* c = Place(*world, "templates/props/crate", ahead, 0))
                if (auto* d = c->GetComponent<Destructible>()) crates.push_back(d);
    }

    int frame = 0;
    std::size_t nextBarrel = 0, nextCrate = 0;
    long seen = 0, swept = 0, rays = 0;
    auto step = [&] {
        ninja.Step(kFrame);
        // Per 30 guards, a barrel nudged every fourth frame and a crate broken every second.
        const int share = (guards + 29) / 30;
        for (int k = 0; k < share && !barrels.empty() && frame % 4 == 0; ++k) {
            Rigidbody* rb = barrels[nextBarrel++ % barrels.size()];
            rb->AddForce(DirectionFromYaw(static_cast<float>((frame * 13 + k * 101) % 360)) * 30.0f,
                         ForceMode::Impulse);
        }
        for (int k = 0; k < share && frame % 60 == 30 && nextCrate < crates.size(); ++k)
            crates[nextCrate++]->Break(false);
        world->Step(kFrame);
        ++frame;
    };
    for (int i = 0; i < 240; ++i) step();  // cones unfold, patrols start
    if (IVisionQueries::Of(*world) == nullptr) state.SkipWithError("vision has no physics to ask");
    const long allocationsBefore = vantora::test::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<Vector3> lastPos(cones.size());
    std::vector<Quaternion> lastRot(cones.size());
    long stillSwept = 0;
    for (auto _ : state) {
        step();
        for (std::size_t k = 0; k < cones.size(); ++k) {
            const SectorFOV* c = cones[k];
            seen += c->seesPlayer;
            swept += c->LastSweepRays() > 0;
            rays += c->LastSweepRays();
            const Vector3 p = c->GetTransform().Position();
            const Quaternion q = c->GetTransform().Rotation();
            stillSwept += c->LastSweepRays() > 0 && p == lastPos[k] && q == lastRot[k];
            lastPos[k] = p, lastRot[k] = q;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["us_per_cone"] =
        seconds * 1e6 / frames / static_cast<double>(std::max<std::size_t>(cones.size(), 1));
    state.counters["allocs_per_frame"] =
        static_cast<double>(vantora::test::AllocationCount() - allocationsBefore) / frames;
    state.counters["cones"] = static_cast<double>(cones.size());
    state.counters["seeing_per_frame"] = static_cast<double>(seen) / frames;
    // Cones whose sweep was cast anew (not reused), and the rays they cast.
    state.counters["sweeps_per_frame"] = static_cast<double>(swept) / frames;
    state.counters["rays_per_frame"] = static_cast<double>(rays) / frames;
    // Of those, cones that had not moved: something in their reach changed.
    state.counters["unmoved_sweeps_per_frame"] = static_cast<double>(stillSwept) / frames;
    long alerted = 0;
    for (Enemy* e : world->FindObjectsOfType<Enemy>())
        alerted += e->CurrentState() != Enemy::State::patrolling;
    state.counters["guards_not_normal"] = static_cast<double>(alerted);
    state.counters["crates_broken"] = static_cast<double>(nextCrate);
    world.reset();
    ObjectTemplate::ClearCache();
}
BENCHMARK(BM_GuardsFrame)
    ->Arg(30)
    ->Arg(60)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
BENCHMARK_MAIN();
