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
#include "game/mechanisms/Door.h"
#include "game/opponents/IVisionQueries.h"
#include "game/opponents/IVisionTarget.h"
#include "game/opponents/SectorFOV.h"
#include "game/player/Destructible.h"
#include "game/player/ExplosiveBarrel.h"
#include "game/player/ObjectTemplate.h"
#include "tests/game/opponents/OpponentsFixture.h"

namespace vantora::game::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Case {
    const char* name;
    const char* address;  // the prop in front of the cone
    float propYaw;
    // What happens to the prop after the first second.
    std::function<void(GameObject& prop)> act;
    float seconds;  // how long to watch afterwards
    bool still;     // the prop stays exactly where it is until it is acted on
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
        IVisionTarget::SetCurrent(&ninja);
    }
    void TearDown() override {
        world.reset();
        ObjectTemplate::ClearCache();
        IVisionTarget::ClearCurrent(&ninja);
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
    spot.GetTransform().SetPositionAndRotation({0, 0, 2.5f}, QuaternionFromYaw(c.propYaw));
    GameObject* prop = t->Instantiate(*world, &spot.GetTransform());
    ASSERT_NE(prop, nullptr);
    world->ActivateDeferred(spot);
    SectorFOV& cone = MakeCone("cone");
    ASSERT_EQ(IVisionQueries::Current() != nullptr, true) << "vision goes through the world's physics";

    int reused = 0, recast = 0, outlines = 0;
    std::vector<Vector3> before, last;
    auto frame = [&] {
        world->Step(kFrame);
        (cone.LastSweepRays() == 0 ? reused : recast) += 1;
        ASSERT_EQ(cone.viewPoints, FreshOutline()) << "frame " << world->GetTime().frameCount;
        if (cone.viewPoints != last) ++outlines;
        last = cone.viewPoints;
    };
    for (int i = 0; i < 60; ++i) frame();
    // A still cone before still things reuses its sweep. A barrel's body never quite rests (the
    // simulation keeps bodies awake and it trembles on the floor), so its cone keeps casting.
    if (c.still) {
        EXPECT_GT(reused, 50);
    }
    before = cone.viewPoints;
    c.act(*prop);
    const int recastBefore = recast;
    for (int i = 0; i < static_cast<int>(c.seconds / kFrame); ++i) frame();
    EXPECT_GT(recast, recastBefore) << "the change reached the sweep";
    EXPECT_NE(cone.viewPoints, before) << "what the cone sees changed";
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
                      Case{"BarrelExplodes", "templates/props/barrel", 0,
                           [](GameObject& barrel) { barrel.GetComponent<ExplosiveBarrel>()->Explode(); },
                           4.0f, false},
                      Case{"CrateBreaks", "templates/props/crate", 30,
                           [](GameObject& crate) { crate.GetComponent<Destructible>()->Break(false); }, 4.0f,
                           true}),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vantora::game::testing
