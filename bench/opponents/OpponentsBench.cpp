// Vision and guard costs: one cone sweep in a wall-rich level, and whole headless frames of a
// stress level with patrolling guards and sweeping cameras.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/combat/IVisionTarget.h"
#include "game/core/GameContext.h"
#include "game/opponents/AlarmBell.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/MovementAI.h"
#include "game/opponents/NavMeshAgentLink.h"
#include "game/opponents/PhysicsSightQueries.h"
#include "game/opponents/SectorFOV.h"
#include "game/opponents/SecurityCamera.h"
#include "game/opponents/StatusDisplay.h"
#include "tests/support/SightWorld.h"
#include "tests/support/SimpleNavAgent.h"

using namespace vantora;
using namespace vantora::game;

#include "tests/support/CountingAllocator.h"

namespace {

struct StillNinja : IVisionTarget {
    Vector3 position{1, 0, 1};
    Vector3 TargetPosition() const override { return position; }
    bool IsInvisible() const override { return true; }
    bool IsGameOver() const override { return false; }
};

// Collects wall boxes, for SightWorld or the physics world.
struct WallList {
    std::vector<WallBox> boxes;
    void AddBox(const Vector3& c, const Vector3& h, int) { boxes.push_back(WallBox{c, h, 0}); }
};

// A 60 m square level: a pillar in every 6 m cell, walls along some grid lines, outer walls.
template <typename Sink>
void BuildWallRichLevel(Sink& sight) {
    const int obstacle = Layers::NameToLayer("Obstacle");
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
            const Vector3 c{x * 6.0f + 3.0f, 1.0f, z * 6.0f + 3.0f};
            sight.AddBox(c, {0.6f, 1.0f, 0.6f}, obstacle);
            if ((x + z) % 3 == 0) sight.AddBox(c + Vector3(1.5f, 0, 0), {0.9f, 1.0f, 0.15f}, obstacle);
        }
    // Partition walls between the walkways (the 6 m grid lines stay free for patrols).
    for (int k = 0; k < 60; k += 12) {
        sight.AddBox({k + 4.5f, 1.0f, 31.5f}, {1.2f, 1.0f, 0.2f}, obstacle);
        sight.AddBox({31.5f, 1.0f, k + 4.5f}, {0.2f, 1.0f, 1.2f}, obstacle);
    }
    sight.AddBox({30, 1, -0.5f}, {31, 1, 0.5f}, obstacle);
    sight.AddBox({30, 1, 60.5f}, {31, 1, 0.5f}, obstacle);
    sight.AddBox({-0.5f, 1, 30}, {0.5f, 1, 31}, obstacle);
    sight.AddBox({60.5f, 1, 30}, {0.5f, 1, 31}, obstacle);
}

// One cone sweep against `queries`; the cone turns a little every sweep so none is reused.
void RunSweeps(benchmark::State& state, IVisionQueries& queries) {
    World world;
    GameContext::Of(world).visionQueries = &queries;
    StillNinja ninja;
    GameContext::Of(world).visionTarget = &ninja;
    GameObject& g = world.CreateGameObjectDeferred("cone");
    g.GetTransform().SetPosition({12, 0.5f, 12});
    SectorFOV& fov = g.AddComponent<SectorFOV>();
    fov.viewDistance = 10;
    fov.viewWidth = 90;
    fov.introScaling = false;
    world.ActivateDeferred(g);
    world.Step(1.0f / 60.0f);
    float yaw = 0;
    long rays = 0;
    for (auto _ : state) {
        yaw += 7.3f;
        g.GetTransform().SetYaw(yaw);
        fov.DrawFieldOfView();
        rays += fov.LastSweepRays();
        benchmark::DoNotOptimize(fov.viewMesh.get());
    }
    state.counters["rays_per_sweep"] = static_cast<double>(rays) / static_cast<double>(state.iterations());
}

void BM_SectorSweep(benchmark::State& state) {
    SightWorld sight;
    BuildWallRichLevel(sight);
    RunSweeps(state, sight);
    state.counters["walls"] = static_cast<double>(sight.BoxCount());
}
BENCHMARK(BM_SectorSweep)->Unit(benchmark::kMicrosecond);

// The same sweep over the engine's physics world (its static-wall path).
void BM_SectorSweepPhysics(benchmark::State& state) {
    WallList walls;
    BuildWallRichLevel(walls);
    PhysicsWorld physics;
    const int obstacle = Layers::NameToLayer("Obstacle");
    physics.AddStaticWalls(walls.boxes, obstacle, nullptr);
    PhysicsSightQueries queries(physics, nullptr);
    RunSweeps(state, queries);
    state.counters["walls"] = static_cast<double>(walls.boxes.size());
}
BENCHMARK(BM_SectorSweepPhysics)->Unit(benchmark::kMicrosecond);

// The stress level: `guards` patrolling guards with cones and 6 sweeping cameras, an alarm with a
// bell, a ninja standing hidden. One iteration is one whole 60 Hz frame. Second argument 0: the
// stand-ins (SightWorld walls, straight-line agents); 1: the engine (physics system with the
// level's static walls answering vision, guards on the navigation mesh with queued paths); 2: as 1,
// but vision found through the world's physics system without being told the walls are static
// (no sweep is reused; rays are not counted there). Third argument 1: every guard also wears its
// head icon, alarmed and pulsing.
void BM_StressFrame(benchmark::State& state) {
    const int guards = static_cast<int>(state.range(0));
    const bool engine = state.range(1) != 0;
    const bool fallback = state.range(1) == 2;
    const bool icons = state.range(2) != 0;
    std::vector<StatusDisplay*> displays;
    auto world = std::make_unique<World>();
    world->AddSystem<TweenSystem>();
    auto fanMaterial = std::make_shared<Material>(Material::Shader::FovFan, "fan");
    SightWorld sight;
    BuildWallRichLevel(sight);
    WallList walls;
    BuildWallRichLevel(walls);
    std::unique_ptr<PhysicsSightQueries> physicsQueries;
    const int obstacle = Layers::NameToLayer("Obstacle");
    if (engine) {
        PhysicsSystem& physics = PhysicsSystem::Get(*world);
        GameObject& level = world->CreateGameObject("level walls");
        level.SetLayer(obstacle);
        level.AddComponent<StaticWallsCollider>().SetBoxes(walls.boxes);
        physicsQueries = std::make_unique<PhysicsSightQueries>(physics.GetPhysicsWorld(),
                                                               [](void*) -> GameObject* { return nullptr; });
        if (!fallback) GameContext::Of(*world).visionQueries = physicsQueries.get();
        std::vector<WallBox> nav = walls.boxes;
        nav.push_back(WallBox{{30, -0.5f, 30}, {30, 0.5f, 30}, 0});
        NavigationSystem::Get(*world).BuildNavMesh(nav, NavMeshBuildSettings{});
    } else {
        GameContext::Of(*world).visionQueries = &sight;
    }
    StillNinja ninja;
    GameContext::Of(*world).visionTarget = &ninja;
    Random::Global().Seed(3);

    world->CreateGameObject("alarm").AddComponent<AlarmController>();
    world->CreateGameObject("bell").AddComponent<AlarmBell>();
    std::vector<SectorFOV*> cones;
    std::vector<MovementAI*> walkers;
    for (int i = 0; i < guards; ++i) {
        GameObject& guard = world->CreateGameObjectDeferred("guard");
        // Start on the open grid lines between the pillars.
        const int cx = i % 9 + 1, cz = (i / 9) % 9 + 1;
        guard.GetTransform().SetPosition({cx * 6.0f, 0, cz * 6.0f});
        guard.GetTransform().SetYaw(static_cast<float>((i * 37) % 360));
        if (engine) {
            NavMeshAgentLink& agent = guard.AddComponent<NavMeshAgentLink>();
            agent.speed = 2.5f;
            agent.angularSpeed = 240;
        } else {
            SimpleNavAgent& agent = guard.AddComponent<SimpleNavAgent>();
            agent.speed = 2.5f;
            agent.angularSpeed = 240;
        }
        MovementAI& ai = guard.AddComponent<MovementAI>();
        walkers.push_back(&ai);
        ai.behaviour = MovementAI::Behaviour::patrol;
        ai.startPositionWaitTime = 1.0f + static_cast<float>(i % 5) * 0.3f;
        // A square of 6 m toward the middle of the level, so every waypoint is reachable.
        const float sx = cx < 5 ? 6.0f : -6.0f, sz = cz < 5 ? 6.0f : -6.0f;
        ai.patrolNodes = {{{sx, 0, 0}, 1.0f}, {{sx, 0, sz}, 1.5f}, {{0, 0, sz}, 1.0f}};
        GameObject& vision = world->CreateGameObjectDeferred("vision", &guard.GetTransform());
        vision.GetTransform().SetLocalPosition({0, 0.5f, 0});
        SectorFOV& fov = vision.AddComponent<SectorFOV>();
        fov.viewDistance = 6;
        fov.viewWidth = 90;
        fov.viewMeshFilter.Reset(&vision.AddComponent<MeshFilter>());
        vision.AddComponent<MeshRenderer>(fanMaterial);
        cones.push_back(&fov);
        if (icons) {
            GameObject& icon = world->CreateGameObjectDeferred("icon", &guard.GetTransform());
            icon.GetTransform().SetLocalPosition({0, 2.3f, 0});
            icon.GetTransform().SetLocalScale(Vector3{0.6f});
            icon.AddComponent<SpriteRenderer>();
            displays.push_back(&icon.AddComponent<StatusDisplay>());
        }
        world->ActivateDeferred(guard);
    }
    for (int i = 0; i < 6; ++i) {
        GameObject& root = world->CreateGameObjectDeferred("camera");
        root.GetTransform().SetPosition({9.0f + i * 8.0f, 0, 1.0f + (i % 2) * 56.0f});
        GameObject& base = world->CreateGameObject("base", &root.GetTransform());
        base.GetTransform().SetLocalPosition({0, 3.61f, 0});
        base.GetTransform().SetYaw(i % 2 ? 180.0f : 0.0f);
        GameObject& head = world->CreateGameObject("head", &base.GetTransform());
        GameObject& vision = world->CreateGameObjectDeferred("vision", &base.GetTransform());
        SectorFOV& fov = vision.AddComponent<SectorFOV>();
        fov.viewDistance = 4;
        fov.viewWidth = 60;
        fov.viewMeshFilter.Reset(&vision.AddComponent<MeshFilter>());
        vision.AddComponent<MeshRenderer>(fanMaterial);
        cones.push_back(&fov);
        SecurityCamera& cam = root.AddComponent<SecurityCamera>();
        cam.cameraAnchor.Reset(&head);
        cam.rotationAnchor.Reset(&base);
        cam.fieldOfView.Reset(&fov);
        cam.fovDistance = 3.5f;
        cam.rotationWait = 0.5f;
        world->ActivateDeferred(root);
    }
    for (StatusDisplay* d : displays) d->SetState(Enemy::State::alarmed);
    // Let the cones unfold and the patrols get going.
    for (int i = 0; i < 180; ++i) world->Step(1.0f / 60.0f);
    auto rays = [&] { return engine ? physicsQueries->RayCount() : sight.RayCount(); };
    if (fallback && IVisionQueries::Of(*world) == physicsQueries.get())
        state.SkipWithError("fallback not in use");
    const std::uint64_t raysBefore = rays();
    const long allocationsBefore = vantora::test::AllocationCount();
    for (auto _ : state) world->Step(1.0f / 60.0f);
    state.counters["allocs_per_frame"] =
        static_cast<double>(vantora::test::AllocationCount() - allocationsBefore) /
        static_cast<double>(state.iterations());
    // Share of guard-frames spent walking, over two more seconds (not timed).
    long walking = 0;
    std::vector<Vector3> last;
    for (MovementAI* m : walkers) last.push_back(m->GetTransform().Position());
    for (int f = 0; f < 120; ++f) {
        world->Step(1.0f / 60.0f);
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const Vector3 p = walkers[i]->GetTransform().Position();
            walking += p != last[i];
            last[i] = p;
        }
    }
    state.counters["walking_share"] =
        static_cast<double>(walking) / (120.0 * static_cast<double>(walkers.size()));
    state.counters["cones"] = static_cast<double>(cones.size());
    if (!fallback)
        state.counters["rays_per_frame"] =
            static_cast<double>(rays() - raysBefore) / static_cast<double>(state.iterations());
    world.reset();
}
BENCHMARK(BM_StressFrame)
    ->Args({30, 0, 0})
    ->Args({200, 0, 0})
    ->Args({30, 1, 0})
    ->Args({200, 1, 0})
    ->Args({30, 2, 0})
    ->Args({200, 2, 0})
    ->Args({30, 0, 1})
    ->Args({30, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
