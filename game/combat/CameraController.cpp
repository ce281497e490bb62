/*
 * Moves a camera rig after its target and runs its field of view, renderer choice and shakes.
 * LateUpdate works out the target from an anchor or a followed object, then snaps or glides
 * towards it. While a shake runs, ShakeRoutine takes over the gliding at the end of each frame and
 * adds the swing. Field of view and renderer are kept here and copied to the Camera component by
 * ApplyToCamera.
 */
#include "game/combat/CameraController.h"

#include <cmath>

#include "engine/assets/Registry.h"

namespace vantora::game {

VANTORA_COMPONENT(CameraController) {
    // The authored object goes to initialFollow; followingObject is the live one and is set from
    // it in Awake.
    f.Field("followingObject", &CameraController::initialFollow);
    f.Field("followingOffset", &CameraController::followingOffset);
    f.Field("offset", &CameraController::offset);
    f.Field("smoothness", &CameraController::smoothness);
    f.Field("startFieldOfView", &CameraController::startFieldOfView);
}

void CameraController::Shake(World& world, float power, float duration, int amountOfWaves, bool highPrio,
                             bool decreaseOverTime) {
    if (CameraController* c = Of(world))
        c->_Shake(power, duration, amountOfWaves, highPrio, decreaseOverTime);
}

void CameraController::Awake() {
    startRotation = GetTransform().Rotation();
    camera.Reset(GetComponent<Camera>());
    // The Camera's own value replaces the authored one, which counts only when there is no Camera.
    if (camera) startFieldOfView = camera->fieldOfView;
    fieldOfView = startFieldOfView;
    startFOV = startFieldOfView;
    target = GetTransform().Position();
    if (initialFollow) SetFollowingObject(initialFollow.Get(), false, false);
    // The first rig to wake claims the entry; later ones leave it alone.
    if (GameContext& context = GameContext::Of(GetWorld()); !context.camera) context.camera.Reset(this);
    ApplyToCamera();
}

void CameraController::ApplyToCamera() {
    if (Camera* c = camera.Get()) {
        c->fieldOfView = fieldOfView;
        c->rendererIndex = static_cast<int>(currentRenderer);
    }
}

void CameraController::ToggleCamera(bool on) {
    cameraEnabled = on;
    // Only the Camera component is switched; the rig goes on following its target.
    if (Camera* c = camera.Get()) c->SetEnabled(on);
}

void CameraController::Start() {
    // Worked out once: a smoothness of 0.1 gives 10, so a frame of 0.016 seconds covers 0.16 of
    // the remaining distance.
    calculatedMultiplier = smoothness > 0 ? 1.0f / smoothness : 0.0f;
}

void CameraController::OnDisable() {
    // A shake stopped with its object leaves no claim on the camera behind.
    EndShake();
}

void CameraController::OnDestroy() {
    // Only the rig that holds the entry gives it up; a second rig going away leaves it.
    if (GameContext& context = GameContext::Of(GetWorld()); context.camera.Get() == this)
        context.camera.Reset();
}

float CameraController::GlideFactor() const {
    if (smoothness <= 0) return 1.0f;
    // Unscaled time keeps the camera gliding while game time is slowed or stopped. The clamp keeps
    // a long frame from overshooting the target.
    return Clamp01(Time::UnscaledDeltaTime() * calculatedMultiplier);
}

void CameraController::GlideStep() {
    Transform& t = GetTransform();
    const Vector3 p = t.Position();
    t.SetPosition(p + (target - p) * GlideFactor());
}

void CameraController::LateUpdate() {
    if (fovEasing) {
        fovElapsed += Time::DeltaTime();
        const float u = fovDuration > 0 ? Clamp01(fovElapsed / fovDuration) : 1.0f;
        // Fast at first, then slowing: halfway through, u = 0.5 gives 0.75, so a change from 60 to
        // 40 already stands at 45.
        const float eased = 1.0f - (1.0f - u) * (1.0f - u);  // out-quad
        fieldOfView = fovFrom + (fovTo - fovFrom) * eased;
        if (u >= 1.0f) fovEasing = false;
        ApplyToCamera();
    }
    // The anchor takes precedence. With neither an anchor nor a living followed object, target
    // keeps its last value and the camera settles there.
    if (anchor)
        target = anchorPosition + offset;
    else if (GameObject* f = followingObject.Get())
        target = f->GetTransform().Position() + followingOffset + offset;
    if (unsmoothedLock) {
        GetTransform().SetPosition(target);
        return;
    }
    // ShakeRoutine does this frame's glide itself; gliding here too would move the camera twice.
    if (shaking) return;
    GlideStep();
}

void CameraController::SetFollowingObject(GameObject* follow, bool onlyAsTarget, bool unsmooth) {
    anchor = false;
    followingObject.Reset(follow);
    unsmoothedLock = unsmooth;
    if (follow && !onlyAsTarget) GetTransform().SetPosition(follow->GetTransform().Position() + offset);
}

void CameraController::RemoveFollowingObject() {
    followingObject.Reset();
}

void CameraController::SetAnchor(Vector3 position, GameObject* anchorObject) {
    // Saved only when something is followed, so a second anchor set over the first does not wipe
    // out the object to return to.
    if (followingObject) savedFollowingObject = followingObject;
    followingObject.Reset();
    anchor = true;
    anchorPosition = position;
    currentAnchor.Reset(anchorObject);
}

void CameraController::ResetAnchor(GameObject* anchorObject) {
    // Only the object that set the current anchor can release it, so leaving an older anchor zone
    // does not cancel a newer one. An anchor set with a null object cannot be released this way.
    if (!anchorObject || currentAnchor.Get() != anchorObject) return;
    anchor = false;
    currentAnchor.Reset();
    followingObject = savedFollowingObject;
    unsmoothedLock = false;
}

void CameraController::SetFOV(float fov) {
    fovEasing = false;
    fieldOfView = fov;
    ApplyToCamera();
}

void CameraController::ResetFov(bool transition, float time) {
    if (transition)
        TransitionFOV(startFOV, time);
    else
        SetFOV(startFOV);
}

void CameraController::TransitionFOV(float targetFov, float time) {
    // Starts from the value shown now, so a transition begun during another one does not jump.
    fovFrom = fieldOfView;
    fovTo = targetFov;
    fovDuration = time;
    fovElapsed = 0;
    fovEasing = true;
    // SetFOV also clears fovEasing, so no easing step follows an instant change.
    if (time <= 0) SetFOV(targetFov);
}

void CameraController::ResetRotation() {
    GetTransform().SetRotation(startRotation);
}

void CameraController::SetRenderer(RendererIndex index) {
    if (index == currentRenderer) return;
    currentRenderer = index;
    ApplyToCamera();
}

void CameraController::ResetRenderer() {
    if (currentRenderer != RendererIndex::DefaultRenderer) SetRenderer(RendererIndex::DefaultRenderer);
}

void CameraController::SetToFPS(bool on) {
    // Switching off restores neither the followed object nor the anchor; the caller has to set one
    // again.
    inFPS = on;
    if (on) {
        followingObject.Reset();
        anchor = false;
    }
}

void CameraController::_Shake(float power, float duration, int amountOfWaves, bool highPrio,
                              bool decreaseOverTime) {
    if (!IsActiveAndEnabled()) return;
    if (shakeStarted) {
        // A weaker shake is dropped while a stronger one runs: against 0.5, a shake of 0.3 needs
        // highPrio, while another 0.5 replaces it.
        if (power >= currentScreenShakePower || highPrio) {
            lastShake.Stop();
            // The stopped routine never reaches its own EndShake, so its state is cleared here.
            EndShake();
        } else {
            return;
        }
    }
    shakeStarted = true;
    lastShake = StartRoutine(ShakeRoutine(power, duration, amountOfWaves, decreaseOverTime));
}

void CameraController::EndShake() {
    shaking = false;
    currentScreenShakePower = 0;
}

Routine CameraController::ShakeRoutine(float power, float duration, int amountOfWaves,
                                       bool decreaseOverTime) {
    // A zero duration would make the wave rate infinite; such a shake simply does not swing.
    const float w = duration > 0 ? static_cast<float>(amountOfWaves) / duration * 360.0f : 0.0f;
    shaking = true;
    currentScreenShakePower = power;
    float t = 0, a = 0;
    while (t < duration) {
        co_await Wait::EndOfFrame();
        const float dt = Time::DeltaTime();
        a += w * dt;
        Transform& tr = GetTransform();
        const Vector3 p = tr.Position();
        // The swing is added to the position and not to target, so the glide keeps pulling the
        // camera back to the right place.
        tr.SetPosition(p + (target - p) * GlideFactor() + tr.Up() * (std::sin(a * kDeg2Rad) * power));
        // Each step shrinks the already reduced power, so the swing fades faster than linearly.
        // currentScreenShakePower keeps the starting power, which is what new shakes are measured
        // against.
        if (decreaseOverTime) power = Lerp(power, 0.0f, t / duration);
        t += dt;
    }
    EndShake();
    GlideStep();
}

}  // namespace vantora::game
