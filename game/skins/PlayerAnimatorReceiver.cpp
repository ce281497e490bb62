#include "game/skins/PlayerAnimatorReceiver.h"

#include "engine/assets/Registry.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

VANTORA_COMPONENT(PlayerAnimatorReceiver) {
    (void)f;
}

void PlayerAnimatorReceiver::OnAnimationEvent(const AnimationEvent& event) {
    if (event.functionName == "Footstep") Footstep();
}

void PlayerAnimatorReceiver::Footstep() {
    // Only the model the ninja wears steps; a preview's walk stays silent.
    PlayerController* p = PlayerController::Of(GetWorld());
    if (p && GetGameObject().GetComponentInParent<PlayerController>() == p) p->Footstep();
}

}  // namespace vantora::game
