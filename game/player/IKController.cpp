#include "game/player/IKController.h"

#include <algorithm>

#include "engine/animation/HumanoidAnimation.h"
#include "engine/assets/Registry.h"
#include "engine/render/Model.h"
#include "engine/scene/Time.h"
#include "engine/tween/Ease.h"

namespace vantora::game {

VANTORA_COMPONENT(IKController) {
    f.Field("target", &IKController::target);
    f.Field("weaponLeftTransform", &IKController::weaponLeftTransform);
    f.Field("IKweight", &IKController::IKweight);
    f.Field("singleHand", &IKController::singleHand);
}

namespace {
// Where the aim target rests when none is authored: chest height, a little ahead.
constexpr Vector3 kDefaultTargetOffset{0.0f, 1.1f, 0.6f};
}  // namespace

void IKController::Awake() {
    GameObject& me = GetGameObject();
    if (!animator.Get()) animator.Reset(me.GetComponent<Animator>());
    // A procedural model comes without an animator: give it the ninja's clips, as guards get theirs.
    if (!animator.Get() && me.GetComponent<Model>())
        animator.Reset(&me.AddComponent<Animator>(HumanoidAnimation::Ninja()));
    if (!target.Get()) {
        GameObject& t = GetWorld().CreateGameObject("IK Target", &GetTransform());
        t.GetTransform().SetLocalPosition(kDefaultTargetOffset);
        target.Reset(&t);
    }
    SetTarget(target.Get());
}

void IKController::SetTarget(GameObject* t) {
    target.Reset(t);
    moveEase.active = false;
    targetStartHeight = t ? t->GetTransform().LocalPosition().y : 0.0f;
}

void IKController::SetIKWeight(float weight, bool instant) {
    if (IKweight == weight && !weightEase.active) return;
    if (weightEase.active && weightEase.to == weight) return;  // already on its way there
    if (instant) {
        weightEase.active = false;
        IKweight = weight;
        return;
    }
    weightEase = {IKweight, weight, 0.0f, true};
}

void IKController::SetTargetPosition(Vector3 p, bool instant) {
    GameObject* t = target.Get();
    if (!t) return;
    const Vector3 goal{p.x, p.y + targetStartHeight, p.z};
    if (instant) {
        moveEase.active = false;
        t->GetTransform().SetPosition(goal);
        return;
    }
    // A new goal while on the way (the combat step asks every frame) moves the end of the running
    // ease instead of starting over, so the target still arrives 0.1 s after it set off.
    if (moveEase.active) {
        moveEase.to = goal;
        return;
    }
    if (t->GetTransform().Position() == goal) return;
    moveEase = {t->GetTransform().Position(), goal, 0.0f, true};
}

void IKController::Update() {
    const float dt = Time::DeltaTime();
    if (weightEase.active) {
        weightEase.elapsed += dt;
        const float k = Evaluate(vantora::Ease::OutQuad, std::min(1.0f, weightEase.elapsed / kEaseSeconds));
        IKweight = weightEase.from + (weightEase.to - weightEase.from) * k;
        if (weightEase.elapsed >= kEaseSeconds) {
            IKweight = weightEase.to;
            weightEase.active = false;
        }
    }
    if (moveEase.active) {
        GameObject* t = target.Get();
        moveEase.elapsed += dt;
        const float k = Evaluate(vantora::Ease::OutQuad, std::min(1.0f, moveEase.elapsed / kEaseSeconds));
        const bool done = moveEase.elapsed >= kEaseSeconds;
        if (t)
            t->GetTransform().SetPosition(done ? moveEase.to
                                               : moveEase.from + (moveEase.to - moveEase.from) * k);
        if (!t || done) moveEase.active = false;
    }
}

void IKController::OnAnimatorIK(Animator& a, int) {
    GameObject* t = target.Get();
    if (!t) return;
    const Vector3 aim = t->GetTransform().Position();
    a.SetLookAtWeight(IKweight);
    a.SetLookAtPosition(aim);
    a.SetIKPositionWeight(AvatarIKGoal::RightHand, IKweight);
    a.SetIKRotationWeight(AvatarIKGoal::RightHand, IKweight);
    a.SetIKPosition(AvatarIKGoal::RightHand, aim);
    Vector3 look = aim - Vector3{0.0f, targetStartHeight, 0.0f} - GetTransform().Position();
    if (glm::dot(look, look) > 1e-8f)
        a.SetIKRotation(AvatarIKGoal::RightHand, LookRotation(glm::normalize(look)));
    // Without a grip to hold (no ranged weapon yet) the left hand has nowhere to go: it is left to
    // the animation rather than pulled toward a stale goal.
    GameObject* left = weaponLeftTransform.Get();
    a.SetIKPositionWeight(AvatarIKGoal::LeftHand, singleHand || !left ? 0.0f : IKweight);
    if (left) a.SetIKPosition(AvatarIKGoal::LeftHand, left->GetTransform().Position());
}

}  // namespace vantora::game
