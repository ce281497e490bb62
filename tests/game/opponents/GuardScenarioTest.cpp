// A small level played headless: a patrolling guard with its cone, walls, and a scripted ninja
// that is hidden while it stands still.
#include <gtest/gtest.h>

#include <vector>

#include "game/opponents/MovementAI.h"
#include "game/opponents/SectorFOV.h"
#include "tests/support/SimpleNavAgent.h"
#include "tests/game/opponents/OpponentsFixture.h"

namespace vantora::game::testing {
namespace {

// Walks the ninja along waypoints at a fixed speed; stealth hides it whenever it stands.
struct NinjaScript : Component {
    ScriptedNinja* ninja = nullptr;
    struct Leg {
        float startTime;
        Vector3 to;
    };
    std::vector<Leg> legs;
    float speed = 3;
    float time = 0;
    void Update() override {
        time += Time::DeltaTime();
        Vector3 goal = ninja->position;
        for (const Leg& l : legs)
            if (time >= l.startTime) goal = l.to;
        const Vector3 to = goal - ninja->position;
        const float dist = glm::length(to);
        const float step = speed * Time::DeltaTime();
        const bool moving = dist > 1e-4f;
        ninja->position = dist <= step ? goal : ninja->position + to / dist * step;
        ninja->invisible = !moving;
    }
};

class GuardScenarioTest : public OpponentsTest {
  protected:
    void SetUp() override {
        OpponentsTest::SetUp();
        // A corridor: walls left and right of the patrol, one crate beside it.
        Wall({-4, 1, 6}, {0.5f, 1, 8});
        Wall({6, 1, 6}, {0.5f, 1, 8});
        Wall({3, 1, 2}, {0.5f, 1, 0.5f});
        GameObject& guard = world->CreateGameObjectDeferred("guard");
        SimpleNavAgent& agent = guard.AddComponent<SimpleNavAgent>();
        agent.speed = 2;
        agent.angularSpeed = 360;
        MovementAI& ai = guard.AddComponent<MovementAI>();
        ai.behaviour = MovementAI::Behaviour::patrol;
        ai.startPositionWaitTime = 0.5f;
        ai.patrolNodes = {{{0, 0, 12}, 0.5f}};
        GameObject& vision = world->CreateGameObjectDeferred("vision", &guard.GetTransform());
        vision.GetTransform().SetLocalPosition({0, 0.5f, 0});
        cone = &vision.AddComponent<SectorFOV>();
        cone->viewDistance = 6;
        cone->viewWidth = 90;
        cone->viewMeshFilter.Reset(&FanHolder(vision));
        display = vision.GetComponent<MeshRenderer>();
        script = &world->CreateGameObject("script").AddComponent<NinjaScript>();
        script->ninja = &ninja;
        world->ActivateDeferred(guard);
    }
    Color Tint() const { return display->GetMaterial()->GetColor("_Tint"); }

    SectorFOV* cone = nullptr;
    MeshRenderer* display = nullptr;
    NinjaScript* script = nullptr;
};

TEST_F(GuardScenarioTest, TheConeTurnsRedWhenTheNinjaWalksIntoIt) {
    ninja.position = {5, 0, 10};
    script->legs = {{2.0f, {1, 0, 10}}};
    int greenFrames = 0;
    for (int f = 0; f < 100; ++f) {  // two seconds: cone unfolds, ninja stands hidden far off
        Step();
        greenFrames += Tint() == cone->normalColor;
        EXPECT_FALSE(cone->seesPlayer);
    }
    EXPECT_EQ(greenFrames, 100);
    EXPECT_GT(cone->MeshBuilds(), 0u);  // the fan is drawn
    bool red = false;
    for (int f = 0; f < 200 && !red; ++f) {
        Step();
        red = Tint() == cone->detectedColor;
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(cone->seesPlayer);
    // Now it stops and hides, but the cone already watching it keeps it.
    Step(50);
    EXPECT_TRUE(ninja.invisible);
    EXPECT_TRUE(cone->seesPlayer);
}

TEST_F(GuardScenarioTest, ANinjaStandingHiddenInThePathStaysUnseen) {
    ninja.position = {0.5f, 0, 9};
    int redFrames = 0;
    float closest = 100;
    for (int f = 0; f < 250; ++f) {  // five seconds: the guard walks up to it
        Step();
        redFrames += Tint() == cone->detectedColor;
        closest = std::min(closest, glm::length(cone->GetTransform().Position() - ninja.position));
    }
    EXPECT_EQ(redFrames, 0);
    EXPECT_LT(closest, 3.0f);  // it really was well inside the cone's reach
}

}  // namespace
}  // namespace vantora::game::testing
