#include "game/items/effects/StealthItem.h"

#include "game/player/PlayerController.h"

namespace vantora::game {

void StealthItem::OnAcquire(const ItemObject&) {
    PlayerController::StealthBoost();
}

}  // namespace vantora::game
