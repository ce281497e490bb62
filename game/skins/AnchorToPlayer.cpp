/*
 * Copies the player controller's position each LateUpdate; while no controller instance exists,
 * the object stays where it is.
 */
#include "game/skins/AnchorToPlayer.h"

#include "engine/assets/Registry.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

VANTORA_COMPONENT(AnchorToPlayer) {
    (void)f;
}

void AnchorToPlayer::LateUpdate() {
    if (PlayerController* p = PlayerController::Instance()) GetTransform().SetPosition(p->Position());
}

}  // namespace vantora::game
