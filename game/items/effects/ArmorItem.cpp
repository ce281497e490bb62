#include "game/items/effects/ArmorItem.h"

#include "game/player/PlayerController.h"

namespace vantora::game {

void ArmorItem::OnAcquire(const ItemObject&) {
    PlayerController::AddArmor();
}

}  // namespace vantora::game
