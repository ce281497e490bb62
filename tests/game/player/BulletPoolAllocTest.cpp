// Shooting from a warmed-up pool allocates nothing: a shot is taken from the pool, fired, flies,
// hits a wall or an opponent or runs out of time, and goes back, all without touching the heap.
// Uses the shipped bullet template, so its model child and components take part too.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/physics/Collider.h"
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

// An opponent's hit volume that counts its blows.
struct HitCounter : Component, IDamagable {
    int hp = 1 << 30;
    int hits = 0;
    std::string TypeName() const override { return "HitCounter"; }
    int HealthPoints() const override { return hp; }
    void SetHealthPoints(int v) override { hp = v; }
    void Damage(int amount, Vector3, float, bool) override { hp -= amount, ++hits; }
};

class BulletPoolAlloc : public ::testing::Test {
  protected:
    // Counts the physics library's allocations too; set before the world makes its physics.
    static void SetUpTestSuite() { PhysicsWorld::RouteLibraryAllocationsThroughNew(); }

    World world;
    DedicatedObjectPooler* pool = nullptr;
    std::vector<HitCounter*> targets;

    void SetUp() override {
        ObjectTemplate::ClearCache();
        Bullet::ClearLevelBounds();
        world.AddSystem<AssetSystem>(world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
        // A 20 m room with a pillar, and a floor.
        GameObject& walls = world.CreateGameObject("walls");
        walls.SetLayer(Layers::NameToLayer("Obstacle"));
        walls.SetStatic(true);
        walls.AddComponent<StaticWallsCollider>().SetBoxes({{{0, 1, -10.5f}, {11, 1, 0.5f}, 0},
                                                            {{0, 1, 10.5f}, {11, 1, 0.5f}, 0},
                                                            {{-10.5f, 1, 0}, {0.5f, 1, 11}, 0},
                                                            {{10.5f, 1, 0}, {0.5f, 1, 11}, 0},
                                                            {{4, 1, 4}, {0.5f, 1, 0.5f}, 30}});
        GameObject& floor = world.CreateGameObject("floor");
        floor.SetStatic(true);
        floor.AddComponent<StaticWallsCollider>().SetBoxes({{{0, -0.5f, 0}, {11, 0.5f, 11}, 0}});
        // Opponents' hit volumes, as the guards carry them: a trigger on a kinematic body.
        for (int i = 0; i < 4; ++i) {
            GameObject& g = world.CreateGameObject("opponent");
            g.SetLayer(Layers::NameToLayer("Enemy"));
            g.GetTransform().SetPosition({-6.0f + 4.0f * static_cast<float>(i), 0, -6});
            auto& hit = g.AddComponent<CapsuleCollider>();
            hit.isTrigger = true;
            hit.SetRadiusAndHeight(0.4f, 1.8f);
            hit.SetCenter({0, 0.9f, 0});
            g.AddComponent<Rigidbody>().isKinematic = true;
            targets.push_back(&g.AddComponent<HitCounter>());
        }
        GameObject& holder = world.CreateGameObjectDeferred("pools");
        pool = &holder.AddComponent<DedicatedObjectPooler>();
        pool->key = "BulletPool";
        pool->objectReferenceAddress = AssetRef{"templates/fx/bullet"};
        world.ActivateDeferred(holder);
        ASSERT_NE(pool->objectReference, nullptr);
        pool->PrePoolObject(12, false);
    }
    void TearDown() override {
        Bullet::ClearLevelBounds();
        ObjectTemplate::ClearCache();
    }

    int shots = 0, expired = 0, ended = 0;
    std::vector<Bullet*> flying;

    // Keeps `inFlight` bullets in the air from the room's centre, in turning directions; every
    // fifth shot is given so short a life that it ends in the air.
    void Frame(std::size_t inFlight) {
        for (std::size_t i = 0; i < flying.size();) {
            if (flying[i]->isSet) {
                ++i;
                continue;
            }
            ++ended;
            expired += flying[i]->Age() > flying[i]->maxLifetime;
            flying[i] = flying.back();
            flying.pop_back();
        }
        while (flying.size() < inFlight) {
            GameObject* g = pool->GetObject(true, true);
            ASSERT_NE(g, nullptr);
            const float yaw = static_cast<float>((shots * 37) % 360);
            g->GetTransform().SetPosition(Vector3{0, 1, 0} + DirectionFromYaw(yaw) * 0.5f);
            Bullet* b = g->GetComponent<Bullet>();
            const bool ninjas = shots % 2 == 0;  // the ninja's shots hurt the opponents
            b->Set(DirectionFromYaw(yaw), 20, 1, !ninjas, 1, false, 0, false, false, 0, false, 1);
            b->maxLifetime = shots % 5 == 0 ? 0.1f : 10.0f;
            flying.push_back(b);
            ++shots;
        }
        world.Step(1.0f / 60.0f);
    }
};

}  // namespace

TEST_F(BulletPoolAlloc, ShotsFromAWarmPoolAllocateNothing) {
    flying.reserve(16);
    for (int f = 0; f < 300; ++f) Frame(12);  // warm-up: the pool and every buffer reach their sizes
    const std::size_t poolSize = pool->PooledObjects().size();
    const int shotsBefore = shots, endedBefore = ended, expiredBefore = expired;
    int hitsBefore = 0;
    for (HitCounter* t : targets) hitsBefore += t->hits;

    const long before = vantora::test::AllocationCount();
    ASSERT_GT(before, 0) << "the counter counts (loading the room allocated)";
    for (int f = 0; f < 900; ++f) Frame(12);
    const long during = vantora::test::AllocationCount() - before;

    EXPECT_EQ(during, 0) << "allocations in " << shots - shotsBefore << " shots";
    // The frames did the work they stand for: many shots, each kind of ending, no pool growth.
    EXPECT_GT(shots - shotsBefore, 200);
    EXPECT_GT(ended - endedBefore, 200);
    EXPECT_GT(expired - expiredBefore, 20) << "shots that ended in the air";
    int hits = -hitsBefore;
    for (HitCounter* t : targets) hits += t->hits;
    EXPECT_GT(hits, 5) << "shots that hit an opponent";
    EXPECT_EQ(pool->PooledObjects().size(), poolSize);
}
