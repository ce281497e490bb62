/*
 * Heals the ninja by the amount fixed at construction, so one class serves several item names.
 */
#include "game/items/effects/HealItem.h"

#include "engine/scene/World.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void HealItem::OnAcquire(World& world, const ItemObject&) {
    PlayerController::Heal(world, amount);
}

}  // namespace vantora::game
