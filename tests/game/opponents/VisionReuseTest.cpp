// A cone's sweep is reused while nothing in its reach changes, and only then: with the shipped
// door, barrel and crate in front of a cone on the game's own vision path (the world's physics),
// every frame's outline equals a sweep cast afresh, while the door opens, the barrel is pushed
// or blown up and the crate breaks and is cleared away.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/assets/AssetSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/combat/Destructible.h"
#include "game/combat/ExplosiveBarrel.h"
#include "game/combat/IVisionTarget.h"
#include "game/combat/ObjectTemplate.h"
#include "game/core/GameContext.h"
#include "game/mechanisms/Door.h"
#include "game/opponents/IVisionQueries.h"
#include "game/opponents/SectorFOV.h"
#include "tests/game/opponents/OpponentsFixture.h"
#define VANTORA_ALLOCATION_COUNT_ONLY
#include "tests/support/CountingAllocator.h"

namespace vantora::game::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Case {
    const char* name;
    const char* address;  // the prop in front of the cone
    float propYaw;
    // What happens to the prop after the first second.
    std::function<void(GameObject& prop)> act;
    float seconds;        // how long to watch afterwards
    bool still;           // the prop stays exactly where it is until it is acted on
    float propX = 0;      // sideways from straight ahead (2.5 m in front of the cone)
    bool partly = false;  // the change lies to one side: some sweeps recast only some rays
};

class VisionReuseTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        world = std::make_unique<World>();
        world->AddSystem<TweenSystem>();
        world->AddSystem<AssetSystem>(*world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
        PhysicsSystem::Get(*world);
        // The level's floor as LevelBuilder makes it: a solid, not on the sight layer.
        GameObject& floor = world->CreateGameObject("FloorSolid");
        floor.SetStatic(true);
        floor.AddComponent<StaticWallsCollider>().SetBoxes({{{0, -0.05f, 0}, {20, 0.05f, 20}, 0}});
        // A wall behind the prop, so rays past it still strike something.
        GameObject& walls = world->CreateGameObject("Walls");
        walls.SetLayer(Layers::NameToLayer("Obstacle"));
        walls.SetStatic(true);
        walls.AddComponent<StaticWallsCollider>().SetBoxes({{{0, 1, 5}, {6, 1, 0.2f}, 0}});
        GameContext::Of(*world).visionTarget = &ninja;
    }
    void TearDown() override {
        world.reset();
        ObjectTemplate::ClearCache();
    }
    SectorFOV& MakeCone(const std::string& name) {
        GameObject& g = world->CreateGameObjectDeferred(name);
        g.GetTransform().SetPosition({0, 0.5f, 0});
        SectorFOV& fov = g.AddComponent<SectorFOV>();
        fov.viewDistance = 6;
        fov.viewWidth = 90;
        fov.introScaling = false;
        world->ActivateDeferred(g);
        return fov;
    }
    // The outline a sweep cast afresh gives now.
    std::vector<Vector3> FreshOutline() {
        SectorFOV& fresh = MakeCone("fresh");
        fresh.DrawFieldOfView();
        std::vector<Vector3> out = fresh.viewPoints;
        world->Destroy(fresh.GetGameObject());
        return out;
    }

    std::unique_ptr<World> world;
    ScriptedNinja ninja;
};

TEST_P(VisionReuseTest, EveryFrameTheConeSeesWhatAFreshSweepSees) {
    const Case& c = GetParam();
    auto t = ObjectTemplate::FromAddress(c.address, "test");
    ASSERT_NE(t, nullptr);
    // Placed before it wakes, as a level places it (a static crate never moves afterwards).
    GameObject& spot = world->CreateGameObjectDeferred("spot");
    spot.GetTransform().SetPositionAndRotation({c.propX, 0, 2.5f}, QuaternionFromYaw(c.propYaw));
    GameObject* prop = t->Instantiate(*world, &spot.GetTransform());
    ASSERT_NE(prop, nullptr);
    world->ActivateDeferred(spot);
    SectorFOV& cone = MakeCone("cone");
    ASSERT_EQ(IVisionQueries::Of(*world) != nullptr, true) << "vision goes through the world's physics";

    int reused = 0, recast = 0, outlines = 0, partly = 0;
    std::vector<Vector3> before, last;
    const int fullRays = 91;  // a 90-degree cone at one ray per degree, edges aside
    auto frame = [&] {
        world->Step(kFrame);
        (cone.LastSweepRays() == 0 ? reused : recast) += 1;
        partly += cone.LastSweepRays() > 0 && cone.LastSweepRays() < fullRays;
        ASSERT_EQ(cone.viewPoints, FreshOutline()) << "frame " << world->GetTime().frameCount;
        if (cone.viewPoints != last) ++outlines;
        last = cone.viewPoints;
    };
    for (int i = 0; i < 60; ++i) frame();
    // A still cone before still things reuses its sweep. A barrel dropped into place is still
    // settling in its first second (it falls asleep only after resting a while).
    if (c.still) {
        EXPECT_GT(reused, 50);
    }
    before = cone.viewPoints;
    c.act(*prop);
    const int recastBefore = recast;
    for (int i = 0; i < static_cast<int>(c.seconds / kFrame); ++i) frame();
    EXPECT_GT(recast, recastBefore) << "the change reached the sweep";
    EXPECT_NE(cone.viewPoints, before) << "what the cone sees changed";
    if (c.partly) {
        EXPECT_GT(partly, 10) << "sweeps recast only the rays the prop's path may cross";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Props, VisionReuseTest,
    ::testing::Values(Case{"DoorOpens", "templates/mechanisms/door", 0,
                           [](GameObject& door) {
                               Animation* a = door.GetComponent<Door>()->myAnimation.Get();
                               ASSERT_NE(a, nullptr);
                               a->Play();
                           },
                           2.0f, true},
                      Case{"BarrelPushed", "templates/props/barrel", 0,
                           [](GameObject& barrel) {
                               barrel.GetComponent<Rigidbody>()->AddForce({25, 0, 0}, ForceMode::Impulse);
                           },
                           1.5f, false},
                      Case{"BarrelRollsOutAtTheSide", "templates/props/barrel", 0,
                           [](GameObject& barrel) {
                               barrel.GetComponent<Rigidbody>()->AddForce({20, 0, 0}, ForceMode::Impulse);
                           },
                           1.5f, false, 1.8f, true},
                      Case{"BarrelExplodes", "templates/props/barrel", 0,
                           [](GameObject& barrel) { barrel.GetComponent<ExplosiveBarrel>()->Explode(); },
                           4.0f, false},
                      Case{"CrateBreaks", "templates/props/crate", 30,
                           [](GameObject& crate) { crate.GetComponent<Destructible>()->Break(false); }, 4.0f,
                           true}),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// A barrel that came to rest falls asleep: from then on it reports no change, so the cone before
// it reuses its sweep frame after frame, until something pushes it awake (here a ball rolled into
// it, as the ninja's body walks into one) and the cone sees it move.
TEST_F(VisionReuseTest, ARestingBarrelChangesNothingUntilAPushWakesIt) {
    auto t = ObjectTemplate::FromAddress("templates/props/barrel", "test");
    ASSERT_NE(t, nullptr);
    GameObject* barrel = t->Instantiate(*world, nullptr);
    ASSERT_NE(barrel, nullptr);
    barrel->GetTransform().SetPosition({0, 0, 2.5f});
    SectorFOV& cone = MakeCone("cone");
    const PhysicsWorld& physics = PhysicsSystem::Get(*world).GetPhysicsWorld();
    for (int i = 0; i < 240; ++i) world->Step(kFrame);  // it settles and falls asleep

    const std::uint64_t serial = physics.ChangeSerial();
    const Vector3 rest = barrel->GetTransform().Position();
    int recast = 0;
    for (int i = 0; i < 120; ++i) {
        world->Step(kFrame);
        recast += cone.LastSweepRays() > 0;
    }
    EXPECT_EQ(barrel->GetTransform().Position(), rest) << "not a hair's breadth of trembling";
    EXPECT_FALSE(physics.ChangedSince(serial, rest, 6.0f, ~0u)) << "no collider changed near it";
    EXPECT_EQ(recast, 0) << "the cone reused its sweep every frame";
    const std::vector<Vector3> before = cone.viewPoints;

    GameObject& ball = world->CreateGameObject("ball");
    ball.GetTransform().SetPosition({-2.5f, 0.5f, 2.5f});
    ball.AddComponent<SphereCollider>().radius = 0.4f;
    Rigidbody& push = ball.AddComponent<Rigidbody>();
    push.mass = 80;
    for (int i = 0; i < 90; ++i) {
        push.SetVelocity({3, 0, 0});
        world->Step(kFrame);
        recast += cone.LastSweepRays() > 0;
    }
    EXPECT_GT(glm::length(barrel->GetTransform().Position() - rest), 0.05f) << "the push woke it";
    EXPECT_GT(recast, 0);
    EXPECT_NE(cone.viewPoints, before);
    EXPECT_EQ(cone.viewPoints, FreshOutline());
}

// A cone that turns and walks past a wall's end and a crate draws outlines of every size its
// fan can have (no edge, then several); once it has been drawn, none of its frames takes anything
// from the heap.
TEST_F(VisionReuseTest, AMovingConeAllocatesNothingOnceDrawn) {
    auto t = ObjectTemplate::FromAddress("templates/props/crate", "test");
    ASSERT_NE(t, nullptr);
    GameObject& spot = world->CreateGameObjectDeferred("spot");
    spot.GetTransform().SetPosition({1.2f, 0, 2.0f});
    ASSERT_NE(t->Instantiate(*world, &spot.GetTransform()), nullptr);
    world->ActivateDeferred(spot);
    SectorFOV& cone = MakeCone("cone");
    Transform& eye = cone.GetTransform();
    eye.SetPositionAndRotation({5.5f, 0.5f, 0}, QuaternionFromYaw(180));  // facing away from all
    world->Step(kFrame);
    ASSERT_EQ(cone.MeshBuilds(), 1u);
    const std::size_t plain = cone.viewPoints.size();
    const long before = vantora::test::AllocationCount();
    std::size_t most = 0;
    for (int i = 0; i < 240; ++i) {
        eye.SetPositionAndRotation({5.5f - 0.04f * static_cast<float>(i), 0.5f, 0},
                                   QuaternionFromYaw(180.0f + 1.5f * static_cast<float>(i)));
        world->Step(kFrame);
        most = std::max(most, cone.viewPoints.size());
    }
    EXPECT_EQ(vantora::test::AllocationCount() - before, 0);
    EXPECT_GE(most, plain + 4) << "the outline grew edges on the way";
    EXPECT_GT(cone.MeshBuilds(), 100u);
}

}  // namespace
}  // namespace vantora::game::testing
