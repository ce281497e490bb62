/*
 * Drives one opponent through its navigation agent with coroutines. Awake finds the agent and
 * records its speeds; Start fixes the home position, completes the node lists and starts the
 * standing behaviour. The actions stop routines that would compete with them before starting their
 * own, because the walks share the agent's single destination and the patrol and the turning
 * behaviour share targetNode. A finished investigation only raises its event and leaves the next
 * step to the owner, whereas the walk home and the end of a follow restart the behaviour
 * themselves.
 */
#include "game/opponents/MovementAI.h"

#include <limits>

#include <algorithm>
#include <cmath>

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/combat/IVisionTarget.h"
#include "game/core/GameContext.h"
#include "game/core/Utils.h"

namespace vantora::game {

VANTORA_ENUM(MovementAI::Behaviour, {"standStill", MovementAI::Behaviour::standStill},
             {"rotate", MovementAI::Behaviour::rotate}, {"patrol", MovementAI::Behaviour::patrol})

void MovementAI::RotateNode::DescribeFields(Fields<RotateNode>& f) {
    f.Field("rotation", &RotateNode::rotation);
    f.Field("waitTime", &RotateNode::waitTime);
}

void MovementAI::PatrolNode::DescribeFields(Fields<PatrolNode>& f) {
    f.Field("position", &PatrolNode::position);
    f.Field("waitTime", &PatrolNode::waitTime);
}

void MovementAI::BehaviourData::DescribeFields(Fields<BehaviourData>& f) {
    f.Field("position", &BehaviourData::position);
    f.Field("runningSpeed", &BehaviourData::runningSpeed);
    f.Field("rotationNodes", &BehaviourData::rotationNodes);
    f.Field("rotationSpeed", &BehaviourData::rotationSpeed);
    f.Field("patrolNodes", &BehaviourData::patrolNodes);
}

// Only the configuration is registered here. The run-time state is filled in by Awake, Start and
// the routines.
VANTORA_COMPONENT(MovementAI) {
    f.Field("investigationAngle", &MovementAI::investigationAngle);
    f.Field("walkTimeout", &MovementAI::walkTimeout);
    f.Field("behaviour", &MovementAI::behaviour);
    f.Field("rotationMultiplier", &MovementAI::rotationMultiplier);
    f.Field("useStartRotationAsNode", &MovementAI::useStartRotationAsNode);
    f.Field("startRotationWaitTime", &MovementAI::startRotationWaitTime);
    f.Field("rotationNodes", &MovementAI::rotationNodes);
    f.Field("useStartPositionAsNode", &MovementAI::useStartPositionAsNode);
    f.Field("startPositionWaitTime", &MovementAI::startPositionWaitTime);
    f.Field("loop", &MovementAI::loop);
    f.Field("rotateToNextNode", &MovementAI::rotateToNextNode);
    f.Field("patrolNodes", &MovementAI::patrolNodes);
    f.Field("patrolRoute", &MovementAI::patrolRoute);
    f.Field("routeWaitTime", &MovementAI::routeWaitTime);
}

namespace {
// Start raises smaller stopping distances to this, which with the slack gives an arrival radius of
// at least 0.26.
constexpr float kMinStoppingDistance = 0.25f;
// An agent halts right at its stopping distance; rounding can leave it a hair outside, and an
// arrival test on the bare radius would then wait forever.
constexpr float kArrivalSlack = 0.01f;

float ArrivalRadius(const INavAgent& a) {
    return a.StoppingDistance() + kArrivalSlack;
}

// Normalised linear interpolation along the shorter arc.
Quaternion Nlerp(const Quaternion& a, Quaternion b, float t) {
    // b and -b are the same rotation. A negative dot product means the blend would go the long way
    // round, so b is flipped first.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                     a.z + (b.z - a.z) * t));
}
}  // namespace

void MovementAI::Awake() {
    for (auto& c : GetGameObject().Components()) {
        if (c->IsDestroyed()) continue;
        if (auto* a = dynamic_cast<INavAgent*>(c.get())) {
            agent_ = a;
            // Agent() hands out the raw pointer only while this handle tests true, so the two must
            // be set together.
            agentOwner_.Reset(c.get());
            break;
        }
    }
    if (INavAgent* a = Agent()) {
        // These are the baseline speeds that StartBehaviourFromData goes back to, so they are read
        // before anything changes the agent.
        startSpeed = a->Speed();
        startRotationSpeed = a->AngularSpeed();
    }
}

void MovementAI::Start() {
    Transform& t = GetTransform();
    // The three start out equal but part later: startPosition moves to each new station, while
    // absoluteStartPosition stays the base from which stations are measured.
    startPosition = absoluteStartPosition = beforeInvestigationPosition = t.Position();
    startYRotation = t.Yaw();
    INavAgent* a = Agent();
    if (!a) {
        Log::Warning("MovementAI on '" + GetGameObject().Name() +
                     "': no navigation agent on the object; it stands where it is");
        return;
    }
    if (a->StoppingDistance() < kMinStoppingDistance) a->SetStoppingDistance(kMinStoppingDistance);
    // Explicit waypoints win over the route. Route points are world positions and are stored as
    // offsets: with the start at x = 2, a point at x = 5 becomes 3, and PatrolTarget adds the 2
    // back. This comes before the home node is inserted, so home ends up ahead of the route.
    if (patrolNodes.empty())
        for (const Vector3& p : patrolRoute)
            patrolNodes.push_back(PatrolNode{p - startPosition, routeWaitTime});
    if (behaviour == Behaviour::patrol) {
        if (useStartPositionAsNode) {
            // A zero offset is home itself. With targetNode at 0 the patrol finds itself already
            // arrived, waits startPositionWaitTime and moves on to the next node, so no
            // destination is needed here.
            patrolNodes.insert(patrolNodes.begin(), PatrolNode{Vector3{0}, startPositionWaitTime});
        } else if (!patrolNodes.empty()) {
            targetNode = std::clamp(targetNode, 0, static_cast<int>(patrolNodes.size()) - 1);
            a->SetDestination(PatrolTarget(targetNode));
        }
    } else if (behaviour == Behaviour::rotate && useStartRotationAsNode) {
        // RotateBehaviour waits at its current node before it turns, so the heading the body
        // already has belongs at the front.
        rotationNodes.insert(rotationNodes.begin(), RotateNode{0, startRotationWaitTime});
    }
    StartBehaviourRoutine();
}

void MovementAI::OnDisable() {
    StopAllRoutines();
}

Vector3 MovementAI::PatrolTarget(int index) const {
    // The caller must pass an index inside the list. Because the base is startPosition, moving
    // home to a station moves the whole route with it.
    return startPosition + patrolNodes[static_cast<std::size_t>(index)].position;
}

void MovementAI::RaiseStarted() {
    isMoving = true;
    OnMovementStarted.Invoke();
}

void MovementAI::RaiseStopped() {
    isMoving = false;
    OnMovementStopped.Invoke();
}

// The wander's walk and turn run under handles of their own, so each is stopped through its own
// handle.
void MovementAI::StopActionRoutines() {
    StopRoutine(resetRoutine_);
    StopRoutine(randomMovingRoutine);
    StopRoutine(randomWalkRoutine_);
    StopRoutine(randomTurnRoutine_);
}

// --- actions -----------------------------------------------------------------

void MovementAI::FollowTransform(Transform& target) {
    StopBehaviourRoutine();
    // A station still being taken up (its first turn) would turn the body away from the target.
    StopRoutine(stationRoutine);
    StopRoutine(rotationRoutine);
    StopRoutine(followRoutine);
    StopActionRoutines();
    if (!IsActiveAndEnabled()) return;
    followRoutine = StartRoutine(RotationFollow(Handle<GameObject>(target.GetGameObject())));
}

void MovementAI::StopFollowing() {
    StopRoutine(followRoutine);
    // targetNode was not touched by the follow, so a patrol goes on to the waypoint it was heading
    // for.
    StartBehaviourRoutine();
}

void MovementAI::InvestigatePoint(const Vector3& point) {
    // The patrol has to end before the destination changes: it polls the agent and would set it
    // back to its waypoint.
    StopBehaviourRoutine();
    INavAgent* a = Agent();
    // EvaluateInvestigation walks to whatever destination the agent holds, so the point must be
    // set before that routine starts.
    if (a) a->SetDestination(point);
    StopRoutine(rotationRoutine);
    StopRoutine(followRoutine);
    StopRoutine(investigateRoutine);
    StopActionRoutines();
    if (!a || !IsActiveAndEnabled()) return;
    investigateRoutine = StartRoutine(EvaluateInvestigation());
}

void MovementAI::StopInvestigating() {
    // Making its own position the destination halts the agent. An investigation cut short this way
    // raises no OnInvestigationFinished and does not restart the behaviour.
    if (INavAgent* a = Agent()) a->SetDestination(GetTransform().Position());
    StopRoutine(investigateRoutine);
}

void MovementAI::MoveRandomlyAround(float radius) {
    StopBehaviourRoutine();
    StopRoutine(rotationRoutine);
    StopRoutine(followRoutine);
    StopRoutine(investigateRoutine);
    // A wander already running would go on redirecting the agent next to the new one.
    StopActionRoutines();
    if (!Agent() || !IsActiveAndEnabled()) return;
    randomMovingRoutine = StartRoutine(MoveRandomlyAroundRoutine(radius));
}

void MovementAI::StopMovingRandomlyAround() {
    StopRoutine(randomMovingRoutine);
}

void MovementAI::TryResettingToNormal() {
    StopActionRoutines();
    if (!Agent() || !IsActiveAndEnabled()) return;
    resetRoutine_ = StartRoutine(TryResetToNormal());
}

void MovementAI::SetFromMultiBehaviourData(const BehaviourData& data) {
    StopAllRoutines();
    // The old index and direction belong to the previous lists, so the new station begins at its
    // first node.
    targetNode = 0;
    targetDir = 1;
    patrolNodes = data.patrolNodes;
    rotationNodes = data.rotationNodes;
    // The station's behaviour is known now, so a follow that cuts its set-up short resumes it.
    if (!data.patrolNodes.empty()) {
        // Waypoints win when a set carries both lists. The flag is cleared so that Start, should
        // it run after this, does not insert a home node into the station's list.
        behaviour = Behaviour::patrol;
        useStartPositionAsNode = false;
    } else if (!data.rotationNodes.empty()) {
        behaviour = Behaviour::rotate;
        useStartRotationAsNode = false;
    } else {
        behaviour = Behaviour::standStill;
    }
    if (!Agent() || !IsActiveAndEnabled()) return;
    // The routine takes its own copy of the data, since it runs on after the caller's object may
    // be gone.
    stationRoutine = StartRoutine(StartBehaviourFromData(data));
}

void MovementAI::StartBehaviourRoutine() {
    // Stopping first keeps a repeated call from leaving two behaviours running side by side.
    StopRoutine(behaviourRoutine);
    if (!Agent() || !IsActiveAndEnabled()) return;
    // An empty list has nothing to walk or turn to: the opponent stands.
    if (behaviour == Behaviour::patrol && !patrolNodes.empty())
        behaviourRoutine = StartRoutine(PatrolBehaviour());
    else if (behaviour == Behaviour::rotate && !rotationNodes.empty())
        behaviourRoutine = StartRoutine(RotateBehaviour());
}

void MovementAI::StopBehaviourRoutine() {
    // OnMovementStopped fires on every call, even when nothing was moving, so listeners must cope
    // with repeats.
    RaiseStopped();
    StopRoutine(behaviourRoutine);
}

// --- routines ----------------------------------------------------------------

Routine MovementAI::RotateBehaviour() {
    while (GetGameObject().ActiveInHierarchy()) {
        if (rotationNodes.empty()) co_return;
        if (targetNode < 0 || targetNode >= static_cast<int>(rotationNodes.size())) targetNode = 0;
        // Waiting comes before turning. With headings 0, 90 and 180 it holds 0, turns to 90 and
        // holds, turns to 180 and holds; then index 3 wraps to 0.
        co_await Wait::Seconds(rotationNodes[static_cast<std::size_t>(targetNode)].waitTime);
        // The lists are public and may have changed during the wait, so emptiness and range are
        // checked again before indexing.
        if (rotationNodes.empty()) co_return;
        targetNode += 1;
        if (targetNode >= static_cast<int>(rotationNodes.size())) targetNode = 0;
        co_await RotateTowardsDegrees(rotationNodes[static_cast<std::size_t>(targetNode)].rotation,
                                      rotationMultiplier, false);
    }
}

Routine MovementAI::PatrolBehaviour() {
    while (GetGameObject().ActiveInHierarchy()) {
        INavAgent* a = Agent();
        const int count = static_cast<int>(patrolNodes.size());
        if (!a || count == 0) co_return;
        if (targetNode < 0 || targetNode >= count) targetNode = 0;
        const float sd = ArrivalRadius(*a);
        // Arrival is judged against the waypoint, not the agent's destination, which an action may
        // have pointed elsewhere.
        if (SqrMagnitude(GetTransform().Position() - PatrolTarget(targetNode)) <= sd * sd) {
            RaiseStopped();
            // targetNode moves on before the wait so the body can face the next waypoint, but the
            // stand time is that of the node just reached.
            const int prev = targetNode;
            if (count == 1) {
                // One waypoint: stay on it (stepping back and forth would leave the list).
                targetDir = 1;
            } else {
                // With three waypoints and no loop the order is 0, 1, 2, 1, 0, 1: the direction
                // flips at each end before the step. With loop, node 2 sets the index to -1 and
                // the step brings it to 0.
                if (targetDir == -1 && targetNode == 0) targetDir = 1;
                if (targetDir == 1 && targetNode == count - 1) {
                    if (loop)
                        targetNode = -1;
                    else
                        targetDir = -1;
                }
                targetNode += targetDir;
            }
            // An investigation that interrupts the patrol from here on walks back toward the
            // upcoming waypoint, not the one being left.
            beforeInvestigationPosition = PatrolTarget(targetNode);
            if (rotateToNextNode) {
                StopRoutine(rotationRoutine);
                rotationRoutine = StartRoutine(RotateTowards(PatrolTarget(targetNode), 1));
                if (rotationRoutine.IsRunning()) co_await Wait::For(rotationRoutine);
            }
            co_await Wait::Seconds(patrolNodes[static_cast<std::size_t>(prev)].waitTime);
            if (patrolNodes.empty()) co_return;
            if (targetNode >= static_cast<int>(patrolNodes.size())) targetNode = 0;
            a->SetDestination(PatrolTarget(targetNode));
            RaiseStarted();
        } else {
            // The destination is set only when it differs, for instance after an action moved it,
            // so an undisturbed walk does not request its path and raise OnMovementStarted at
            // every poll.
            if (glm::length(a->Destination() - PatrolTarget(targetNode)) >= 0.00001f) {
                a->SetDestination(PatrolTarget(targetNode));
                RaiseStarted();
            }
            co_await Wait::RealSeconds(0.1f);
        }
    }
}

Routine MovementAI::RotateTowardsDegrees(float angle, float multiplier, bool relative) {
    // With a yaw of 30, a startYRotation of 10 and an angle of 90, a relative turn ends at 120 and
    // an absolute one at 100. Absolute headings do not drift as turns add up.
    const float base = relative ? GetTransform().Yaw() : startYRotation;
    const Vector3 direction = Utils::DirectionFromAngle(base + angle, true);
    // The turns of the behaviours and the investigation share this handle, so a new one replaces
    // the old instead of fighting it over the rotation.
    StopRoutine(rotationRoutine);
    rotationRoutine = StartRoutine(RotateTowards(GetTransform().Position() + direction, multiplier));
    if (rotationRoutine.IsRunning()) co_await Wait::For(rotationRoutine);
}

Routine MovementAI::RotateTowards(Vector3 target, float multiplier) {
    Transform& tr = GetTransform();
    INavAgent* a = Agent();
    const float angularSpeed = a ? a->AngularSpeed() : 0.0f;
    float t = 0;
    const float angle = AngleBetween(tr.Forward(), SafeNormalize(target - tr.Position()));
    // Without a turning speed the turn cannot be timed: it snaps.
    const float m = angularSpeed > 0 ? angle / angularSpeed : 0.0f;
    // The blend runs from this fixed start rather than the current rotation, so t measures the
    // progress of the whole turn.
    const Quaternion q0 = tr.Rotation();
    // m is the turn's duration: 90 degrees at 180 per second take 0.5 seconds, or 0.25 with a
    // multiplier of 2. Zero means already facing or no turning speed; skipping the loop then also
    // avoids dividing by it. The multiplier must be above 0 for t to reach 1.
    while (t < 1 && m != 0) {
        co_await Wait::NextFrame();
        t = std::min(1.0f, t + Time::DeltaTime() / m * multiplier);
        // The direction is taken anew each frame because the body may move while it turns. A zero
        // vector has no direction, so the rotation is then left alone.
        const Vector3 to = target - tr.Position();
        if (to != Vector3{0}) tr.SetRotation(Nlerp(q0, LookRotation(to, Vectors::Up), t));
    }
    // Ends exactly on the heading, and is the whole turn when the loop was skipped.
    const Vector3 to = target - tr.Position();
    if (to != Vector3{0}) tr.SetRotation(LookRotation(to, Vectors::Up));
}

Routine MovementAI::RotationFollow(Handle<GameObject> target) {
    Transform& tr = GetTransform();
    for (;;) {
        co_await Wait::EndOfFrame();
        GameObject* g = target.Get();
        if (!g) co_return;  // the target is gone: nothing left to face
        const Vector3 to = g->GetTransform().Position() - tr.Position();
        INavAgent* a = Agent();
        if (to == Vector3{0} || !a) continue;
        // The qualified name picks the free function; the member routine of the same name would
        // hide it. The step is capped by the agent's turning speed: 120 degrees per second over a
        // 0.05 second frame allows 6 degrees.
        tr.SetRotation(vantora::RotateTowards(tr.Rotation(), LookRotation(to, Vectors::Up),
                                              a->AngularSpeed() * Time::DeltaTime()));
    }
}

Routine MovementAI::EvaluateInvestigation() {
    INavAgent* a = Agent();
    if (!a) co_return;
    RaiseStarted();
    co_await WalkToDestination();
    RaiseStopped();
    // A point it cannot reach (behind a closed door, off the mesh) is not looked around at.
    if (walkArrived) {
        // Each turn counts from the yaw the last one left. With an angle of 90 and a starting yaw
        // of 0 the body looks to 90, then -90, then back to 0.
        co_await RotateTowardsDegrees(investigationAngle, 1, true);
        co_await RotateTowardsDegrees(-2.0f * investigationAngle, 1, true);
        co_await RotateTowardsDegrees(investigationAngle, 1, true);
        co_await Wait::Seconds(1.0f);
    }
    // The way back is walked whether or not the point was reached, and the event below is raised
    // even if this second walk gives up.
    a->SetDestination(beforeInvestigationPosition);
    RaiseStarted();
    co_await WalkToDestination();
    RaiseStopped();
    OnInvestigationFinished.Invoke();
}

Routine MovementAI::WalkToDestination() {
    // The flag outlives the routine so that the caller can read it, and must be cleared here or an
    // earlier arrival would count for this walk.
    walkArrived = false;
    float walked = 0, sinceHeadway = 0;
    // The path left when the guard last made headway. Judged along the path, a walk round a wall,
    // which first leads away from the point, is not taken for a stuck one.
    float mark = std::numeric_limits<float>::infinity();
    for (;;) {
        INavAgent* a = Agent();
        if (!a) co_return;
        const float sd = ArrivalRadius(*a);
        if (SqrMagnitude(GetTransform().Position() - a->Destination()) <= sd * sd) {
            walkArrived = true;
            co_return;
        }
        const float left = a->RemainingDistance();
        // Small gains add up, because mark stays until the total passes kStuckProgress. From a
        // mark of 10, a path of 9.95 changes nothing, but 9.89 counts and restarts the timer. A
        // path that grows moves the mark without restarting the timer.
        if (left < mark - kStuckProgress) {
            mark = left;
            sinceHeadway = 0;
        } else if (left > mark) {
            mark = left;  // a longer path than the straight guess (or a new one): judge from it
        }
        // No headway along the path for a while (it ends short of the point, or the guard is
        // held), or walking too long, means the point cannot be reached.
        if (walked >= walkTimeout || sinceHeadway >= kStuckSeconds) co_return;
        co_await Wait::Seconds(0.1f);
        // Time is counted in nominal poll steps, so the 3 seconds of kStuckSeconds are about
        // thirty polls without headway.
        walked += 0.1f;
        sinceHeadway += 0.1f;
    }
}

Routine MovementAI::MoveRandomlyAroundRoutine(float radius) {
    // The first goal is the spot it stands on, so the wait at the top of the loop is passed over
    // at once the first time.
    Vector3 goal = GetTransform().Position();
    float pause = 1.0f;
    for (;;) {
        INavAgent* a = Agent();
        if (!a) co_return;
        const float sd = ArrivalRadius(*a);
        // goal is the point as drawn, while the walk went to the sampled one near it. Where the
        // two lie apart, or no walk took place, pause bounds this wait.
        while (SqrMagnitude(goal - GetTransform().Position()) > sd * sd && pause > 0) {
            pause -= Time::DeltaTime();
            co_await Wait::EndOfFrame();
        }
        co_await Wait::Seconds(1.0f);
        // Goals are drawn around home, not around the current position, so repeated walks do not
        // carry the opponent away.
        goal = startPosition + Random::Global().InsideUnitSphere() * radius;
        // No walkable point near the goal: skip this walk and draw another after the pause.
        if (const std::optional<Vector3> sampled = a->SamplePosition(goal, radius, 1)) {
            a->SetDestination(*sampled);
            randomWalkRoutine_ = StartRoutine(MoveToPoint(*sampled));
            if (randomWalkRoutine_.IsRunning()) co_await Wait::For(randomWalkRoutine_);
        }
        pause = 1.5f;
        // The target's position is read once, as the turn begins; without a target the turn is
        // left out.
        if (IVisionTarget* player = GameContext::Of(GetWorld()).visionTarget) {
            randomTurnRoutine_ = StartRoutine(RotateTowards(player->TargetPosition(), 1));
            if (randomTurnRoutine_.IsRunning()) co_await Wait::For(randomTurnRoutine_);
        }
    }
}

Routine MovementAI::MoveToPoint(Vector3 position) {
    INavAgent* a = Agent();
    if (!a) co_return;
    a->SetDestination(position);
    RaiseStarted();
    float d = SqrMagnitude(GetTransform().Position() - a->Destination());
    for (;;) {
        // Distance is measured to the agent's current destination, so a redirected agent is
        // followed to its new goal. The routine ends only on arrival, and whoever waits for it
        // waits that long.
        const float sd = ArrivalRadius(*a);
        if (d <= sd * sd) {
            RaiseStopped();
            co_return;
        }
        // Another call, such as StopBehaviourRoutine, may have cleared isMoving during the walk;
        // this announces the movement again.
        if (!isMoving) RaiseStarted();
        d = SqrMagnitude(GetTransform().Position() - a->Destination());
        co_await Wait::Seconds(0.1f);
    }
}

Routine MovementAI::TryResetToNormal() {
    RoutineHandle walk = StartRoutine(MoveToPoint(startPosition));
    if (walk.IsRunning()) co_await Wait::For(walk);
    // Clear what is left of earlier actions (their turns and wanders), but not an action the owner
    // started since: every action stops this routine, so reaching here means none did.
    StopRoutine(rotationRoutine);
    StopRoutine(followRoutine);
    StopRoutine(investigateRoutine);
    StopRoutine(randomMovingRoutine);
    StopRoutine(randomWalkRoutine_);
    StopRoutine(randomTurnRoutine_);
    StartBehaviourRoutine();
}

Routine MovementAI::StartBehaviourFromData(BehaviourData data) {
    co_await Wait::EndOfFrame();
    INavAgent* a = Agent();
    if (!a) co_return;
    a->SetSpeed(data.runningSpeed > 0 ? data.runningSpeed : startSpeed);
    // Undoes a turning speed that an earlier station may have left on the agent.
    a->SetAngularSpeed(startRotationSpeed);
    {
        // Offsets count from the first starting point, so stations do not pile up: after one at x
        // = 10, a station with offset x = 4 lies at 4, not 14.
        RoutineHandle walk = StartRoutine(MoveToPoint(absoluteStartPosition + data.position));
        if (walk.IsRunning()) co_await Wait::For(walk);
    }
    a->SetSpeed(startSpeed);
    // The station becomes home. This must come before the next walk and the behaviour, since
    // waypoints, wandering and the walk home all count from it.
    startPosition = GetTransform().Position();
    if (!data.patrolNodes.empty()) {
        a->SetAngularSpeed(data.rotationSpeed > 0 ? data.rotationSpeed : startRotationSpeed);
        // Walking to the first waypoint here lets the patrol begin with an arrival and that node's
        // stand time.
        RoutineHandle walk = StartRoutine(MoveToPoint(startPosition + data.patrolNodes[0].position));
        if (walk.IsRunning()) co_await Wait::For(walk);
        StartBehaviourRoutine();
    } else if (!data.rotationNodes.empty()) {
        co_await RotateTowardsDegrees(data.rotationNodes[0].rotation, 1, false);
        // Set after the first turn, which therefore runs at the normal speed: RotateTowards reads
        // the angular speed once, when it begins.
        a->SetAngularSpeed(data.rotationSpeed > 0 ? data.rotationSpeed : startRotationSpeed);
        StartBehaviourRoutine();
    }
    // A station with no lists stands still (set above): the previous behaviour must not run on
    // empty lists.
}

}  // namespace vantora::game
