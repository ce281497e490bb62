/*
 * Runs a camera as a four-state machine. Start places the vision volume and builds an endless
 * back-and-forth turn of the base; Update polls the vision's seesPlayer flag and the distance to a
 * jamming player, and passes what it finds to SetState. SetState holds the side effects of a
 * change: pausing or resuming the turn, switching the vision object, playing the jam effect and
 * starting the alarm. Other code reaches the same function through the shared event and
 * Deactivate, so its early return guards every route.
 */
#include "game/opponents/SecurityCamera.h"

#include <cmath>

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/combat/IVisionTarget.h"
#include "game/core/GameContext.h"
#include "game/core/MaterialAccessorBlinking.h"
#include "game/opponents/AlarmController.h"

namespace vantora::game {

VANTORA_ENUM(SecurityCamera::State, {"patrolling", SecurityCamera::State::patrolling},
             {"alarmed", SecurityCamera::State::alarmed}, {"jammed", SecurityCamera::State::jammed},
             {"dead", SecurityCamera::State::dead})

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

void SecurityCamera::Awake() {
    if (!jamEffect) jamEffect.Reset(GetComponentInChildren<ParticleSystem>(true));
    // The handler captures this, so the subscription must not outlive the component; OnDestroy
    // resets it.
    allCameras_ = EventSubscription(SetStateOfAllCameras, [this](State s) { SetState(s); });
}

void SecurityCamera::OnDestroy() {
    allCameras_.Reset();
    // Both tweens work on transforms of the base and the head, so they are ended together with the
    // camera.
    rotationSequence.Kill();
    headTurn_.Kill();
}

void SecurityCamera::Start() {
    // The vision sits on the floor fovDistance along the base's x axis and looks further along it,
    // so the head, aimed down that line, points into the middle of what the camera watches.
    if (FieldOfView* fov = fieldOfView.Get()) {
        fov->GetTransform().SetLocalPosition(Vector3(fovDistance, -3.61f, 0.0f));
        fov->GetTransform().SetLocalRotation(QuaternionFromYaw(90.0f));
    }
    // The body's renderer carries the blinking light as its third material; the head's model has it.
    if (!cameraRenderer)
        if (GameObject* head = cameraAnchor.Get())
            for (MeshRenderer* r : head->GetComponentsInChildren<MeshRenderer>(true))
                if (r->MaterialCount() >= 3) {
                    cameraRenderer.Reset(r);
                    break;
                }
    // The base starts at one end of the arc, and each leg crosses the whole angle. With a yaw of
    // 90, rotationAngle 45 and turnsRightFirst set, it starts at 112.5, turns to 67.5, waits,
    // returns to 112.5 and waits again, so the loop closes without a jump.
    if (GameObject* base = rotationAnchor.Get()) {
        Transform& t = base->GetTransform();
        const float a = t.Yaw();
        const float s = turnsRightFirst ? 1.0f : -1.0f;
        const float first = a + s * rotationAngle * 0.5f;
        const float second = a - s * rotationAngle * 0.5f;
        t.SetRotation(QuaternionFromYaw(first));
        rotationSequence = Tweens::NewSequence();
        rotationSequence.Append(DoRotate(t, {0, second, 0}, rotationDuration).SetEase(Ease::InOutSine))
            .AppendInterval(rotationWait)
            .Append(DoRotate(t, {0, first, 0}, rotationDuration).SetEase(Ease::InOutSine))
            .AppendInterval(rotationWait);
        rotationSequence.SetLoops(-1);
        rotationSequence.SetTarget(GetGameObject());
        // The state may already differ from patrolling, from its field or from an event received
        // after Awake. SetState had no sequence to pause then, so it is done here.
        if (currentState != State::patrolling) rotationSequence.Pause();
    }
}

Vector3 SecurityCamera::WatchedPoint(const FieldOfView& fov) {
    const Transform& t = fov.GetTransform();
    return t.Position() + t.Forward() * (fov.viewDistance * 0.5f);
}

void SecurityCamera::AimHead(GameObject& head, const FieldOfView& fov) {
    const Vector3 at = WatchedPoint(fov);
    // A target at the head's own position gives no direction to look in, so the head keeps its
    // rotation.
    if (at != head.GetTransform().Position()) head.GetTransform().LookAt(at);
}

// Only a jamming player changes anything here; otherwise the state is left as it is. Distances are
// compared squared, height included, and the limit itself is outside: at a JammingDistance of 3, a
// player exactly 3 away gives 9 < 9, which is false.
void SecurityCamera::JamTest() {
    IVisionTarget* player = GameContext::Of(GetWorld()).visionTarget;
    if (!player || !player->IsJammer()) return;
    const float jd = player->JammingDistance();
    if (SqrMagnitude(player->TargetPosition() - GetTransform().Position()) < jd * jd)
        SetState(State::jammed);
    else if (currentState == State::jammed)
        SetState(State::patrolling);
}

void SecurityCamera::Update() {
    FieldOfView* fov = fieldOfView.Get();
    switch (currentState) {
        case State::patrolling:
            // The watched point moves with the turning base, so the head is aimed again on each
            // update. The other states pause the turn and need no such tracking.
            if (GameObject* head = cameraAnchor.Get(); head && fov) AimHead(*head, *fov);
            if (fov && fov->seesPlayer) SetState(State::alarmed);
            // Tested last, so a jammer in reach overrides the state chosen just above within the
            // same update.
            JamTest();
            break;
        case State::alarmed:
            // A missing vision counts as lost sight, so the camera does not stay alarmed without
            // one.
            if (!fov || !fov->seesPlayer) SetState(State::patrolling);
            JamTest();
            break;
        case State::jammed:
            JamTest();
            break;
        case State::dead:
            break;
    }
}

void SecurityCamera::SetState(State state) {
    // Repeating the current state does nothing, which keeps a continuous sighting from starting
    // the alarm on each update. Dead is final: no later event or jam test leaves it.
    if (state == currentState || currentState == State::dead) return;
    FieldOfView* fov = fieldOfView.Get();
    // Undoes the jam whatever the next state is. On the way to dead the vision is switched on here
    // and off again below.
    if (currentState == State::jammed) {
        if (ParticleSystem* fx = jamEffect.Get()) fx->Stop();
        if (fov) fov->GetGameObject().SetActive(true);
    }
    // Paused rather than killed, because returning to patrolling plays this same sequence again.
    if (currentState == State::patrolling) rotationSequence.Pause();
    currentState = state;
    switch (state) {
        case State::patrolling:
            rotationSequence.Play();
            break;
        case State::alarmed: {
            AlarmController* alarm = GameContext::Of(GetWorld()).alarm;
            IVisionTarget* player = GameContext::Of(GetWorld()).visionTarget;
            if (alarm && player) alarm->StartAlarm(player->TargetPosition());
            break;
        }
        case State::jammed:
            if (ParticleSystem* fx = jamEffect.Get()) fx->Play();
            if (fov) {
                // A sighting from before the jam would raise a stale alarm on coming back.
                fov->ClearSighting();
                fov->GetGameObject().SetActive(false);
            }
            break;
        case State::dead: {
            if (fov) {
                fov->ClearSighting();
                fov->GetGameObject().SetActive(false);
            }
            // Turns the head over one second towards the midpoint between the vision and the
            // camera. With the camera at the origin and the vision at (5.4, -3.61, 0), that is
            // (2.7, -1.805, 0).
            if (GameObject* head = cameraAnchor.Get(); head && fov) {
                const Vector3 headPos = head->GetTransform().Position();
                const Vector3 mid = (fov->GetTransform().Position() + GetTransform().Position()) * 0.5f;
                if (mid != headPos)
                    headTurn_ =
                        DoLookAt(head->GetTransform(), mid, 1.0f).SetEase(Ease::InOutQuad).SetTarget(*head);
            }
            // The light is material index 2, so a renderer assigned by hand with fewer than three
            // materials is left alone.
            if (MeshRenderer* body = cameraRenderer.Get(); body && body->MaterialCount() >= 3)
                MaterialAccessorBlinking::SetBlinking(body->GetMaterial(2), false);
            break;
        }
    }
}

}  // namespace vantora::game
