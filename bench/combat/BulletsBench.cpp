// Shooting from the pool: 20 bullets of the shipped template in flight in a walled room with
// opponents' hit volumes, each one that ends (on a wall, an opponent, or at the end of a short
// life) fired again at once. One iteration is one 60 Hz frame. Bullet's own allocations are
// counted too (routed through operator new).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/Bullet.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/core/IDamagable.h"
#include "tests/support/CountingAllocator.h"

using namespace vantora;
using namespace vantora::game;

namespace {

// An opponent's hit volume that never dies.
struct HitVolume : Component, IDamagable {
    int hp = 1 << 30;
    std::string TypeName() const override { return "HitVolume"; }
    int HealthPoints() const override { return hp; }
    void SetHealthPoints(int v) override { hp = v; }
    void Damage(int amount, Vector3, float, bool) override { hp -= amount; }
};

void BM_PooledShots(benchmark::State& state) {
    PhysicsWorld::RouteLibraryAllocationsThroughNew();
    ObjectTemplate::ClearCache();
    Bullet::ClearLevelBounds();
    auto world = std::make_unique<World>();
    world->AddSystem<AssetSystem>(*world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
    // A 30 m room with a pillar every 6 m, and a floor.
    std::vector<WallBox> boxes = {{{0, 1, -15.5f}, {16, 1, 0.5f}, 0},
                                  {{0, 1, 15.5f}, {16, 1, 0.5f}, 0},
                                  {{-15.5f, 1, 0}, {0.5f, 1, 16}, 0},
                                  {{15.5f, 1, 0}, {0.5f, 1, 16}, 0}};
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z)
            if (x != 0 || z != 0) boxes.push_back({{x * 6.0f, 1, z * 6.0f}, {0.4f, 1, 0.4f}, 0});
    // Shots that cross each other fly on, so each one lives until a wall, an opponent or its age.
    const int bulletLayer = Layers::NameToLayer("Bullet");
    PhysicsSystem::Get(*world).GetPhysicsWorld().IgnoreLayerCollision(bulletLayer, bulletLayer);
    GameObject& walls = world->CreateGameObject("walls");
    walls.SetLayer(Layers::NameToLayer("Obstacle"));
    walls.SetStatic(true);
    walls.AddComponent<StaticWallsCollider>().SetBoxes(boxes);
    GameObject& floor = world->CreateGameObject("floor");
    floor.SetStatic(true);
    floor.AddComponent<StaticWallsCollider>().SetBoxes({{{0, -0.5f, 0}, {16, 0.5f, 16}, 0}});
    for (int i = 0; i < 12; ++i) {
        GameObject& g = world->CreateGameObject("opponent");
        g.SetLayer(Layers::NameToLayer("Enemy"));
        g.GetTransform().SetPosition(DirectionFromYaw(static_cast<float>(i) * 30.0f + 15.0f) * 8.0f);
        auto& hit = g.AddComponent<CapsuleCollider>();
        hit.isTrigger = true;
        hit.SetRadiusAndHeight(0.4f, 1.8f);
        hit.SetCenter({0, 0.9f, 0});
        g.AddComponent<Rigidbody>().isKinematic = true;
        g.AddComponent<HitVolume>();
    }
    GameObject& holder = world->CreateGameObjectDeferred("pools");
    auto& pool = holder.AddComponent<DedicatedObjectPooler>();
    pool.key = "BulletPool";
    pool.objectReferenceAddress = AssetRef{"templates/fx/bullet"};
    world->ActivateDeferred(holder);
    pool.PrePoolObject(24, false);

    std::vector<Bullet*> flying;
    flying.reserve(32);
    int shots = 0;
    auto frame = [&] {
        std::erase_if(flying, [](Bullet* b) { return !b->isSet; });
        while (flying.size() < 20) {
            GameObject* g = pool.GetObject(true, true);
            if (!g) return;
            const float yaw = static_cast<float>((shots * 37) % 360);
            g->GetTransform().SetPosition(Vector3{0, 1, 0} + DirectionFromYaw(yaw) * 0.5f);
            Bullet* b = g->GetComponent<Bullet>();
            const bool ninjas = shots % 2 == 0;
            b->Set(DirectionFromYaw(yaw), 20, 1, !ninjas, 1, false, 0, false, false, 0, false, 1);
            b->maxLifetime = shots % 5 == 0 ? 0.2f : 10.0f;
            flying.push_back(b);
            ++shots;
        }
        world->Step(1.0f / 60.0f);
    };
    for (int i = 0; i < 300; ++i) frame();  // warm-up
    const long allocationsBefore = vantora::test::AllocationCount();
    const int shotsBefore = shots;
    for (auto _ : state) frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        static_cast<double>(vantora::test::AllocationCount() - allocationsBefore) / frames;
    state.counters["shots_per_frame"] = static_cast<double>(shots - shotsBefore) / frames;
    state.counters["pooled_bullets"] = static_cast<double>(pool.PooledObjects().size());
    world.reset();
    Bullet::ClearLevelBounds();
    ObjectTemplate::ClearCache();
}
BENCHMARK(BM_PooledShots)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
