// A whole headless frame of a fight: 30 patrolling guards with vision cones and hit volumes on
// the navigation mesh, 20 bullets in flight from the pool (each ended one is fired again), 5
// ragdolls falling (dropped again every 2 s), and a chain of barrels with crates set off every
// 2.5 s, each row on its own. One iteration is one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/Random.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/combat/Bullet.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/combat/Destructible.h"
#include "game/combat/ExplosiveBarrel.h"
#include "game/combat/IVisionTarget.h"
#include "game/core/GameContext.h"
#include "game/core/IDamagable.h"
#include "game/opponents/MovementAI.h"
#include "game/opponents/NavMeshAgentLink.h"
#include "game/opponents/PhysicsSightQueries.h"
#include "game/opponents/SectorFOV.h"

using namespace vantora;
using namespace vantora::game;

#include "tests/support/CountingAllocator.h"

namespace {

// Builds a walled level with guards, pooled bullets, jointed bodies and barrel rows in a fresh
// World, then measures frames of it. Set-up goes from walls and navigation mesh to guards, bullet
// pool, bodies and barrels, and 240 unmeasured frames follow before the counters are read. Each
// frame refills the bullets, at intervals drops the bodies and sets off a barrel row, then steps
// the world. The helper structs keep raw pointers to components the world owns, so they are of use
// only while it lives.
constexpr float kFrame = 1.0f / 60.0f;

// Gives the vision code a target to ask about while always reporting itself invisible. The game
// context gets its address, so it has to outlive the world.
struct HiddenNinja : IVisionTarget {
    Vector3 TargetPosition() const override { return {1, 0, 1}; }
    bool IsInvisible() const override { return true; }
    bool IsGameOver() const override { return false; }
};

// A guard's hit volume that only counts the blows.
struct HitVolume : Component, IDamagable {
    // Damage only subtracts, with no stop at zero, so it is the large start value that leaves room
    // for a whole run of hits.
    int hp = 1000000;
    std::string TypeName() const override { return "HitVolume"; }
    int HealthPoints() const override { return hp; }
    void SetHealthPoints(int v) override { hp = v; }
    void Damage(int amount, Vector3, float, bool) override { hp -= amount; }
};

int L(const char* name) {
    return Layers::NameToLayer(name);
}

// A 40 m square level: outer walls and a pillar in every 8 m cell.
std::vector<WallBox> Walls() {
    std::vector<WallBox> w;
    // A box is a centre and half extents: the first pillar spans 3.4 to 4.6 m in x and z and 0 to
    // 2 m in height. The lines at multiples of 8 m, where the guards start, stay free of pillars.
    for (int x = 0; x < 5; ++x)
        for (int z = 0; z < 5; ++z)
            w.push_back({{x * 8.0f + 4.0f, 1.0f, z * 8.0f + 4.0f}, {0.6f, 1.0f, 0.6f}, 0});
    // The outer walls overlap at the corners so no gap is left: this one spans x from -1 to 41 and
    // z from -1 to 0, its inner face on the level's edge.
    w.push_back({{20, 1, -0.5f}, {21, 1, 0.5f}, 0});
    w.push_back({{20, 1, 40.5f}, {21, 1, 0.5f}, 0});
    w.push_back({{-0.5f, 1, 20}, {0.5f, 1, 21}, 0});
    w.push_back({{40.5f, 1, 20}, {0.5f, 1, 21}, 0});
    return w;
}

struct Ragdolls {
    std::vector<std::vector<Rigidbody*>> bodies;
    std::vector<Vector3> starts;
    // Five bodies of a torso and four limbs, simulated, in the air.
    void Build(World& world) {
        for (int i = 0; i < 5; ++i) {
            GameObject& root = world.CreateGameObject("corpse");
            const Vector3 at{6.0f + i * 6.0f, 0, 30};
            std::vector<Rigidbody*> parts;
            GameObject& torso = world.CreateGameObject("torso", &root.GetTransform());
            torso.SetLayer(L("Ignore Player"));
            torso.GetTransform().SetPosition(at + Vector3{0, 2.5f, 0});
            torso.AddComponent<BoxCollider>().size = {0.4f, 0.6f, 0.3f};
            Rigidbody& torsoBody = torso.AddComponent<Rigidbody>();
            parts.push_back(&torsoBody);
            const Vector3 limbs[] = {
                {-0.3f, 0.2f, 0}, {0.3f, 0.2f, 0}, {-0.12f, -0.65f, 0}, {0.12f, -0.65f, 0}};
            for (const Vector3& offset : limbs) {
                GameObject& limb = world.CreateGameObject("limb", &root.GetTransform());
                limb.SetLayer(L("Ignore Player"));
                limb.GetTransform().SetPosition(at + Vector3{0, 2.5f, 0} + offset);
                limb.AddComponent<BoxCollider>().size = {0.15f, 0.5f, 0.15f};
                parts.push_back(&limb.AddComponent<Rigidbody>());
                // The anchor lies 0.25 m up the limb's own axis, half the height of its 0.5 m box,
                // so the limb hangs from its upper end.
                CharacterJoint& joint = limb.AddComponent<CharacterJoint>();
                joint.connectedBody = &torsoBody;
                joint.anchor = {0, 0.25f, 0};
            }
            bodies.push_back(parts);
            starts.push_back(at);
        }
    }
    // Overwrites the velocities and lifts each body 2 m from where it is now, not from where it
    // was built. All parts of a figure get the same shift and velocity, so the joints see no jump
    // between the bodies they link. On frame 0 a torso built at 2.5 m starts its fall from 4.5 m.
    void Drop(int frame) {
        for (std::size_t i = 0; i < bodies.size(); ++i)
            for (Rigidbody* rb : bodies[i]) {
                rb->SetVelocity({static_cast<float>(frame % 3) - 1.0f, 0, 1});
                rb->SetPosition(rb->Position() + Vector3{0, 2.0f, 0});
            }
    }
};

// Rows of four barrels 3 m apart (a blast of radius 4 reaches the next one), each with a crate
// beside it, spread over the level 5 m and more apart so each row goes off on its own.
struct Chains {
    // The k = 0 barrel of each row in build order: eight rows at x = 1.5, eight at 15.5 and eight
    // at 29.5, 24 in all.
    std::vector<ExplosiveBarrel*> firsts;
    void Build(World& world) {
        for (const float rowX : {1.5f, 15.5f, 29.5f})
            for (int r = 0; r < 8; ++r)
                for (int k = 0; k < 4; ++k) {
                    // The row starting at x = 1.5 has barrels at 1.5, 4.5, 7.5 and 10.5, which
                    // leaves 5 m to the next row at 15.5. Rows are 5 m apart in z as well, so
                    // barrels of different rows stay beyond the 4 m blast.
                    const Vector3 at{rowX + static_cast<float>(k) * 3.0f, 0,
                                     1.5f + static_cast<float>(r) * 5.0f};
                    // Creation is deferred so that the collider, the Destructible and the barrel's
                    // link to it are in place before ActivateDeferred is called.
                    GameObject& barrel = world.CreateGameObjectDeferred("barrel");
                    barrel.SetLayer(L("Obstacle"));
                    barrel.GetTransform().SetPosition(at);
                    barrel.AddComponent<CapsuleCollider>().SetRadiusAndHeight(0.35f, 1.0f);
                    auto& d = barrel.AddComponent<Destructible>();
                    d.explosionBreak = false;
                    d.aliveAfterDestruction = 1;
                    auto& b = barrel.AddComponent<ExplosiveBarrel>();
                    b.destructible = &d;
                    if (k == 0) firsts.push_back(&b);
                    GameObject& crate = world.CreateGameObjectDeferred("crate");
                    crate.SetLayer(L("Obstacle"));
                    crate.GetTransform().SetPosition(at + Vector3{0, 0, 1.2f});
                    crate.AddComponent<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
                    crate.AddComponent<Destructible>().aliveAfterDestruction = 1;
                    world.ActivateDeferred(barrel);
                    world.ActivateDeferred(crate);
                }
    }
};

// Each repetition calls this anew and builds its own world, so barrels spent in one repetition are
// whole again in the next.
void BM_FightFrame(benchmark::State& state) {
    auto world = std::make_unique<World>();
    world->AddSystem<TweenSystem>();
    // The random generator and the bullets' level bounds are shared by the whole process and
    // outlive a world, so both are put in a known state before anything is built.
    Random::Global().Seed(5);
    Bullet::ClearLevelBounds();
    const std::vector<WallBox> walls = Walls();
    PhysicsSystem& physics = PhysicsSystem::Get(*world);
    GameObject& level = world->CreateGameObject("walls");
    level.SetLayer(L("Obstacle"));
    level.SetStatic(true);
    level.AddComponent<StaticWallsCollider>().SetBoxes(walls);
    GameObject& floor = world->CreateGameObject("floor");
    floor.SetStatic(true);
    floor.AddComponent<StaticWallsCollider>().SetBoxes({{{20, -0.5f, 20}, {20, 0.5f, 20}, 0}});
    // The callback answers null whatever it is given, so no sight query can name an owning object
    // through it.
    PhysicsSightQueries sight(physics.GetPhysicsWorld(), [](void*) -> GameObject* { return nullptr; });
    GameContext::Of(*world).visionQueries = &sight;
    // The mesh takes the same boxes as the wall colliders plus the floor slab, whose top at y = 0
    // is the ground to walk on. It is built before the guards, whose agents need it for their
    // paths.
    std::vector<WallBox> nav = walls;
    nav.push_back({{20, -0.5f, 20}, {20, 0.5f, 20}, 0});
    NavigationSystem::Get(*world).BuildNavMesh(nav, NavMeshBuildSettings{});
    HiddenNinja ninja;
    GameContext::Of(*world).visionTarget = &ninja;

    std::vector<Transform*> guards;
    for (int i = 0; i < 30; ++i) {
        GameObject& guard = world->CreateGameObjectDeferred("guard");
        guard.SetLayer(L("Enemy"));
        // Guards fill a grid of six columns and five rows, 8 m apart: i = 13 gives cx = 1 and cz =
        // 2, so it starts at x = 8, z = 16.
        const int cx = i % 6, cz = i / 6;
        guard.GetTransform().SetPosition({cx * 8.0f, 0, cz * 8.0f});
        auto& agent = guard.AddComponent<NavMeshAgentLink>();
        agent.speed = 2.5f;
        agent.angularSpeed = 240;
        MovementAI& ai = guard.AddComponent<MovementAI>();
        ai.behaviour = MovementAI::Behaviour::patrol;
        // The signs turn the patrol loop inward at the far edges: the guard at x = 40 gets -8 and
        // heads for 32, where +8 would lead to 48, outside the level.
        const float sx = cx < 3 ? 8.0f : -8.0f, sz = cz < 3 ? 8.0f : -8.0f;
        ai.patrolNodes = {{{sx, 0, 0}, 1.0f}, {{sx, 0, sz}, 1.0f}, {{0, 0, sz}, 1.0f}};
        auto& hit = guard.AddComponent<CapsuleCollider>();
        hit.isTrigger = true;
        hit.SetRadiusAndHeight(0.4f, 1.8f);
        hit.SetCenter({0, 0.9f, 0});
        auto& body = guard.AddComponent<Rigidbody>();
        body.isKinematic = true;
        guard.AddComponent<HitVolume>();
        // The vision child is deferred too, and only the guard is activated, once the cone's
        // distance and width are set.
        GameObject& vision = world->CreateGameObjectDeferred("vision", &guard.GetTransform());
        vision.GetTransform().SetLocalPosition({0, 0.5f, 0});
        SectorFOV& fov = vision.AddComponent<SectorFOV>();
        fov.viewDistance = 6;
        fov.viewWidth = 90;
        world->ActivateDeferred(guard);
        guards.push_back(&guard.GetTransform());
    }

    auto bulletTemplate = std::make_shared<ObjectTemplate>("Bullet", [](World& w, Transform* parent) {
        GameObject& g = w.CreateGameObject("Bullet", parent);
        g.SetLayer(Layers::NameToLayer("Bullet"));
        auto& c = g.AddComponent<SphereCollider>();
        c.isTrigger = true;
        c.SetRadius(0.1f);
        auto& rb = g.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        g.AddComponent<Bullet>();
        return &g;
    });
    GameObject& pools = world->CreateGameObjectDeferred("pools");
    auto& pool = pools.AddComponent<DedicatedObjectPooler>();
    pool.key = "BulletPool";
    pool.objectReference = bulletTemplate;
    world->ActivateDeferred(pools);
    // Twice the 20 bullets kept in flight are made up front, so that firing need not create
    // objects while allocations are counted.
    pool.PrePoolObject(40, false);

    Ragdolls ragdolls;
    ragdolls.Build(*world);
    Chains chains;
    chains.Build(*world);
    long explosions = 0;
    // The event is static and so not tied to this world. The subscription is declared after the
    // counter it writes to, and therefore ends before it.
    EventSubscription counting(ExplosiveBarrel::OnExplosion, [&](Vector3, float) { ++explosions; });

    int frame = 0, shots = 0;
    std::size_t nextChain = 0;
    std::vector<Bullet*> flying;
    flying.reserve(64);
    // Keeps 20 bullets in the air: the guards' shots, and every third one the ninja's.
    auto keepFiring = [&] {
        // Ended bullets leave the list before the refill, because the pool may hand the same
        // object out again and it would then be listed twice.
        flying.erase(std::remove_if(flying.begin(), flying.end(), [](Bullet* b) { return !b->isSet; }),
                     flying.end());
        while (flying.size() < 20) {
            GameObject* g = pool.GetObject(true, true);
            // If the pool has nothing to give, the refill stops for this frame, since the loop
            // could not reach 20.
            if (!g) return;
            Transform* from = guards[static_cast<std::size_t>(shots) % guards.size()];
            // Steps of 47 degrees share no factor with 360, so all 360 whole headings come up
            // before one repeats: shot 8 gives 376, which wraps to 16.
            const float yaw = static_cast<float>((shots * 47) % 360);
            // Starting 0.6 m out clears the guard's own hit volume, whose 0.4 m radius and the
            // bullet's 0.1 m add up to 0.5 m.
            g->GetTransform().SetPosition(from->Position() + Vector3{0, 1.0f, 0} +
                                          DirectionFromYaw(yaw) * 0.6f);
            Bullet* b = g->GetComponent<Bullet>();
            const bool ninjas = shots % 3 == 0;
            b->Set(DirectionFromYaw(yaw), 12, 1, !ninjas, 1, false, 0, ninjas, ninjas, 4, false,
                   ninjas ? 2 : 1);
            flying.push_back(b);
            ++shots;
        }
    };
    auto frameStep = [&] {
        keepFiring();
        // 150 frames of 1/60 s are 2.5 s. Frame 0 qualifies too, so the first drop and the first
        // row come at once, and both happen before the step that simulates them.
        if (frame % 150 == 0) {
            ragdolls.Drop(frame);
            if (nextChain < chains.firsts.size()) chains.firsts[nextChain++]->Explode();
        }
        world->Step(kFrame);
        ++frame;
    };
    for (int i = 0; i < 240; ++i) frameStep();  // cones unfold, patrols start, first chains
    const long allocationsBefore = vantora::test::AllocationCount();
    const int shotsBefore = shots;
    const long explosionsBefore = explosions;
    // This is real time, not simulated time: 3000 frames simulate 50 s however long they take to
    // run.
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) frameStep();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        static_cast<double>(vantora::test::AllocationCount() - allocationsBefore) / frames;
    state.counters["shots_per_frame"] = static_cast<double>(shots - shotsBefore) / frames;
    state.counters["pooled_bullets"] = static_cast<double>(pool.PooledObjects().size());
    // Counts from frame 0, so it includes the two rows set off during warm-up, at frames 0 and
    // 150.
    state.counters["chains_set_off"] = static_cast<double>(nextChain);
    // Explosions while timed, per second of frame time.
    state.counters["explosions_per_s"] = static_cast<double>(explosions - explosionsBefore) / seconds;
    // The world goes first, while the sight queries, the target and the bullet template it was
    // given still exist.
    world.reset();
    Bullet::ClearLevelBounds();
}
// The fixed count keeps the barrels from running out: 240 + 3000 frames set off 22 of the 24 rows,
// the last at frame 3150. From frame 3600 on there would be no row left to explode.
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMillisecond)->Iterations(3000)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
