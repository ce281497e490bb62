#pragma once
// Walks and turns one opponent through its navigation agent. A standing behaviour (stand, turn
// through headings, patrol waypoints) runs while nothing else happens; the owner interrupts it
// with actions (investigate a point, wander around home, follow a target, walk home) and hears
// back through three events. Every timed step is a routine; each action keeps the handle of
// what it starts and stops the previous action's routines, so no orphan redirects a later one.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "game/opponents/INavAgent.h"

namespace vantora {
template <typename T>
class Fields;
}

namespace vantora::game {

class MovementAI : public Component {
  public:
    enum class Behaviour : std::int32_t { standStill = 0, rotate = 1, patrol = 2 };

    // A heading relative to startYRotation, held for waitTime game seconds.
    struct RotateNode {
        float rotation = 0;
        float waitTime = 0;
        static void DescribeFields(Fields<RotateNode>& f);
    };
    // A waypoint as an offset from startPosition, with the stand time after arriving.
    struct PatrolNode {
        Vector3 position{0};
        float waitTime = 0;
        static void DescribeFields(Fields<PatrolNode>& f);
    };
    // A behaviour set (a boss station): where to go and what to do there.
    struct BehaviourData {
        Vector3 position{0};     // offset from absoluteStartPosition
        float runningSpeed = 0;  // speed on the way there; <= 0 keeps startSpeed
        std::vector<RotateNode> rotationNodes;
        float rotationSpeed = 0;              // angular speed at the station; <= 0 keeps startRotationSpeed
        std::vector<PatrolNode> patrolNodes;  // offsets from the station
        static void DescribeFields(Fields<BehaviourData>& f);
    };

    // --- configuration ---
    float investigationAngle = 90;  // degrees turned to each side when looking around
    float walkTimeout = 20;         // seconds an investigation walk may take before it is given up
    Behaviour behaviour = Behaviour::standStill;
    float rotationMultiplier = 1;  // speed factor of the turns between headings
    bool useStartRotationAsNode = true;
    float startRotationWaitTime = 3;
    std::vector<RotateNode> rotationNodes;
    bool useStartPositionAsNode = true;
    float startPositionWaitTime = 3;
    bool loop = true;              // else walk the waypoints back and forth
    bool rotateToNextNode = true;  // on arrival, face the next waypoint before waiting
    std::vector<PatrolNode> patrolNodes;
    // A level's patrol polyline (world points): when set and patrolNodes is empty, the first frame
    // turns it into waypoints with routeWaitTime each.
    std::vector<Vector3> patrolRoute;
    float routeWaitTime = 1;

    // --- run-time state ---
    int targetNode = 0;
    int targetDir = 1;
    float startYRotation = 0;
    Vector3 startPosition{0};                // home: base of waypoints and wandering
    Vector3 absoluteStartPosition{0};        // base of behaviour-set stations; never changes
    Vector3 beforeInvestigationPosition{0};  // where to walk after looking around
    float startSpeed = 0;
    float startRotationSpeed = 0;
    bool isMoving = false;

    Event<> OnMovementStarted;
    Event<> OnMovementStopped;
    Event<> OnInvestigationFinished;

    // --- actions ---
    void FollowTransform(Transform& target);
    void StopFollowing();
    void InvestigatePoint(const Vector3& point);
    void StopInvestigating();
    void MoveRandomlyAround(float radius);
    void StopMovingRandomlyAround();
    void TryResettingToNormal();
    void SetFromMultiBehaviourData(const BehaviourData& data);
    void StartBehaviourRoutine();
    void StopBehaviourRoutine();

    // --- routines (the owner may also run them itself) ---
    Routine RotateBehaviour();
    Routine PatrolBehaviour();
    Routine RotateTowardsDegrees(float angle, float multiplier, bool relative);
    Routine RotateTowards(Vector3 target, float multiplier);
    Routine RotationFollow(Handle<GameObject> target);
    Routine EvaluateInvestigation();
    // Waits until the agent reaches its destination, or gives up (walkArrived then stays false)
    // after walkTimeout seconds, or after kStuckSeconds in which the path left to walk did not
    // shrink by kStuckProgress metres.
    Routine WalkToDestination();
    Routine MoveRandomlyAroundRoutine(float radius);
    Routine TryResetToNormal();
    Routine MoveToPoint(Vector3 position);
    Routine StartBehaviourFromData(BehaviourData data);

    // The agent on this object, or null.
    INavAgent* Agent() const { return agentOwner_ ? agent_ : nullptr; }
    // Modes, for owners and tests.
    bool IsInvestigating() const { return investigateRoutine.IsRunning(); }
    bool IsWandering() const { return randomMovingRoutine.IsRunning(); }
    bool IsFollowing() const { return followRoutine.IsRunning(); }
    bool IsReturningHome() const { return resetRoutine_.IsRunning(); }
    bool BehaviourRunning() const { return behaviourRoutine.IsRunning(); }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    std::string TypeName() const override { return "MovementAI"; }

  private:
    Vector3 PatrolTarget(int index) const;
    // Stops what a previous action left running: the walk home and the wander with its walk and turn.
    void StopActionRoutines();
    void RaiseStarted();
    void RaiseStopped();

    INavAgent* agent_ = nullptr;
    Handle<Component> agentOwner_;
    RoutineHandle rotationRoutine;
    RoutineHandle followRoutine;
    RoutineHandle investigateRoutine;
    RoutineHandle stationRoutine;  // taking up a behaviour set's station
    bool walkArrived = false;      // the last WalkToDestination reached its point
    static constexpr float kStuckSeconds = 3.0f;
    static constexpr float kStuckProgress = 0.1f;
    RoutineHandle behaviourRoutine;
    RoutineHandle randomMovingRoutine;
    RoutineHandle randomWalkRoutine_;  // the walk a wander started
    RoutineHandle randomTurnRoutine_;  // the turn toward the ninja a wander started
    RoutineHandle resetRoutine_;       // the walk home
};

}  // namespace vantora::game
