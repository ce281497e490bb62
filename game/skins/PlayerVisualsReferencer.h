#pragma once
// On every skin's model: the parts the ninja and the photo booth need, its animator and the
// weapon attach points. Empty references are found by name below the model when it wakes (the
// right hand holds every weapon kind unless the template says otherwise).
#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/player/IWeaponMount.h"

namespace vantora::game {

class PlayerVisualsReferencer : public Component, public IWeaponMount {
  public:
    std::string TypeName() const override { return "PlayerVisualsReferencer"; }
    void Awake() override;

    Handle<Animator> myAnimator;
    Handle<GameObject> myMeleeParent;    // where melee weapons go
    Handle<GameObject> myOneHandParent;  // one-handed ranged weapons
    Handle<GameObject> myTwoHandParent;  // two-handed ranged weapons
    // The model's IKController, found by its type name (the type lives with the ninja's combat).
    Handle<Component> myIKController;
    // Adds the ninja's animator to this object when the model has none.
    bool buildAnimator = true;

    // Fills the references still empty; safe to call again (the booth does before arming).
    void Resolve();
    // The attach point for a weapon of the given kind, falling back to the model itself.
    GameObject& WeaponParent(bool ranged, bool oneHand) override;
};

}  // namespace vantora::game
