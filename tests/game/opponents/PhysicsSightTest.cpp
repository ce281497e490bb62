// Vision over the engine's physics world draws and sees exactly what it does over SightWorld.
#include "game/core/GameContext.h"
#include "game/opponents/PhysicsSightQueries.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/opponents/SectorFOV.h"
#include "tests/game/opponents/OpponentsFixture.h"

namespace vantora::game::testing {
namespace {

// Points SectorFOV cones at PhysicsSightQueries, an adapter over a PhysicsWorld, and checks that
// outlines, dead-body reports and sight of the ninja come out as expected. The backend is chosen
// through the GameContext's visionQueries: a local adapter, the fixture's sight, or null, in which
// case IVisionQueries::Of turns to the world's own physics. A local adapter lives only as long as
// its test, so the tests that install one put the fixture's sight back as their last step.
class PhysicsSightTest : public OpponentsTest {};

TEST_F(PhysicsSightTest, AConeSweepsTheSameOutlineOverPhysicsWalls) {
    PhysicsWorld physics;
    std::vector<WallBox> walls;
    Random rng(5);
    for (int i = 0; i < 40; ++i) {
        const Vector3 c{rng.Range(-12.0f, 12.0f), 1.0f, rng.Range(2.0f, 14.0f)};
        // Depths start at 2 and half-extents stay within 1.5, so the nearest possible face is at z
        // = 0.5 and no box can enclose the cone's origin at z = 0.
        const Vector3 h{rng.Range(0.2f, 1.5f), 1.0f, rng.Range(0.2f, 1.5f)};
        walls.push_back(WallBox{c, h, 0});
        // Each box goes into both backends with the same centre and half-extents; the comparison
        // below means nothing if the two sets differ.
        Wall(c, h);
    }
    physics.AddStaticWalls(walls, obstacle, nullptr);
    PhysicsSightQueries physicsQueries(physics, nullptr);

    // Creation is deferred so that the view settings are in place before the cone goes live in
    // ActivateDeferred.
    GameObject& g = world->CreateGameObjectDeferred("cone");
    g.GetTransform().SetPosition({0, 0.5f, 0});
    SectorFOV& fov = g.AddComponent<SectorFOV>();
    fov.viewDistance = 10;
    fov.viewWidth = 90;
    fov.introScaling = false;
    world->ActivateDeferred(g);
    for (const float yaw : {-30.0f, 0.0f, 25.0f, 60.0f}) {
        g.GetTransform().SetYaw(yaw);
        GameContext::Of(*world).visionQueries = &sight;
        fov.DrawFieldOfView();
        // This has to be a copy, because the second draw refills viewPoints.
        const std::vector<Vector3> reference = fov.viewPoints;
        GameContext::Of(*world).visionQueries = &physicsQueries;
        fov.DrawFieldOfView();
        // The sizes must match before the loop indexes both lists with the same k.
        ASSERT_EQ(fov.viewPoints.size(), reference.size()) << yaw;
        for (std::size_t k = 0; k < reference.size(); ++k)
            EXPECT_LT(glm::length(fov.viewPoints[k] - reference[k]), 1e-3f) << yaw << " point " << k;
    }
    GameContext::Of(*world).visionQueries = &sight;
}

TEST_F(PhysicsSightTest, DeadBodiesAreFoundThroughTheResolver) {
    PhysicsWorld physics;
    GameObject& body = world->CreateGameObject("guard");
    // The body lies behind a cone left at its default facing, so finding it does not depend on the
    // 90-degree width.
    body.GetTransform().SetPosition({0, 0, -3});
    body.AddComponent<TestGuard>().hp = 0;
    ShapeDesc sphere;
    sphere.type = ShapeDesc::Type::Sphere;
    sphere.radius = 0.3f;
    physics.AddCollider(sphere, {0, 0, -3}, {1, 0, 0, 0}, ignorePlayer, false, &body);
    int unresolved = 0;
    // This collider is within the reach of 6 too, but its user pointer is one the resolver answers
    // with null, so it must add no report.
    physics.AddCollider(sphere, {1, 0, 1}, {1, 0, 0, 0}, ignorePlayer, false, &unresolved);
    PhysicsSightQueries queries(physics, [&](void* user) { return user == &body ? &body : nullptr; });
    GameContext::Of(*world).visionQueries = &queries;
    GameObject& g = world->CreateGameObject("cone");
    SectorFOV& fov = g.AddComponent<SectorFOV>();
    fov.viewDistance = 6;
    fov.viewWidth = 90;
    std::vector<Vector3> reports;
    fov.OnDeadBodyDetected.Subscribe([&](Vector3 p) { reports.push_back(p); });
    fov.FindTargets();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].z, -3.0f, 1e-5f);
    GameContext::Of(*world).visionQueries = &sight;
}

TEST_F(PhysicsSightTest, WithoutQueriesSetVisionUsesTheWorldsPhysicsColliders) {
    GameContext::Of(*world).visionQueries = nullptr;
    EXPECT_EQ(IVisionQueries::Of(*world), nullptr);  // no physics system: nothing to ask
    // A cone that searched before the world had physics sees through where the wall will be,
    // and asks the physics once the world has it.
    GameObject& early = world->CreateGameObject("early cone");
    SectorFOV& earlyFov = early.AddComponent<SectorFOV>();
    earlyFov.viewDistance = 8;
    earlyFov.viewWidth = 90;
    ninja.position = {0, 0, 7};
    earlyFov.FindTargets();
    EXPECT_TRUE(earlyFov.seesPlayer) << "nothing to ask: nothing blocks";
    // Called for its effect: IVisionQueries::Of gave null before it and must give a backend after
    // it.
    PhysicsSystem::Get(*world);
    GameObject& level = world->CreateGameObject("walls");
    level.SetLayer(obstacle);
    // The wall spans x -2 to 2 and z 4.8 to 5.2, across the straight line from the origin to the
    // ninja at z = 7.
    level.AddComponent<StaticWallsCollider>().SetBoxes({WallBox{{0, 1, 5}, {2, 1, 0.2f}, 0}});
    GameObject& body = world->CreateGameObject("guard");
    body.SetLayer(ignorePlayer);
    body.GetTransform().SetPosition({0, 0, -3});
    body.AddComponent<TestGuard>().hp = 0;
    body.AddComponent<SphereCollider>();
    ASSERT_NE(IVisionQueries::Of(*world), nullptr);

    GameObject& g = world->CreateGameObject("cone");
    SectorFOV& fov = g.AddComponent<SectorFOV>();
    fov.viewDistance = 8;
    fov.viewWidth = 90;
    int reports = 0;
    fov.OnDeadBodyDetected.Subscribe([&](Vector3) { ++reports; });
    ninja.position = {0, 0, 7};  // behind the wall
    fov.FindTargets();
    EXPECT_FALSE(fov.seesPlayer);
    // The same cone saw the ninja from the same spot before, so a backend choice kept from its
    // first search would fail here.
    earlyFov.FindTargets();
    EXPECT_FALSE(earlyFov.seesPlayer) << "the early cone asks the world's physics now";
    EXPECT_EQ(reports, 1);
    // About 34 degrees off the axis and 3.6 away: inside the 45-degree half-width and nearer than
    // the wall.
    ninja.position = {2, 0, 3};  // in front of it
    fov.FindTargets();
    EXPECT_TRUE(fov.seesPlayer);
}

}  // namespace
}  // namespace vantora::game::testing
