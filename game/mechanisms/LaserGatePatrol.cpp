/*
 * Start builds one endless tween sequence on the gate's object and the tween system drives it, so
 * nothing here runs per frame. StopPatrolling pauses that sequence and OnDestroy kills it, so the
 * movement does not outlive this component.
 */
#include "game/mechanisms/LaserGatePatrol.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"

namespace vantora::game {

VANTORA_COMPONENT(LaserGatePatrol) {
    f.Field("gateTransform", &LaserGatePatrol::gateTransform);
    f.Field("doesMove", &LaserGatePatrol::doesMove);
    f.Field("pauseDuration", &LaserGatePatrol::pauseDuration);
    f.Field("range", &LaserGatePatrol::range);
    f.Field("movementDuration", &LaserGatePatrol::movementDuration);
}

void LaserGatePatrol::Start() {
    GameObject* gate = gateTransform.Get();
    // Leaving here keeps `sequence` unbuilt, which is why StopPatrolling asks IsActive first.
    if (!doesMove || !gate) return;
    Transform& t = gate->GetTransform();
    sequence = Tweens::NewSequence();
    sequence.AppendInterval(pauseDuration)
        .Append(DoLocalMoveX(t, range, movementDuration).SetEase(Ease::InOutQuad))
        .AppendInterval(pauseDuration)
        .Append(DoLocalMoveX(t, 0, movementDuration).SetEase(Ease::InOutQuad));
    // With the default durations one round lasts 1 + 1 + 1 + 1 = 4 seconds.
    sequence.SetLoops(-1);
    sequence.SetTarget(*gate);
}

void LaserGatePatrol::StopPatrolling() {
    if (sequence.IsActive()) sequence.Pause();
}

void LaserGatePatrol::OnDestroy() {
    sequence.Kill();
}

}  // namespace vantora::game
