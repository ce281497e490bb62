#include "game/items/effects/HealItem.h"

#include "game/player/PlayerController.h"

namespace vantora::game {

void HealItem::OnAcquire(const ItemObject&) {
    PlayerController::Heal(amount);
}

}  // namespace vantora::game
