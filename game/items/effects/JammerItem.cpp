#include "game/items/effects/JammerItem.h"

#include "game/player/PlayerController.h"

namespace vantora::game {

void JammerItem::OnAcquire(const ItemObject&) {
    PlayerController::ActivateJammer();
}

}  // namespace vantora::game
