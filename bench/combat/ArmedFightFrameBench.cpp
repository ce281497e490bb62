// A whole headless frame of a fight: 30 armed guards watching a fighting ninja, 20 bullets in
// flight, 5 fallen guards' ragdolls dropping onto the floor, and a chain of 3 shipped barrels set
// off every 100 frames. Reports heap allocations per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <filesystem>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/combat/ExplosiveBarrel.h"
#include "game/combat/IVisionTarget.h"
#include "game/combat/ObjectTemplate.h"
#include "game/combat/ShotSettings.h"
#include "game/core/GameContext.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/SectorFOV.h"
#include "game/player/PlayerCombat.h"

using namespace vantora;
using namespace vantora::game;

#include "tests/support/CountingAllocator.h"

namespace {

// A visible ninja standing in the middle.
struct Ninja : IVisionTarget {
    // The same point as ninjaObject's position and the centre of the guards' ring in
    // BM_FightFrame. Guards look for this target while PlayerCombat fights from that object, so
    // the three must move together.
    Vector3 TargetPosition() const override { return {20, 0, 20}; }
    bool IsInvisible() const override { return false; }
    bool IsGameOver() const override { return false; }
    bool IsJammer() const override { return false; }
    float JammingDistance() const override { return 0; }
};

// A bullet stand-in that flies straight and goes back to its pool after 1.5 s.
struct FlyingShot : Component, IShotReceiver {
    // A pooled bullet is used again, so its age must start from zero. With the old age, already
    // past 1.5 s, it would switch itself off in its first fixed step.
    void SetShot(const ShotSettings& s) override {
        shot = s;
        age = 0;
    }
    void FixedUpdate() override {
        age += Time::DeltaTime();
        GetTransform().SetPosition(GetTransform().Position() +
                                   shot.direction * shot.speed * Time::DeltaTime());
        // Switching the object off ends the flight and leaves it to the pool for another shot;
        // destroying it would cost an allocation for the next one.
        if (age > 1.5f) GetGameObject().SetActive(false);
    }
    ShotSettings shot;
    float age = 0;
};

// Builds the arena, lets it run for 241 untimed steps, and then times one 60 Hz step per
// iteration, together with the scripted shots, lifts and explosions that keep the load steady.
void BM_FightFrame(benchmark::State& state) {
    World world;
    world.AddSystem<TweenSystem>();
    world.AddSystem<AssetSystem>(world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
    Random::Global().Seed(5);
    Ninja ninja;
    GameContext::Of(world).visionTarget = &ninja;
    const int obstacle = Layers::NameToLayer("Obstacle");
    const int enemyLayer = Layers::NameToLayer("Enemy");

    GameObject& walls = world.CreateGameObject("walls");
    walls.SetLayer(obstacle);
    walls.SetStatic(true);
    // A box is a centre, half extents and a yaw. The first is the floor, with its top at y 0,
    // reaching from z -42 to 42 so that the barrels at negative z stand on it too. The loop adds
    // six short walls at x 6 to 36.
    std::vector<WallBox> boxes{{{20, -0.5f, 0}, {22, 0.5f, 42}, 0}};
    for (int i = 0; i < 6; ++i) boxes.push_back({{6.0f + i * 6.0f, 1, 10}, {0.2f, 1, 2}, 0});
    walls.AddComponent<StaticWallsCollider>().SetBoxes(boxes);

    auto bulletTemplate = std::make_shared<ObjectTemplate>("Bullet", [](World& w, Transform* parent) {
        GameObject* g = &w.CreateGameObject("Bullet", parent);
        g->AddComponent<FlyingShot>();
        return g;
    });
    auto coinTemplate = std::make_shared<ObjectTemplate>(
        "Coin", [](World& w, Transform* parent) { return &w.CreateGameObject("Coin", parent); });
    for (auto [key, t] : {std::pair{"BulletPool", bulletTemplate}, std::pair{"CoinPool", coinTemplate}}) {
        // Created deferred so that the key and the template are set before the pool becomes
        // active; the bullet count at the end finds the pool by the same key.
        GameObject& g = world.CreateGameObjectDeferred(key);
        auto& pool = g.AddComponent<DedicatedObjectPooler>();
        pool.key = key;
        pool.objectReference = t;
        world.ActivateDeferred(g);
    }

    std::vector<Enemy*> guards;
    // The first five guards are knocked down later and the other 30 keep fighting, which is why
    // later loops start at 5.
    for (int i = 0; i < 35; ++i) {
        GameObject& g = world.CreateGameObjectDeferred("guard");
        g.SetLayer(enemyLayer);
        // The last guard is at 350.2 degrees, so the ring closes without two guards on one
        // bearing. Radii repeat as 5, 7.5, 10, 12.5 and 15 m: guard 7 stands at 72.1 degrees, 10 m
        // out. Adding 180 to the yaw turns each to the centre, and with a view distance of 8 only
        // the two inner radii have the ninja in range.
        const float angle = i * 10.3f;
        const float r = 5.0f + static_cast<float>(i % 5) * 2.5f;
        g.GetTransform().SetPosition(Vector3{20, 0, 20} + DirectionFromYaw(angle) * r);
        g.GetTransform().SetYaw(angle + 180);
        g.AddComponent<Rigidbody>().SetIsKinematic(true);
        g.AddComponent<BoxCollider>().SetSize({0.6f, 1.8f, 0.6f});
        GameObject& vision = world.CreateGameObject("Vision", &g.GetTransform());
        vision.GetTransform().SetLocalPosition({0, 0.5f, 0});
        SectorFOV& fov = vision.AddComponent<SectorFOV>();
        fov.viewDistance = 8;
        fov.viewWidth = 90;
        fov.introScaling = false;
        GameObject& body = world.CreateGameObject("Body", &g.GetTransform());
        body.GetTransform().SetLocalPosition({0, 1.2f, 0});
        body.SetLayer(Layers::NameToLayer("Ignore Player"));
        auto& rb = body.AddComponent<Rigidbody>();
        rb.SetIsKinematic(true);
        auto& col = body.AddComponent<BoxCollider>();
        col.SetSize({0.5f, 0.5f, 0.5f});
        Enemy& e = g.AddComponent<Enemy>();
        e.fieldOfView.Reset(&fov);
        // A single body with one box stands for the whole ragdoll; lift below relies on entry 0
        // being there.
        e.ragdollMains.emplace_back(&rb);
        e.ragdollCollider.emplace_back(&col);
        e.dropCoins = 0;
        world.ActivateDeferred(g);
        guards.push_back(&e);
    }
    GameObject& ninjaObject = world.CreateGameObject("ninja");
    ninjaObject.GetTransform().SetPosition({20, 0, 20});
    Weapon pistol;
    pistol.type = Weapon::Type::ranged;
    pistol.attackRadius = 6;
    pistol.attackDamage = 0;  // the fight goes on for the whole measurement
    pistol.attackDelay = 0.1f;
    pistol.cooldown = 0.3f;
    pistol.bulletSpeed = 8;
    pistol.bulletBurst = 1;
    ninjaObject.AddComponent<PlayerCombat>().EquipWeapon(pistol);

    // Barrel chains south of the fight, out of the guards' hearing: 3 barrels 2 m apart each.
    std::vector<ExplosiveBarrel*> chainStarts;
    // Without the barrel template chainStarts stays empty, and the fight is measured without
    // explosions.
    if (auto barrel = ObjectTemplate::FromAddress("templates/props/barrel", "bench"))
        for (int chain = 0; chain < 10; ++chain)
            for (int b = 0; b < 3; ++b) {
                GameObject* g = barrel->Instantiate(world, nullptr);
                if (!g) break;
                // Chains stand side by side 4 m apart and each runs away from the fight: chain 3
                // has its barrels at x 14 and z -8, -10 and -12.
                g->GetTransform().SetPosition(
                    {2.0f + (chain % 10) * 4.0f + b * 0.0f, 0, -8.0f - (chain / 10) * 10.0f - b * 2.0f});
                // Only the barrel nearest the fight is kept, since its blast is meant to set off
                // the other two.
                if (b == 0) chainStarts.push_back(g->GetComponent<ExplosiveBarrel>());
            }

    const float dt = 1.0f / 60.0f;
    world.Step(dt);
    for (int i = 0; i < 5; ++i) guards[static_cast<std::size_t>(i)]->Damage(1, {20, 0, 20}, 5, false);
    // Guards shoot in turn so that about 20 bullets are in flight; warm the pools first.
    long frame = 0;
    auto shootSome = [&] {
        // Each guard shoots once in 135 frames, at its own offset: guard 5 at frame 130, guard 34
        // at frame 101. A bullet lives 1.5 s, about 90 frames, so 30 guards keep about 30 * 90 /
        // 135 = 20 in flight.
        for (std::size_t i = 5; i < guards.size(); ++i)
            if ((frame + static_cast<long>(i)) % 135 == 0) guards[i]->Shoot();
        ++frame;
    };
    // 240 frames cover more than one full round of 135 plus a bullet's life, so bullets are
    // already being reused when the counting starts.
    for (int i = 0; i < 240; ++i) {
        shootSome();
        world.Step(dt);
    }
    // Ragdolls must still be falling during the measurement: lift them again every 50 frames.
    auto lift = [&] {
        for (int i = 0; i < 5; ++i)
            if (Rigidbody* b = guards[static_cast<std::size_t>(i)]->ragdollMains[0].Get())
                b->GetTransform().SetPosition(guards[static_cast<std::size_t>(i)]->GetTransform().Position() +
                                              Vector3{0, 3, 0});
    };
    // Read after the setup and warm-up, so their allocations stay out of the average.
    const long before = vantora::test::AllocationCount();
    long frames = 0;
    std::size_t nextChain = 0;
    for (auto _ : state) {
        if (frames % 50 == 0) lift();
        // The first chain goes off in frame 0 and another every 150 frames, so ten chains last
        // until frame 1350.
        if (frames % 150 == 0 && !chainStarts.empty()) {
            if (ExplosiveBarrel* b = chainStarts[nextChain % chainStarts.size()]; b && !b->Exploded())
                b->Explode();
            ++nextChain;
        }
        shootSome();
        world.Step(dt);
        ++frames;
    }
    // A single count after the last frame, not an average; a handle whose object is gone counts as
    // not flying.
    int flying = 0;
    for (const auto& h : DedicatedObjectPooler::GetPoolerByString("BulletPool")->PooledObjects())
        flying += h.Get() && h->ActiveSelf() ? 1 : 0;
    state.counters["allocs_per_frame"] =
        static_cast<double>(vantora::test::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["bullets_in_flight"] = flying;
    int alive = 0;
    for (std::size_t i = 5; i < guards.size(); ++i) alive += guards[i]->IsRagdoll() ? 0 : 1;
    state.counters["guards_alive"] = alive;
    // nextChain goes on counting after the last chain, so it is capped at the number of chains.
    state.counters["chains_set_off"] = static_cast<double>(std::min(nextChain, chainStarts.size()));
    // The context points to a local that is destroyed before the world, being declared after it.
    // Clearing the pointer keeps the world's teardown from reaching a dead target.
    GameContext::Of(world).visionTarget = nullptr;
}
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
