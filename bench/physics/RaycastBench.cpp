// Sight rays against a 30 x 30 m level with 40 wall boxes: the fast wall index, the merged
// physics Raycast (index + Bullet for moving bodies), and Bullet's rayTest on the walls as
// separate boxes and merged into one BVH mesh, side by side. Figures are rays per second.
#include <benchmark/benchmark.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/support/WallLevel.h"

using namespace vantora;

namespace {
// Times one shared set of sight rays through four query paths over the same walls, then times a
// whole physics step with bodies in motion. Each ray benchmark builds its own index or world
// before the timed loop, casts one ray per iteration and hands its hit count to the common
// reporter. Because the level and the rays are the same for all four, a difference in rays per
// second comes from the query path and not from the input. The step benchmark reuses only the
// level and reports time and contact events per step.
constexpr float kRange = 10.0f;
// Built on the first call and then kept, so later benchmarks get the same boxes without building
// them again.
const std::vector<WallBox>& Level() {
    static const auto boxes = testlevel::MakeLevel();
    return boxes;
}
// The count of 4096 is tied to the mask 4095 in the timed loops; change both together and keep a
// power of two, or the index no longer covers the set exactly.
const std::vector<testlevel::Ray>& Rays() {
    static const auto rays = testlevel::MakeRays(Level(), 4096, 11, false);  // horizontal sight rays
    return rays;
}
void Report(benchmark::State& state, int hits) {
    // One iteration casts one ray, so iterations divided by elapsed time is rays per second.
    state.counters["rays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Uses the hit sum, so the compiler can't drop the raycasts as dead work.
    benchmark::DoNotOptimize(hits);
}
}  // namespace

static void BM_WallIndex(benchmark::State& state) {
    StaticWallIndex index;
    // The argument is in centimetres because benchmark arguments are integers: 150 gives a cell of
    // 1.5 m.
    index.Build(Level(), static_cast<float>(state.range(0)) / 100.0f);
    const auto& rays = Rays();
    std::size_t i = 0;
    int hits = 0;
    WallHit h;
    for (auto _ : state) {
        // The mask wraps the counter: ray 4095 is followed by 4096 & 4095 = 0, without a division
        // in the timed loop.
        const auto& r = rays[i++ & 4095];
        hits += index.Raycast(r.origin, r.direction, kRange, h);
    }
    Report(state, hits);
}
BENCHMARK(BM_WallIndex)->Arg(100)->Arg(150)->Arg(200)->Arg(300)->Arg(400)->ArgName("cellCm");

// PhysicsWorld::Raycast on the "Obstacle" mask, with 30 guards and 10 crates moving about
// (crates on the obstacle layer, so Bullet is asked too).
static void BM_PhysicsRaycastMerged(benchmark::State& state) {
    PhysicsWorld world;
    world.AddStaticWalls(Level(), 5, nullptr);
    const bool crates = state.range(0) != 0;
    for (int g = 0; g < 30; ++g) {
        ShapeDesc s;
        s.type = ShapeDesc::Type::Capsule, s.radius = 0.3f, s.height = 1.8f;
        // Six columns 4.5 m apart and five rows 5 m apart: guard 8 is in column 2, row 1, at x =
        // -3, z = -7.
        const Vector3 p{-12.0f + static_cast<float>(g % 6) * 4.5f, 0.9f,
                        -12.0f + static_cast<float>(g / 6) * 5.0f};
        BodyDesc d;
        d.isKinematic = true;
        world.AddBody(d, world.AddCollider(s, p, {1, 0, 0, 0}, 4, false, nullptr), p, {1, 0, 0, 0}, nullptr);
    }
    if (crates)
        for (int c = 0; c < 10; ++c) {
            ShapeDesc s;
            s.size = Vector3{0.8f};
            const Vector3 p{-10.0f + static_cast<float>(c) * 2.2f, 0.4f, 1.0f};
            world.AddBody(BodyDesc{}, world.AddCollider(s, p, {1, 0, 0, 0}, 5, false, nullptr), p,
                          {1, 0, 0, 0}, nullptr);
        }
    world.Step(0.02f);
    // Selects layer 5 alone, which holds the walls and crates. The guards on layer 4 are in the
    // world but outside the mask.
    const std::uint32_t obstacle = 1u << 5;
    const auto& rays = Rays();
    std::size_t i = 0;
    int hits = 0;
    PhysicsHit h;
    for (auto _ : state) {
        const auto& r = rays[i++ & 4095];
        hits += world.Raycast(r.origin, r.direction, kRange, obstacle, QueryTriggerInteraction::Ignore, h);
    }
    Report(state, hits);
}
BENCHMARK(BM_PhysicsRaycastMerged)->Arg(0)->Arg(1)->ArgName("movingObstacles");

static void BM_BulletSeparateBoxes(benchmark::State& state) {
    PhysicsWorld world;
    world.AddStaticWalls(Level(), 5, nullptr);
    const auto& rays = Rays();
    std::size_t i = 0;
    int hits = 0;
    PhysicsHit h;
    for (auto _ : state) {
        const auto& r = rays[i++ & 4095];
        // The mask has every bit set, but this world holds only the walls, so the rays have
        // nothing else to hit.
        hits += world.RaycastBullet(r.origin, r.direction, kRange, 0xFFFFFFFFu,
                                    QueryTriggerInteraction::Ignore, h);
    }
    Report(state, hits);
}
BENCHMARK(BM_BulletSeparateBoxes);

static void BM_BulletMergedBvh(benchmark::State& state) {
    testlevel::BulletMeshReference bullet(Level());
    const auto& rays = Rays();
    std::size_t i = 0;
    int hits = 0;
    WallHit h;
    for (auto _ : state) {
        const auto& r = rays[i++ & 4095];
        hits += bullet.Raycast(r.origin, r.direction, kRange, h);
    }
    Report(state, hits);
}
BENCHMARK(BM_BulletMergedBvh);

// One physics step of a busy level: 40 walls, 30 kinematic guards walking (teleported like
// agents do), 20 kinematic shots swept at 40 m/s and bouncing, 10 dynamic crates, with
// contact events collected. Time per step.
static void BM_PhysicsStepBusyLevel(benchmark::State& state) {
    PhysicsWorld world;
    world.AddStaticWalls(Level(), 5, nullptr);
    const Quaternion id{1, 0, 0, 0};
    std::vector<BodyId> guards, shots;
    std::vector<Vector3> shotDir;
    for (int g = 0; g < 30; ++g) {
        ShapeDesc s;
        s.type = ShapeDesc::Type::Capsule, s.radius = 0.3f, s.height = 1.8f;
        const Vector3 p{-12.0f + static_cast<float>(g % 6) * 4.5f, 0.9f,
                        -12.0f + static_cast<float>(g / 6) * 5.0f};
        BodyDesc d;
        d.isKinematic = true;
        guards.push_back(world.AddBody(d, world.AddCollider(s, p, id, 4, false, nullptr), p, id, nullptr));
    }
    for (int k = 0; k < 20; ++k) {
        ShapeDesc s;
        s.type = ShapeDesc::Type::Sphere, s.radius = 0.05f;
        const Vector3 p{-10.0f + static_cast<float>(k), 1.0f, 0.5f};
        BodyDesc d;
        d.isKinematic = true;
        shots.push_back(world.AddBody(d, world.AddCollider(s, p, id, 6, true, nullptr), p, id, nullptr));
        // Twenty shots at 18 degree steps cover the full circle; shotDir is indexed in parallel
        // with shots.
        shotDir.push_back(DirectionFromYaw(static_cast<float>(k) * 18.0f));
    }
    for (int c = 0; c < 10; ++c) {
        ShapeDesc s;
        s.size = Vector3{0.8f};
        const Vector3 p{-10.0f + static_cast<float>(c) * 2.2f, 0.4f, 1.0f};
        world.AddBody(BodyDesc{}, world.AddCollider(s, p, id, 5, false, nullptr), p, id, nullptr);
    }
    float t = 0;
    std::size_t events = 0;
    for (auto _ : state) {
        t += 0.02f;
        for (std::size_t g = 0; g < guards.size(); ++g) {
            const Vector3 p = world.Position(guards[g]);
            // The heading turns 20 degrees per simulated second while each step covers 0.07 m (3.5
            // m/s), so a guard walks a circle of about 10 m radius. The moves are inside the timed
            // loop and count towards the step time.
            world.SetPose(guards[g], p + DirectionFromYaw(t * 20.0f + static_cast<float>(g) * 12.0f) * 0.07f,
                          id);
        }
        for (std::size_t k = 0; k < shots.size(); ++k) {
            const Vector3 p = world.Position(shots[k]);
            // A shot beyond 14.5 m on either axis restarts from the centre with its direction
            // unchanged, which keeps shots in the level however many iterations run.
            if (std::abs(p.x) > 14.5f || std::abs(p.z) > 14.5f) world.SetPose(shots[k], {0, 1, 0}, id);
            // Reads the position again instead of using p, which is out of date after a restart.
            // 0.8 m per 0.02 s step is 40 m/s.
            world.MovePosition(shots[k], world.Position(shots[k]) + shotDir[k] * 0.8f);
        }
        world.Step(0.02f);
        events += world.Events().size();
    }
    state.counters["events/step"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepBusyLevel)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
