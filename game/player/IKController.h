#pragma once
// Aims the ninja's visual model at the guard a ranged weapon shoots at: in each inverse-kinematics
// pass of the model's animator the head looks at the aim target and the right hand reaches for it
// (the left one too with two-hand weapons, at the weapon's left grip). Weight and target ease over
// 0.1 s by hand, so aiming every frame allocates nothing.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/scene/World.h"

namespace vantora::game {

class IKController : public Component, public AnimatorIKReceiver {
  public:
    // Seconds over which weight and target ease.
    static constexpr float kEaseSeconds = 0.1f;

    std::string TypeName() const override { return "IKController"; }
    // Takes the animator on its own object; a built model without one gets the ninja's animation set.
    // Makes an aim target below the object when none is authored.
    void Awake() override;
    void Update() override;
    void OnAnimatorIK(Animator& animator, int layerIndex) override;

    // `t` becomes the aim target; its local height is kept as targetStartHeight.
    void SetTarget(GameObject* t);
    // Nothing when the weight is already `weight`; else set at once or eased over 0.1 s.
    void SetIKWeight(float weight, bool instant);
    // Moves the target to (p.x, p.y + targetStartHeight, p.z), at once or over 0.1 s; a new goal
    // during a move becomes that move's end.
    void SetTargetPosition(Vector3 p, bool instant);

    GameObject* Target() const { return target.Get(); }
    float TargetStartHeight() const { return targetStartHeight; }
    // Weight the current ease heads for (IKweight itself when none runs).
    float WeightGoal() const { return weightEase.active ? weightEase.to : IKweight; }

    Handle<GameObject> target;               // what the right hand and the head aim at
    Handle<GameObject> weaponLeftTransform;  // where the left hand goes
    Handle<Animator> animator;
    float IKweight = 1;       // 0 = the animation's own pose, 1 = fully aimed
    bool singleHand = false;  // one-hand weapon: the left hand is left alone

  private:
    // One value eased from `from` to `to` over kEaseSeconds (OutQuad).
    template <typename T>
    struct Ease {
        T from{}, to{};
        float elapsed = 0;
        bool active = false;
    };

    Ease<float> weightEase;
    Ease<Vector3> moveEase;
    float targetStartHeight = 0;
};

}  // namespace vantora::game
