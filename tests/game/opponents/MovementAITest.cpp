// Guards' walking and turning: standing behaviours, actions, events, and recovery when one
// action interrupts another.
#include "game/opponents/MovementAI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/navigation/NavigationSystem.h"
#include "game/opponents/NavMeshAgentLink.h"
#include "tests/game/opponents/OpponentsFixture.h"
#include "tests/support/SimpleNavAgent.h"
// The counting operator new is defined in StatusDisplayTest.cpp.
#define VANTORA_ALLOCATION_COUNT_ONLY
#include "tests/support/CountingAllocator.h"

namespace vantora::game::testing {
namespace {

using Behaviour = MovementAI::Behaviour;

class MovementAITest : public OpponentsTest {
  protected:
    // A guard at `at`, configured by `setup` before it wakes.
    template <typename F>
    MovementAI& Guard(Vector3 at, F setup, float speed = 5, float angularSpeed = 90) {
        GameObject& g = world->CreateGameObjectDeferred("guard");
        g.GetTransform().SetPosition(at);
        agent = &g.AddComponent<SimpleNavAgent>();
        agent->speed = speed;
        agent->angularSpeed = angularSpeed;
        MovementAI& ai = g.AddComponent<MovementAI>();
        setup(ai);
        ai.OnMovementStarted.Subscribe([this] { events.push_back("started"); });
        ai.OnMovementStopped.Subscribe([this] { events.push_back("stopped"); });
        ai.OnInvestigationFinished.Subscribe([this] { events.push_back("finished"); });
        world->ActivateDeferred(g);
        return ai;
    }
    // A guard at the origin walking the world's navigation mesh (3 m/s, 360°/s), awake.
    MovementAI& MeshGuard() {
        GameObject& g = world->CreateGameObjectDeferred("guard");
        NavMeshAgentLink& link = g.AddComponent<NavMeshAgentLink>();
        link.speed = 3;
        link.angularSpeed = 360;
        MovementAI& ai = g.AddComponent<MovementAI>();
        ai.OnInvestigationFinished.Subscribe([this] { events.push_back("finished"); });
        world->ActivateDeferred(g);
        Step();
        return ai;
    }
    float Yaw(MovementAI& ai) const { return ai.GetTransform().Yaw(); }
    Vector3 Pos(MovementAI& ai) const { return ai.GetTransform().Position(); }
    // Steps until `done` holds or `seconds` pass; true when it held.
    template <typename F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    SimpleNavAgent* agent = nullptr;
    std::vector<std::string> events;
};

TEST_F(MovementAITest, StoppingDistanceIsRaisedToAQuarterOnTheFirstFrame) {
    for (const auto& [configured, expected] : std::vector<std::pair<float, float>>{
             {0, 0.25f}, {0.1f, 0.25f}, {0.245f, 0.25f}, {0.25f, 0.25f}, {1.5f, 1.5f}}) {
        MovementAI& ai = Guard({0, 0, 0}, [](MovementAI&) {});
        agent->stoppingDistance = configured;
        Step();
        EXPECT_EQ(ai.Agent()->StoppingDistance(), expected) << configured;
    }
}

TEST_F(MovementAITest, PatrolVisitsWaypointsLoopingOrBackAndForth) {
    for (const bool loop : {true, false}) {
        events.clear();
        std::vector<int> reached;
        MovementAI& ai = Guard({0, 0, 0}, [&](MovementAI& m) {
            m.behaviour = Behaviour::patrol;
            m.loop = loop;
            m.startPositionWaitTime = 0.1f;
            m.patrolNodes = {{{4, 0, 0}, 0.1f}, {{4, 0, 4}, 0.1f}};
        });
        ai.OnMovementStopped.Subscribe([&] { reached.push_back(ai.targetNode); });
        StepUntil([&] { return reached.size() >= 7; }, 30);
        const std::vector<int> expected =
            loop ? std::vector<int>{0, 1, 2, 0, 1, 2, 0} : std::vector<int>{0, 1, 2, 1, 0, 1, 2};
        EXPECT_EQ(reached, expected) << (loop ? "loop" : "back and forth");
        world->Destroy(ai.GetGameObject());
        Step();
    }
}

TEST_F(MovementAITest, OneWaypointWithoutLoopStaysOnIt) {
    MovementAI& ai = Guard({2, 0, 2}, [](MovementAI& m) {
        m.behaviour = Behaviour::patrol;
        m.loop = false;
        m.useStartPositionAsNode = false;
        m.patrolNodes = {{{0, 0, 0}, 0.2f}};
    });
    StepSeconds(3);
    EXPECT_EQ(ai.targetNode, 0);
    EXPECT_TRUE(ai.BehaviourRunning());
    EXPECT_NEAR(glm::length(Pos(ai) - Vector3(2, 0, 2)), 0.0f, 1e-4f);
}

TEST_F(MovementAITest, EmptyListsLeaveTheGuardStanding) {
    MovementAI& patrol = Guard({0, 0, 0}, [](MovementAI& m) {
        m.behaviour = Behaviour::patrol;
        m.useStartPositionAsNode = false;
    });
    MovementAI& rotate = Guard({5, 0, 0}, [](MovementAI& m) {
        m.behaviour = Behaviour::rotate;
        m.useStartRotationAsNode = false;
    });
    StepSeconds(1);
    EXPECT_FALSE(patrol.BehaviourRunning());
    EXPECT_FALSE(rotate.BehaviourRunning());
    EXPECT_EQ(Pos(patrol), Vector3(0, 0, 0));
}

TEST_F(MovementAITest, ArrivalTurnsTowardTheNextWaypointBeforeWaiting) {
    for (const bool rotateFirst : {true, false}) {
        MovementAI& ai = Guard({0, 0, 0}, [&](MovementAI& m) {
            m.behaviour = Behaviour::patrol;
            m.rotateToNextNode = rotateFirst;
            m.startPositionWaitTime = 0.1f;
            m.patrolNodes = {{{0, 0, 5}, 3.0f}, {{5, 0, 5}, 0.1f}};
        });
        // Walk to (0, 0, 5), facing +Z on the way.
        ASSERT_TRUE(StepUntil([&] { return ai.targetNode == 2; }, 10));
        StepSeconds(1.5f);  // halfway through the three-second wait
        EXPECT_NEAR(glm::length(Pos(ai) - Vector3(0, 0, 5)), 0.0f, 0.26f);
        // (It stops within the stopping distance, a little short of the waypoint.)
        EXPECT_NEAR(Yaw(ai), rotateFirst ? 90.0f : 0.0f, 3.0f) << rotateFirst;
        world->Destroy(ai.GetGameObject());
        Step();
    }
}

TEST_F(MovementAITest, RotateBehaviourHoldsEachHeadingThenTurns) {
    MovementAI& ai = Guard({0, 0, 0}, [](MovementAI& m) {
        m.behaviour = Behaviour::rotate;
        m.startRotationWaitTime = 1;
        m.rotationNodes = {{90, 1}, {-90, 1}};
    });
    ai.GetTransform().SetYaw(10);  // headings are relative to the yaw on the first frame
    struct Beat {
        float at;
        float yaw;
    };
    // Hold 10 for 1 s, turn 90 degrees in 1 s, hold 1 s, turn 180 in 2 s, hold, back to 10.
    const std::vector<Beat> beats{{0.9f, 10}, {2.1f, 100}, {2.9f, 100}, {5.1f, -80}, {5.9f, -80}, {7.6f, 10}};
    float t = 0;
    for (const Beat& b : beats) {
        StepSeconds(b.at - t);
        t = b.at;
        EXPECT_NEAR(DeltaAngle(Yaw(ai), b.yaw), 0.0f, 1.5f) << "at " << b.at;
    }
}

// Turning and patrolling start a routine for every turn and wait; once the first rounds have
// run, further rounds take nothing from the heap (the frame stays free of allocations).
TEST_F(MovementAITest, SteadyTurnsAndPatrolsAllocateNothing) {
    events.reserve(4096);
    MovementAI& turning = Guard({0, 0, 0}, [](MovementAI& m) {
        m.behaviour = Behaviour::rotate;
        m.startRotationWaitTime = 0.3f;
        m.rotationNodes = {{90, 0.3f}, {-90, 0.3f}};
    });
    MovementAI& patrolling = Guard({6, 0, 0}, [](MovementAI& m) {
        m.behaviour = Behaviour::patrol;
        m.startPositionWaitTime = 0.2f;
        m.patrolNodes = {{{0, 0, 2}, 0.2f}, {{2, 0, 2}, 0.2f}};
    });
    StepSeconds(8);  // a few rounds of each
    const int turnsBefore = turning.targetNode, patrolNode = patrolling.targetNode;
    const long before = vantora::test::AllocationCount();
    int turns = 0, arrivals = 0;
    for (int i = 0; i < static_cast<int>(8 / kFrame); ++i) {
        const int t = turning.targetNode, p = patrolling.targetNode;
        Step();
        turns += turning.targetNode != t;
        arrivals += patrolling.targetNode != p;
    }
    EXPECT_EQ(vantora::test::AllocationCount() - before, 0);
    EXPECT_GT(turns, 4) << "it kept turning (from node " << turnsBefore << ")";
    EXPECT_GT(arrivals, 2) << "it kept walking (from node " << patrolNode << ")";
}

TEST_F(MovementAITest, EventEdgeCases) {
    MovementAI& ai = Guard({0, 0, 0}, [](MovementAI&) {});
    Step();
    // Stopping a behaviour that does not run still reports a stop.
    ai.StopBehaviourRoutine();
    EXPECT_EQ(events, std::vector<std::string>{"stopped"});
    // A walk to where the guard already stands starts and stops in the same frame.
    events.clear();
    ai.StartRoutine(ai.MoveToPoint({0.1f, 0, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"started", "stopped"}));
    // A turn toward a point already faced ends at once.
    RoutineHandle h = ai.StartRoutine(ai.RotateTowards({0, 0, 5}, 1));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(MovementAITest, InvestigationLooksBothWaysAndWalksBack) {
    MovementAI& ai = Guard({0, 0, 0}, [](MovementAI& m) { m.investigationAngle = 90; });
    Step();
    ai.InvestigatePoint({0, 0, 6});
    // The interrupted behaviour stops, the walk starts, the arrival stops it.
    ASSERT_TRUE(StepUntil([&] { return events.size() >= 3; }, 5));
    EXPECT_EQ(events, (std::vector<std::string>{"stopped", "started", "stopped"}));
    // Arrived facing +Z (the walk). Turns of +90, -180, +90 at 90 degrees per second.
    const float arrival = Yaw(ai);
    EXPECT_NEAR(arrival, 0.0f, 1.0f);
    // Sample every frame: it must reach +90, then -90, then come back to the arrival heading,
    // each turn taking angle / angular speed (1 s, 2 s, 1 s; a frame per hand-over).
    int phase = 0;
    float backAt = 0;
    for (int f = 1; f <= 250 && phase < 3; ++f) {
        Step();
        const float yaw = Yaw(ai);
        if (phase == 0 && std::abs(DeltaAngle(yaw, arrival + 90)) < 0.5f) phase = 1;
        if (phase == 1 && std::abs(DeltaAngle(yaw, arrival - 90)) < 0.5f) phase = 2;
        if (phase == 2 && std::abs(DeltaAngle(yaw, arrival)) < 0.5f) {
            phase = 3;
            backAt = static_cast<float>(f) * kFrame;
        }
    }
    ASSERT_EQ(phase, 3);
    EXPECT_NEAR(backAt, 4.0f, 0.12f);
    // Then 1 s, and the walk back to the start position.
    ASSERT_TRUE(StepUntil([&] { return !ai.IsInvestigating(); }, 10));
    EXPECT_LT(glm::length(Pos(ai)), 0.26f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"stopped", "started", "stopped", "started", "stopped", "finished"}));
}

TEST_F(MovementAITest, APatrollingGuardReturnsToTheWaypointItWasHeadingFor) {
    MovementAI& ai = Guard(
        {0, 0, 0},
        [](MovementAI& m) {
            m.behaviour = Behaviour::patrol;
            m.startPositionWaitTime = 0.1f;
            m.investigationAngle = 10;
            m.patrolNodes = {{{0, 0, 8}, 5}};
        },
        4, 360);
    ASSERT_TRUE(StepUntil([&] { return Pos(ai).z > 3; }, 5));
    ai.InvestigatePoint({-4, 0, 3});
    ASSERT_TRUE(StepUntil([&] { return !ai.IsInvestigating(); }, 20));
    EXPECT_NEAR(glm::length(Pos(ai) - Vector3(0, 0, 8)), 0.0f, 0.26f);
    EXPECT_EQ(events.back(), "finished");
}

TEST_F(MovementAITest, AnAlarmedGuardWaitsOneSecondThenWandersAroundHome) {
    MovementAI& ai = Guard({0, 0, 0}, [](MovementAI&) {});
    Step();
    ai.MoveRandomlyAround(5);
    const int before = agent->DestinationCount();
    StepSeconds(0.9f);
    EXPECT_EQ(agent->DestinationCount(), before);
    StepSeconds(0.2f);
    EXPECT_GT(agent->DestinationCount(), before);
    // Every goal is a walkable point within the radius of home.
    for (int i = 0; i < 20; ++i) {
        StepSeconds(1.0f);
        const Vector3 d = agent->Destination();
        EXPECT_LE(glm::length(Vector3(d.x, 0, d.z)), 5.0f + 1e-4f);
        EXPECT_EQ(d.y, 0.0f);
    }
    EXPECT_TRUE(ai.IsWandering());
}

// Regression: a second wander used to leave the first one running, and it went on redirecting
// the guard after a later investigation had sent it elsewhere.
TEST_F(MovementAITest, ANewWanderOrInvestigationEndsTheOldWander) {
    MovementAI& ai = Guard(
        {0, 0, 0}, [](MovementAI&) {}, 2);
    Step();
    ai.MoveRandomlyAround(4);
    StepSeconds(0.5f);
    ai.MoveRandomlyAround(4);
    StepSeconds(2.0f);
    const Vector3 noise{0, 0, -8};
    ai.InvestigatePoint(noise);
    // Through the whole investigation the guard goes only to the noise and back.
    const Vector3 back = ai.beforeInvestigationPosition;
    int frames = 0;
    while (events.empty() || events.back() != "finished") {
        Step();
        const Vector3 d = agent->Destination();
        ASSERT_TRUE(d == noise || d == back) << "redirected at frame " << frames;
        ASSERT_LT(++frames, 1500);
    }
}

// Regression: the walk home ended with a stop-all that killed an investigation started on the
// way, so the guard never finished it (and, as a guard, stayed deaf in "investigating").
TEST_F(MovementAITest, ANoiseHeardOnTheWayHomeIsInvestigatedToTheEnd) {
    MovementAI& ai = Guard(
        {0, 0, 0}, [](MovementAI& m) { m.investigationAngle = 20; }, 3, 360);
    Step();
    ai.InvestigatePoint({0, 0, 9});
    ASSERT_TRUE(StepUntil([&] { return Pos(ai).z > 8.7f; }, 6));
    // Like a guard whose alarm ended: stop, walk home.
    ai.StopInvestigating();
    ai.TryResettingToNormal();
    ASSERT_TRUE(StepUntil([&] { return Pos(ai).z < 5; }, 5));
    ASSERT_TRUE(ai.IsReturningHome());
    events.clear();
    ai.InvestigatePoint({3, 0, 5});
    EXPECT_FALSE(ai.IsReturningHome());
    ASSERT_TRUE(StepUntil([&] { return !events.empty() && events.back() == "finished"; }, 20));
    EXPECT_FALSE(ai.IsInvestigating());
    // Finished after walking back where it stood before (its start position).
    EXPECT_LT(glm::length(Pos(ai)), 0.26f);
}

TEST_F(MovementAITest, FollowingFacesTheTargetAndStopFollowingResumesTheBehaviour) {
    MovementAI& ai = Guard(
        {0, 0, 0},
        [](MovementAI& m) {
            m.behaviour = Behaviour::rotate;
            m.rotationNodes = {{45, 1}};
        },
        5, 180);
    GameObject& target = world->CreateGameObject("ninja");
    target.GetTransform().SetPosition({5, 0, 0});
    Step();
    ai.FollowTransform(target.GetTransform());
    EXPECT_FALSE(ai.BehaviourRunning());
    StepSeconds(0.6f);
    EXPECT_NEAR(Yaw(ai), 90.0f, 1.0f);
    target.GetTransform().SetPosition({0, 0, -5});
    StepSeconds(1.1f);
    EXPECT_NEAR(std::abs(Yaw(ai)), 180.0f, 1.0f);
    ai.StopFollowing();
    EXPECT_FALSE(ai.IsFollowing());
    EXPECT_TRUE(ai.BehaviourRunning());
}

TEST_F(MovementAITest, BehaviourSetsMoveToTheirStationAndUseItsLists) {
    MovementAI& ai = Guard({0, 0, 0}, [](MovementAI& m) {
        m.behaviour = Behaviour::patrol;
        m.startPositionWaitTime = 0.1f;
        m.patrolNodes = {{{3, 0, 0}, 0.1f}};
    });
    StepSeconds(0.5f);
    MovementAI::BehaviourData station;
    station.position = {0, 0, 6};
    station.runningSpeed = 10;
    station.rotationNodes = {{90, 0.5f}, {180, 0.5f}};
    ai.SetFromMultiBehaviourData(station);
    ASSERT_TRUE(StepUntil([&] { return ai.BehaviourRunning(); }, 5));
    EXPECT_EQ(ai.behaviour, Behaviour::rotate);
    EXPECT_NEAR(glm::length(ai.startPosition - Vector3(0, 0, 6)), 0.0f, 0.26f);
    EXPECT_EQ(ai.Agent()->Speed(), 5.0f);    // back to the walking speed
    EXPECT_EQ(ai.rotationNodes.size(), 2u);  // no start node inserted

    // A station without lists stands still, and stays so when the behaviour is restarted.
    ai.SetFromMultiBehaviourData(MovementAI::BehaviourData{{3, 0, 6}, 0, {}, 0, {}});
    StepSeconds(2);
    EXPECT_EQ(ai.behaviour, Behaviour::standStill);
    ai.StartBehaviourRoutine();
    StepSeconds(1);
    EXPECT_FALSE(ai.BehaviourRunning());
}

// On the navigation mesh: a noise inside a wall is investigated at the nearest walkable point,
// and the investigation ends (a walk to the wall itself would never arrive).
TEST_F(MovementAITest, AnInvestigationOfAPointInsideAWallEnds) {
    const std::vector<WallBox> level{{{0, -0.5f, 0}, {10, 0.5f, 10}, 0}, {{0, 1, 5}, {3, 1, 0.5f}, 0}};
    ASSERT_TRUE(NavigationSystem::Get(*world).BuildNavMesh(level, NavMeshBuildSettings{}));
    MovementAI& ai = MeshGuard();
    ai.investigationAngle = 20;
    ai.InvestigatePoint({0, 0, 5});  // the middle of the wall
    ASSERT_TRUE(StepUntil([&] { return !events.empty(); }, 20));
    EXPECT_LT(glm::length(Pos(ai)), 0.3f);  // and walked back home
}

TEST_F(MovementAITest, AFollowStartedAsAStationIsTakenUpKeepsFacingTheTarget) {
    // The boss arrives at a station whose first heading points away from the ninja, and sees it
    // at once: the station's own first turn must not go on turning it away.
    MovementAI& ai = Guard(
        {0, 0, 0}, [](MovementAI& m) { m.behaviour = Behaviour::standStill; }, 10, 60);
    MovementAI::BehaviourData station;
    station.position = {0, 0, 2};
    station.rotationNodes = {{180, 2}};
    ai.SetFromMultiBehaviourData(station);
    ASSERT_TRUE(StepUntil([&] { return glm::length(Pos(ai) - Vector3(0, 0, 2)) < 0.3f; }, 3));
    GameObject& target = world->CreateGameObject("ninja");
    target.GetTransform().SetPosition({0, 0, 8});  // straight ahead of the station: yaw 0
    ai.FollowTransform(target.GetTransform());
    StepSeconds(3);
    EXPECT_LT(std::abs(Yaw(ai) > 180 ? Yaw(ai) - 360 : Yaw(ai)), 2.0f)
        << "turned away to the station's heading";
    EXPECT_FALSE(ai.BehaviourRunning());
    // Losing the ninja resumes the station's own turning.
    ai.StopFollowing();
    EXPECT_EQ(ai.behaviour, Behaviour::rotate);
    EXPECT_TRUE(ai.BehaviourRunning());
}

TEST_F(MovementAITest, AnInvestigationItCannotReachIsGivenUpAndTheGuardGoesHome) {
    // A room closed by walls on every side: the point inside it is off every path from outside.
    const std::vector<WallBox> level{{{0, -0.5f, 0}, {10, 0.5f, 10}, 0},
                                     {{5, 1, 2}, {2, 1, 0.25f}, 0},
                                     {{5, 1, 8}, {2, 1, 0.25f}, 0},
                                     {{3, 1, 5}, {0.25f, 1, 3}, 0},
                                     {{7, 1, 5}, {0.25f, 1, 3}, 0}};
    ASSERT_TRUE(NavigationSystem::Get(*world).BuildNavMesh(level, NavMeshBuildSettings{}));
    MovementAI& ai = MeshGuard();
    ai.InvestigatePoint({5, 0, 5});
    // It walks as close as it gets, gives up within a few seconds of getting no closer, and
    // walks home without looking around.
    ASSERT_TRUE(StepUntil([&] { return !events.empty(); }, 15)) << "still investigating";
    EXPECT_LT(glm::length(Pos(ai)), 0.3f);
    EXPECT_FALSE(ai.IsInvestigating());
}

}  // namespace
}  // namespace vantora::game::testing
