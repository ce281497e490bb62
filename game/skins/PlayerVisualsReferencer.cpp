/*
 * Resolves a model's animator, weapon attach points and IK controller by searching its hierarchy.
 * Awake fills them once and WeaponParent does so again before choosing, so a part added later can
 * still be found; references already set are kept.
 */
#include "game/skins/PlayerVisualsReferencer.h"

#include "engine/animation/HumanoidAnimation.h"
#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace vantora::game {

VANTORA_COMPONENT(PlayerVisualsReferencer) {
    f.Field("myAnimator", &PlayerVisualsReferencer::myAnimator)
        .Field("myMeleeParent", &PlayerVisualsReferencer::myMeleeParent)
        .Field("myOneHandParent", &PlayerVisualsReferencer::myOneHandParent)
        .Field("myTwoHandParent", &PlayerVisualsReferencer::myTwoHandParent)
        .Field("buildAnimator", &PlayerVisualsReferencer::buildAnimator);
}

namespace {

// Depth first: a child is tested before its own children, the first match wins, and the starting
// object itself is not tested.
GameObject* FindBelow(Transform& t, std::string_view name) {
    for (Transform* c : t.Children()) {
        if (c->GetGameObject().Name() == name) return &c->GetGameObject();
        if (GameObject* g = FindBelow(*c, name)) return g;
    }
    return nullptr;
}

// Unlike FindBelow, this also tests the starting object.
Component* FindByTypeName(GameObject& g, std::string_view type) {
    for (const auto& c : g.Components())
        if (c && c->TypeName() == type) return c.get();
    for (Transform* child : g.GetTransform().Children())
        if (Component* c = FindByTypeName(child->GetGameObject(), type)) return c;
    return nullptr;
}

}  // namespace

void PlayerVisualsReferencer::Awake() {
    Resolve();
}

void PlayerVisualsReferencer::Resolve() {
    GameObject& self = GetGameObject();
    if (!myAnimator) {
        Animator* a = self.GetComponentInChildren<Animator>(true);
        // The joints must be there to be posed: only a built model gets the ninja's animator.
        if (!a && buildAnimator && FindBelow(self.GetTransform(), "Hips"))
            a = &self.AddComponent<Animator>(HumanoidAnimation::Ninja());
        // May be null, in which case the next Resolve searches again.
        myAnimator.Reset(a);
    }
    // Without a "Hand.R" joint these handles stay empty and WeaponParent falls back to the model.
    GameObject* hand = FindBelow(self.GetTransform(), "Hand.R");
    if (!myMeleeParent) myMeleeParent.Reset(hand);
    if (!myOneHandParent) myOneHandParent.Reset(hand);
    if (!myTwoHandParent) myTwoHandParent.Reset(hand);
    if (!myIKController) myIKController.Reset(FindByTypeName(self, "IKController"));
}

GameObject& PlayerVisualsReferencer::WeaponParent(bool ranged, bool oneHand) {
    Resolve();
    // oneHand matters only for ranged weapons: (false, true) still gives the melee parent.
    GameObject* g = !ranged ? myMeleeParent.Get() : oneHand ? myOneHandParent.Get() : myTwoHandParent.Get();
    return g ? *g : GetGameObject();
}

}  // namespace vantora::game
