// Names and fields of the opponents' components, for templates and levels.
#include "game/opponents/OpponentsTypes.h"

#include "engine/assets/Registry.h"
#include "game/opponents/AlarmBell.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/CircleFOV.h"
#include "game/opponents/MovementAI.h"
#include "game/opponents/MultiMovementAI.h"
#include "game/opponents/NavMeshAgentLink.h"
#include "game/opponents/SectorFOV.h"
#include "game/opponents/SecurityCamera.h"
#include "game/opponents/SimpleNavAgent.h"

namespace vantora::game {

// The body is empty because the reference alone does the work: it makes the linker take this
// object file from a static library, and the registrations below come with it.
void LinkOpponentTypes() {}

// Each pair ties a text name to an enumerator, independent of its numeric value. A new enumerator
// needs its own pair here, or it has no name.
VANTORA_ENUM(MovementAI::Behaviour, {"standStill", MovementAI::Behaviour::standStill},
             {"rotate", MovementAI::Behaviour::rotate}, {"patrol", MovementAI::Behaviour::patrol})
VANTORA_ENUM(SecurityCamera::State, {"patrolling", SecurityCamera::State::patrolling},
             {"alarmed", SecurityCamera::State::alarmed}, {"jammed", SecurityCamera::State::jammed},
             {"dead", SecurityCamera::State::dead})

void MovementAI::RotateNode::DescribeFields(Fields<RotateNode>& f) {
    f.Field("rotation", &RotateNode::rotation);
    f.Field("waitTime", &RotateNode::waitTime);
}

void MovementAI::PatrolNode::DescribeFields(Fields<PatrolNode>& f) {
    f.Field("position", &PatrolNode::position);
    f.Field("waitTime", &PatrolNode::waitTime);
}

// MultiMovementAI holds a list of these, three by default, so this one description serves each of
// its entries.
void MovementAI::BehaviourData::DescribeFields(Fields<BehaviourData>& f) {
    f.Field("position", &BehaviourData::position);
    f.Field("runningSpeed", &BehaviourData::runningSpeed);
    f.Field("rotationNodes", &BehaviourData::rotationNodes);
    f.Field("rotationSpeed", &BehaviourData::rotationSpeed);
    f.Field("patrolNodes", &BehaviourData::patrolNodes);
}

namespace {
// The fields every vision volume has.
template <typename T>
void VolumeFields(Fields<T>& f) {
    // T is deduced from `f`, so &T::member works whether the volume declares the field or inherits
    // it. SectorFOV draws a static cone once and then keeps that outline.
    f.Field("isStatic", &T::isStatic);
    // When this is off, SectorFOV sees the player by range and angle alone: no ray is cast and
    // invisibility is not asked about.
    f.Field("checkForWalls", &T::checkForWalls);
    f.Field("viewDistance", &T::viewDistance);
    // SectorFOV takes this as the full angle in degrees and compares against half of it: 90 sees
    // up to 45 to either side of forward.
    f.Field("viewWidth", &T::viewWidth);
    f.Field("timeBetweenChecks", &T::timeBetweenChecks);
    f.Field("introScaling", &T::introScaling);
    f.Field("introScalingSpeed", &T::introScalingSpeed);
    f.Field("viewMeshFilter", &T::viewMeshFilter);
    f.Field("createViewMesh", &T::createViewMesh);
    f.Field("normalColor", &T::normalColor);
    f.Field("detectedColor", &T::detectedColor);
    f.Field("scaleVisibleTolerance", &T::scaleVisibleTolerance);
}
}  // namespace

VANTORA_COMPONENT(SectorFOV) {
    VolumeFields(f);
    // Ray steps per degree of viewWidth: a width of 90 at 0.5 gives 45 steps and so 46 rays, as
    // both edges get one.
    f.Field("meshResolution", &SectorFOV::meshResolution);
    // Each iteration halves the gap between two disagreeing rays and costs one more ray: a 2
    // degree gap is down to 0.125 after four.
    f.Field("edgeResolveIterations", &SectorFOV::edgeResolveIterations);
    // Two neighbouring rays that both hit still count as an edge when their distances differ by
    // more than this. The bisection uses the same limit to decide which side a middle ray belongs
    // to.
    f.Field("edgeDistanceThreshold", &SectorFOV::edgeDistanceThreshold);
}

VANTORA_COMPONENT(CircleFOV) {
    VolumeFields(f);
    f.Field("circleRenderer", &CircleFOV::circleRenderer);
}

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

VANTORA_COMPONENT(SimpleNavAgent) {
    f.Field("speed", &SimpleNavAgent::speed);
    f.Field("angularSpeed", &SimpleNavAgent::angularSpeed);
    f.Field("stoppingDistance", &SimpleNavAgent::stoppingDistance);
    f.Field("updateRotation", &SimpleNavAgent::updateRotation);
    f.Field("floorHeight", &SimpleNavAgent::floorHeight);
}

VANTORA_COMPONENT(NavMeshAgentLink) {
    // These four settings are copied once, in Awake, and only to an agent it adds itself; a
    // NavMeshAgent already on the object keeps its own. Later changes must go through the setters,
    // since writing the field does not reach the agent.
    f.Field("speed", &NavMeshAgentLink::speed);
    f.Field("angularSpeed", &NavMeshAgentLink::angularSpeed);
    f.Field("stoppingDistance", &NavMeshAgentLink::stoppingDistance);
    // Unlike the other three this has no setter, so it counts only when Awake adds the agent.
    f.Field("baseOffset", &NavMeshAgentLink::baseOffset);
}

VANTORA_COMPONENT(AlarmController) {
    f.Field("alarmTime", &AlarmController::alarmTime);
    f.Field("audioSource", &AlarmController::audioSource);
}

VANTORA_COMPONENT(AlarmBell) {
    f.Field("bulbLight", &AlarmBell::bulbLight);
    f.Field("animation", &AlarmBell::animation);
}

VANTORA_COMPONENT(SecurityCamera) {
    f.Field("cameraAnchor", &SecurityCamera::cameraAnchor);
    f.Field("rotationAnchor", &SecurityCamera::rotationAnchor);
    f.Field("jamEffect", &SecurityCamera::jamEffect);
    f.Field("cameraRenderer", &SecurityCamera::cameraRenderer);
    f.Field("fieldOfView", &SecurityCamera::fieldOfView);
    f.Field("currentState", &SecurityCamera::currentState);
    f.Field("fovDistance", &SecurityCamera::fovDistance);
    f.Field("rotationAngle", &SecurityCamera::rotationAngle);
    f.Field("rotationDuration", &SecurityCamera::rotationDuration);
    f.Field("rotationWait", &SecurityCamera::rotationWait);
    f.Field("turnsRightFirst", &SecurityCamera::turnsRightFirst);
}

VANTORA_COMPONENT(MultiMovementAI) {
    // The list starts with three default entries.
    f.Field("behaviours", &MultiMovementAI::behaviours);
}

}  // namespace vantora::game
