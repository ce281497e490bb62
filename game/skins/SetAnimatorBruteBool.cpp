#include "game/skins/SetAnimatorBruteBool.h"

#include "engine/assets/Registry.h"

namespace vantora::game {

VANTORA_COMPONENT_NAMED(SetAnimatorBruteBool, "Behaviour.PlayerVisuals.SetAnimatorBruteBool") {
    f.Field("animator", &SetAnimatorBruteBool::animator);
}

void SetAnimatorBruteBool::Start() {
    // Start rather than Awake: the model's referencer may add the animator while it wakes.
    if (!animator) animator.Reset(GetGameObject().GetComponentInChildren<Animator>());
    if (Animator* a = animator.Get()) a->SetBool(s_isBrute, true);
}

}  // namespace vantora::game
