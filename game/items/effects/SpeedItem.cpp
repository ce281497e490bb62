#include "game/items/effects/SpeedItem.h"

#include "game/player/PlayerController.h"

namespace vantora::game {

void SpeedItem::OnAcquire(const ItemObject&) {
    PlayerController::SpeedBoost();
}

}  // namespace vantora::game
