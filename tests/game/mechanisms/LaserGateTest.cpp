// Laser gates: ticks at once and then at the interval while a target stays in the beam, none
// for a target already down or one whose damageable sits on a parent, none after leaving, and
// none once the gate is switched off (even though the beam's volumes give no exit notice then).
// The patrol slides the gate back and forth and stops when told.
#include "game/mechanisms/LaserGate.h"

#include <gtest/gtest.h>

#include "game/mechanisms/LaserGatePatrol.h"
#include "game/mechanisms/LaserWallCollider.h"
#include "tests/game/mechanisms/MechanismsFixture.h"

namespace vantora::game::testing {
namespace {

constexpr Vector3 kGatePos{2, 0, 0};
constexpr Vector3 kInside{2, 0.8f, 0};
constexpr Vector3 kOutside{6, 0.8f, 0};

class LaserGateTest : public MechanismsTest {
  protected:
    // A gate at kGatePos whose beam (a trigger 0.2 m thick, 2 m wide along z) sits on a moving part.
    LaserGate& MakeGate(float interval = 1, bool moves = false) {
        GameObject& root = world->CreateGameObjectDeferred("Gate");
        root.GetTransform().SetPosition(kGatePos);
        GameObject& moving = world->CreateGameObject("Moving", &root.GetTransform());
        GameObject& beam = world->CreateGameObject("Laser", &moving.GetTransform());
        auto& box = beam.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.SetSize({0.2f, 2, 2});
        box.SetCenter({0, 1, 0});
        beam.AddComponent<LaserWallCollider>();
        auto& patrol = root.AddComponent<LaserGatePatrol>();
        patrol.gateTransform.Reset(&moving);
        patrol.doesMove = moves;
        patrol.range = 2;
        auto& gate = root.AddComponent<LaserGate>();
        gate.laser.Reset(&beam);
        gate.patrol.Reset(&patrol);
        gate.damageInterval = interval;
        gate.damageAmount = 1;
        world->ActivateDeferred(root);
        return gate;
    }
};

TEST_F(LaserGateTest, TicksAtOnceOnEnteringThenEveryIntervalWhileInside) {
    struct Row {
        float interval;
        float secondsInside;  // after the frame of entering
        int hits;
    };
    const Row rows[] = {{1, 0, 1}, {1, 0.9f, 1}, {1, 1.1f, 2}, {1, 3.1f, 4}, {0.5f, 1.1f, 3}};
    for (const Row& row : rows) {
        SetUp();
        LaserGate& gate = MakeGate(row.interval);
        Dummy* dummy = nullptr;
        GameObject& body = DummyBody(kOutside, &dummy);
        Step(2);
        ASSERT_EQ(dummy->hits, 0);
        body.GetTransform().SetPosition(kInside);
        Step();
        EXPECT_EQ(dummy->hits, 1) << "the first tick comes in the frame of entering";
        StepSeconds(row.secondsInside);
        EXPECT_EQ(dummy->hits, row.hits) << "interval " << row.interval << ", " << row.secondsInside << " s";
        EXPECT_EQ(dummy->lastFrom, kGatePos);
        EXPECT_EQ(dummy->lastForce, LaserGate::kPushForce);
        EXPECT_FALSE(dummy->lastPayload);
        EXPECT_TRUE(gate.IsDamaging(dummy));
    }
}

TEST_F(LaserGateTest, LeavingBetweenTicksStopsThemAndReenteringTicksAtOnce) {
    LaserGate& gate = MakeGate();
    Dummy* dummy = nullptr;
    GameObject& body = DummyBody(kInside, &dummy);
    Step();
    StepSeconds(0.5f);
    ASSERT_EQ(dummy->hits, 1);
    body.GetTransform().SetPosition(kOutside);
    Step();
    EXPECT_FALSE(gate.IsDamaging(dummy));
    StepSeconds(2);
    EXPECT_EQ(dummy->hits, 1) << "no tick after leaving";
    body.GetTransform().SetPosition(kInside);
    Step();
    EXPECT_EQ(dummy->hits, 2) << "an immediate tick on coming back";
    StepSeconds(1.1f);
    EXPECT_EQ(dummy->hits, 3);
}

TEST_F(LaserGateTest, SparesATargetAlreadyDownAndIgnoresADamageableOnAParent) {
    struct Row {
        const char* what;
        int hp;
        bool onParent;
    };
    const Row rows[] = {
        {"already at 0 health", 0, false}, {"below 0", -3, false}, {"damageable on a parent", 10, true}};
    for (const Row& row : rows) {
        SetUp();
        LaserGate& gate = MakeGate();
        Dummy* dummy = nullptr;
        DummyBody(kOutside, &dummy, row.onParent).GetTransform().SetPosition(kInside);
        dummy->hp = row.hp;
        Step();
        StepSeconds(2.5f);
        EXPECT_EQ(dummy->hits, 0) << row.what;
        EXPECT_EQ(dummy->hp, row.hp) << row.what;
        EXPECT_FALSE(gate.IsDamaging(dummy)) << row.what << ": its routine ended at once";
    }
}

TEST_F(LaserGateTest, TicksEachTargetOnItsOwnClock) {
    MakeGate();
    Dummy *a = nullptr, *b = nullptr;
    DummyBody(kInside, &a);
    GameObject& late = DummyBody(kOutside + Vector3{0, 0, 3}, &b);
    Step();
    StepSeconds(0.5f);
    late.GetTransform().SetPosition(kInside + Vector3{0, 0, 0.5f});
    Step();
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(b->hits, 1);
    StepSeconds(0.55f);  // about 1.06 s after the first, 0.56 s after the second entered
    EXPECT_EQ(a->hits, 2);
    EXPECT_EQ(b->hits, 1);
}

TEST_F(LaserGateTest, SwitchingOffEndsTheRoutinesOfTargetsInsideAndPausesThePatrol) {
    LaserGate& gate = MakeGate(1, true);
    Dummy* dummy = nullptr;
    GameObject& body = DummyBody(kInside, &dummy);
    Step();
    ASSERT_EQ(dummy->hits, 1);
    ASSERT_TRUE(gate.patrol->sequence.IsPlaying());
    gate.Deactivate();
    EXPECT_FALSE(gate.laser->ActiveSelf());
    EXPECT_FALSE(gate.IsDamaging(dummy));
    EXPECT_FALSE(gate.patrol->sequence.IsPlaying());
    StepSeconds(3);
    EXPECT_EQ(dummy->hits, 1) << "no tick after switching off";
    // Coming back into where the beam was: nothing, even if a contact reached the gate.
    body.GetTransform().SetPosition(kOutside);
    Step();
    body.GetTransform().SetPosition(kInside);
    Step();
    gate.TriggerEnter(*body.GetComponent<Collider>());
    StepSeconds(1.5f);
    EXPECT_EQ(dummy->hits, 1);
}

TEST_F(LaserGateTest, PatrolSlidesOutPausesAndComesBackForever) {
    LaserGate& gate = MakeGate(1, true);  // pause 1 s, range 2, 1 s per move
    Transform& moving = gate.patrol->gateTransform->GetTransform();
    struct Row {
        float time;
        float x;
    };
    // Quadratic ease in and out is half way at half time.
    const Row rows[] = {{0.5f, 0}, {1.5f, 1}, {2.0f, 2}, {2.5f, 2}, {3.5f, 1}, {4.0f, 0}, {5.5f, 1}};
    float now = 0;
    for (const Row& row : rows) {
        StepSeconds(row.time - now);
        now = row.time;
        EXPECT_NEAR(moving.LocalPosition().x, row.x, 0.08f) << "at " << row.time << " s";
    }
    gate.patrol->StopPatrolling();
    const float stoppedAt = moving.LocalPosition().x;
    StepSeconds(1.5f);
    EXPECT_EQ(moving.LocalPosition().x, stoppedAt);

    SetUp();
    LaserGate& still = MakeGate(1, false);
    StepSeconds(2);
    EXPECT_FALSE(still.patrol->sequence.IsActive()) << "a gate that does not move builds no movement";
    EXPECT_EQ(still.patrol->gateTransform->GetTransform().LocalPosition().x, 0);
    still.Deactivate();  // pausing a movement never built is harmless
}

}  // namespace
}  // namespace vantora::game::testing
