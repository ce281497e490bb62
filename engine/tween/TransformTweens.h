#pragma once
// Tween shortcuts for scene objects: move, jump, scale, rotate, look at, punch and shake a
// Transform, and ease a camera's field of view. Each targets the object it animates, so it
// ends quietly when the object is destroyed and TweenManager::Kill(object) reaches it.
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace vantora {

ValueTween<Vector3> DoMove(Transform& t, const Vector3& worldEnd, float duration);
ValueTween<Vector3> DoLocalMove(Transform& t, const Vector3& localEnd, float duration);
// Local position along one axis (0 = x, 1 = y, 2 = z).
ValueTween<float> DoLocalMoveAxis(Transform& t, int axis, float end, float duration);
inline ValueTween<float> DoLocalMoveX(Transform& t, float end, float duration) {
    return DoLocalMoveAxis(t, 0, end, duration);
}
inline ValueTween<float> DoLocalMoveY(Transform& t, float end, float duration) {
    return DoLocalMoveAxis(t, 1, end, duration);
}
ValueTween<Vector3> DoScale(Transform& t, const Vector3& end, float duration);
inline ValueTween<Vector3> DoScale(Transform& t, float uniformEnd, float duration) {
    return DoScale(t, Vector3{uniformEnd}, duration);
}
// World rotation to Euler angles in degrees, along the shorter way.
ValueTween<Quaternion> DoRotate(Transform& t, const Vector3& eulerEnd, float duration);
ValueTween<Quaternion> DoLocalRotate(Transform& t, const Vector3& eulerEnd, float duration);
// Turns the forward axis toward `worldPoint` (taken from the position when the tween starts).
Tween DoLookAt(Transform& t, const Vector3& worldPoint, float duration, const Vector3& up = Vectors::Up);

// Moves in `numJumps` hops of `jumpPower` metres up to `worldEnd`; the last hop lands on it.
Tween DoJump(Transform& t, const Vector3& worldEnd, float jumpPower, int numJumps, float duration);

// Swings the value by `punch` and back, `vibrato` swings per second (at least two), each
// swing back reaching `elasticity` (0..1) of the swing out, dying away to the start value.
Tween DoPunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10,
                   float elasticity = 1);
Tween DoPunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato = 10,
                      float elasticity = 1);
// Shakes by up to `strength` per axis in `vibrato` jolts per second (at least two); each jolt
// turns away from the previous direction's opposite by at most `randomness` degrees; with
// `fadeOut` the jolts die away. Ends on the start value.
Tween DoShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                   float randomness = 90, bool fadeOut = true);
inline Tween DoShakeScale(Transform& t, float duration, float strength = 1, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true) {
    return DoShakeScale(t, duration, Vector3{strength}, vibrato, randomness, fadeOut);
}
Tween DoShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                      float randomness = 90, bool fadeOut = true);

// Eases a camera's field of view; Camera is any Object with a `fieldOfView` field, or with
// FieldOfView() and SetFieldOfView(float).
template <typename Camera>
ValueTween<float> DoFieldOfView(Camera& camera, float end, float duration) {
    Camera* c = &camera;
    auto get = [c] {
        if constexpr (requires { c->fieldOfView; })
            return static_cast<float>(c->fieldOfView);
        else
            return c->FieldOfView();
    };
    auto set = [c](float v) {
        if constexpr (requires { c->fieldOfView; })
            c->fieldOfView = v;
        else
            c->SetFieldOfView(v);
    };
    auto t = Tweens::To<float>(get, set, end, duration);
    t.SetTarget(camera);
    if constexpr (requires { camera.GetGameObject(); }) t.SetLink(camera.GetGameObject());
    return t;
}

namespace tween_detail {
// Offset of a punch at progress p in [0, 1] for `swings` segments (unit strength).
float PunchOffset(float p, int swings, float elasticity);
// Segments of a punch or shake of `duration` seconds at `vibrato` per second.
int SwingCount(float duration, int vibrato);
}  // namespace tween_detail

}  // namespace vantora
