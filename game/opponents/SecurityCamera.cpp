#include "game/opponents/SecurityCamera.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/IVisionTarget.h"
#include "game/opponents/MaterialAccessorBlinking.h"

namespace vantora::game {

namespace {
constexpr float kPi = 3.14159265f;
float SineInOut(float t) {
    return -(std::cos(kPi * t) - 1.0f) * 0.5f;
}
float QuadInOut(float t) {
    return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
}
}  // namespace

void SecurityCamera::Awake() {
    allCameras_ = EventSubscription(SetStateOfAllCameras, [this](State s) { SetState(s); });
}

void SecurityCamera::OnDestroy() {
    allCameras_.Reset();
}

void SecurityCamera::Start() {
    if (FieldOfView* fov = fieldOfView.Get())
        fov->GetTransform().SetLocalPosition(Vector3(fovDistance, -3.61f, 0.0f));
    if (GameObject* base = rotationAnchor.Get()) {
        const float a = base->GetTransform().Yaw();
        const float s = turnsRightFirst ? 1.0f : -1.0f;
        yawNear_ = a + s * rotationAngle * 0.5f;
        yawFar_ = a - s * rotationAngle * 0.5f;
        base->GetTransform().SetRotation(QuaternionFromYaw(yawNear_));
        sweepBuilt_ = true;
        sweepPhase_ = 0;
        sweepElapsed_ = 0;
        sweepPaused_ = currentState != State::patrolling;
    }
}

void SecurityCamera::AdvanceSweep(float dt) {
    GameObject* base = rotationAnchor.Get();
    if (!sweepBuilt_ || sweepPaused_ || !base) return;
    sweepElapsed_ += dt;
    // Several phases may pass in one long frame.
    for (int guard = 0; guard < 8; ++guard) {
        const float length = (sweepPhase_ % 2 == 0) ? rotationDuration : rotationWait;
        if (sweepElapsed_ < length) break;
        sweepElapsed_ -= length;
        sweepPhase_ = (sweepPhase_ + 1) % 4;
    }
    float yaw = sweepPhase_ == 1 ? yawFar_ : yawNear_;
    if (sweepPhase_ == 0 || sweepPhase_ == 2) {
        const float t =
            rotationDuration > 0 ? SineInOut(std::min(sweepElapsed_ / rotationDuration, 1.0f)) : 1.0f;
        const float from = sweepPhase_ == 0 ? yawNear_ : yawFar_;
        const float to = sweepPhase_ == 0 ? yawFar_ : yawNear_;
        yaw = from + (to - from) * t;
    }
    base->GetTransform().SetRotation(QuaternionFromYaw(yaw));
}

void SecurityCamera::JamTest() {
    IVisionTarget* player = IVisionTarget::Current();
    if (!player || !player->IsJammer()) return;
    const float jd = player->JammingDistance();
    if (SqrMagnitude(player->TargetPosition() - GetTransform().Position()) < jd * jd)
        SetState(State::jammed);
    else if (currentState == State::jammed)
        SetState(State::patrolling);
}

void SecurityCamera::Update() {
    const float dt = Time::DeltaTime();
    AdvanceSweep(dt);
    if (headTurning_) {
        headElapsed_ += dt;
        const float t = QuadInOut(std::min(headElapsed_, 1.0f));
        if (GameObject* head = cameraAnchor.Get())
            head->GetTransform().SetRotation(glm::slerp(headFrom_, headTo_, t));
        if (headElapsed_ >= 1.0f) headTurning_ = false;
    }
    FieldOfView* fov = fieldOfView.Get();
    switch (currentState) {
        case State::patrolling:
            if (GameObject* head = cameraAnchor.Get(); head && fov)
                head->GetTransform().LookAt(fov->GetTransform().Position());
            if (fov && fov->seesPlayer) SetState(State::alarmed);
            JamTest();
            break;
        case State::alarmed:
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
    if (state == currentState || currentState == State::dead) return;
    FieldOfView* fov = fieldOfView.Get();
    if (currentState == State::jammed) {
        if (GameObject* fx = jamEffect.Get()) fx->SetActive(false);
        jamPlaying_ = false;
        if (fov) fov->GetGameObject().SetActive(true);
    }
    if (currentState == State::patrolling) sweepPaused_ = true;
    currentState = state;
    switch (state) {
        case State::patrolling:
            sweepPaused_ = false;
            break;
        case State::alarmed: {
            AlarmController* alarm = AlarmController::Instance();
            IVisionTarget* player = IVisionTarget::Current();
            if (alarm && player) alarm->StartAlarm(player->TargetPosition());
            break;
        }
        case State::jammed:
            if (GameObject* fx = jamEffect.Get()) fx->SetActive(true);
            jamPlaying_ = true;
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
            if (GameObject* head = cameraAnchor.Get(); head && fov) {
                const Vector3 headPos = head->GetTransform().Position();
                const Vector3 mid = (fov->GetTransform().Position() + GetTransform().Position()) * 0.5f;
                headFrom_ = head->GetTransform().Rotation();
                headTo_ = mid != headPos ? LookRotation(mid - headPos) : headFrom_;
                headElapsed_ = 0;
                headTurning_ = true;
            }
            if (MeshMaterials* body = cameraRenderer.Get(); body && body->materials.size() >= 3)
                MaterialAccessorBlinking::SetBlinking(&body->materials[2], false);
            break;
        }
    }
}

}  // namespace vantora::game
