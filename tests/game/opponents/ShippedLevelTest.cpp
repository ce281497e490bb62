// A shipped level played headless: its patrolling guard, on the level's navigation mesh and
// walls, sees a ninja that walks into its cone and misses one that stands hidden in its path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LevelAsset.h"
#include "engine/assets/LevelData.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/core/GameContext.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/MovementAI.h"
#include "game/opponents/SectorFOV.h"
#include "game/opponents/SecurityCamera.h"
#include "tests/game/opponents/OpponentsFixture.h"

namespace vantora::game::testing {
namespace {

// Moves the ninja to `to` from `startTime` on at 3 m/s; hidden whenever it stands.
struct NinjaWalk : Component {
    ScriptedNinja* ninja = nullptr;
    float startTime = 1e9f;
    Vector3 to{0};
    float time = 0;
    void Update() override {
        time += Time::DeltaTime();
        const Vector3 d = to - ninja->position;
        const float step = 3.0f * Time::DeltaTime();
        const bool walking = time >= startTime && glm::length(d) > 1e-4f;
        if (walking)
            ninja->position = glm::length(d) <= step ? to : ninja->position + glm::normalize(d) * step;
        ninja->invisible = !walking;
    }
};

class ShippedLevelTest : public OpponentsTest {
  protected:
    void SetUp() override { OpponentsTest::SetUp(); }
    // Loads the level with its walls for sight and its floor and walls for navigation.
    void Load(const char* address, bool needsGuard = true) {
        auto asset = db.LoadLevel(address);
        ASSERT_TRUE(asset) << asset.error;
        const LevelGeometry& geo = asset->geometry;
        std::vector<WallBox> boxes;
        const float w = geo.width * geo.cellSize, h = geo.height * geo.cellSize;
        boxes.push_back(WallBox{{w / 2, -0.5f, -h / 2}, {w / 2, 0.5f, h / 2}, 0});
        for (const auto& wall : geo.walls) {
            boxes.push_back(WallBox{wall.center, wall.halfExtents, 0});
            Wall(wall.center, wall.halfExtents);
        }
        ASSERT_TRUE(NavigationSystem::Get(*world).BuildNavMesh(boxes, NavMeshBuildSettings{}));
        level = db.InstantiateLevel(address, *world);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(db.Problems().Empty()) << db.Problems().ToString();
        // The level's guard named "Guard" (the first of them), else any.
        GameObject* named = world->Find("Guard");
        guard = named ? named->GetComponent<MovementAI>() : nullptr;
        if (!guard) guard = world->FindObjectOfType<MovementAI>();
        if (!needsGuard) return;
        ASSERT_NE(guard, nullptr);
        ASSERT_EQ(guard->patrolRoute.size(), 2u) << address << ": the guard walks no straight line";
        from = guard->patrolRoute.front();
        along = glm::normalize(guard->patrolRoute.back() - from);
        // The scenes cross the line from north to south.
        ASSERT_GT(std::abs(along.x), 0.99f) << address << ": the guard's line no longer runs east-west";
        cone = guard->GetGameObject().GetComponentInChildren<SectorFOV>();
        ASSERT_NE(cone, nullptr);
        walk = &world->CreateGameObject("ninja script").AddComponent<NinjaWalk>();
        walk->ninja = &ninja;
    }
    AssetDatabase db{VANTORA_SOURCE_DIR "/assets"};
    LevelData* level = nullptr;
    MovementAI* guard = nullptr;
    SectorFOV* cone = nullptr;
    NinjaWalk* walk = nullptr;
    Vector3 from{0};   // where the guard's straight patrol line starts
    Vector3 along{0};  // its direction
};

TEST_F(ShippedLevelTest, TheGuardsConeTurnsRedWhenTheNinjaWalksIntoIt) {
    Load("levels/w1-1");
    // Standing hidden beside the corridor 6 m down the guard's line, then crossing it in front
    // of the guard.
    ninja.position = from + along * 6.0f + Vector3{0, 0, 1};
    walk->to = from + along * 6.0f - Vector3{0, 0, 1};
    walk->startTime = 4.5f;  // the guard is on its way by then
    bool redBefore = false, redAfter = false;
    for (int f = 0; f < 300; ++f) {
        Step();
        const bool red = cone->CurrentColor() == cone->detectedColor;
        (walk->time < 4.5f ? redBefore : redAfter) |= red;
    }
    EXPECT_FALSE(redBefore);
    EXPECT_TRUE(redAfter);
    EXPECT_GT(glm::dot(guard->GetTransform().Position() - from, along), 0.5f);  // it did walk its route
}

TEST_F(ShippedLevelTest, ANinjaStandingHiddenInThePatrolStaysUnseen) {
    Load("levels/w1-1");
    ninja.position = from + along * 5.0f;  // on the route, still from the start
    bool red = false;
    float closest = 100;
    for (int f = 0; f < 350; ++f) {
        Step();
        red |= cone->CurrentColor() == cone->detectedColor;
        closest = std::min(closest, glm::length(guard->GetTransform().Position() - ninja.position));
    }
    EXPECT_FALSE(red);
    EXPECT_LT(closest, 2.0f);  // the cone swept right over it
}

TEST_F(ShippedLevelTest, EveryLevelsOpponentsLoadAndRun) {
    struct Case {
        const char* level;
        int guards;
        int patrolling;
        int cameras;
        bool alarm;
    };
    const std::vector<Case> cases{{"levels/tutorial-2", 1, 1, 0, false},
                                  {"levels/w1-1", 4, 4, 0, false},
                                  {"levels/w1-2", 2, 2, 0, false},
                                  {"levels/w1-3", 4, 4, 0, false},
                                  {"levels/w1-4", 3, 2, 1, true}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Load(c.level, false);
        ninja.position = {-50, 0, 50};
        std::vector<MovementAI*> guards = world->FindObjectsOfType<MovementAI>();
        std::vector<Vector3> start;
        for (MovementAI* g : guards) start.push_back(g->GetTransform().Position());
        StepSeconds(6);
        EXPECT_EQ(static_cast<int>(guards.size()), c.guards) << c.level;
        int walked = 0;
        for (std::size_t i = 0; i < guards.size(); ++i) {
            walked += glm::length(guards[i]->GetTransform().Position() - start[i]) > 1.0f;
            SectorFOV* fov = guards[i]->GetGameObject().GetComponentInChildren<SectorFOV>();
            ASSERT_NE(fov, nullptr) << c.level;
            EXPECT_EQ(fov->viewDistance, fov->memScale) << c.level;  // unfolded
        }
        EXPECT_EQ(walked, c.patrolling) << c.level;
        std::vector<SecurityCamera*> cams = world->FindObjectsOfType<SecurityCamera>();
        EXPECT_EQ(static_cast<int>(cams.size()), c.cameras) << c.level;
        for (SecurityCamera* cam : cams) EXPECT_FALSE(cam->SweepPaused()) << c.level;
        AlarmController* alarm = GameContext::Of(*world).alarm;
        EXPECT_EQ(alarm && alarm->available, c.alarm) << c.level;
    }
}

}  // namespace
}  // namespace vantora::game::testing
