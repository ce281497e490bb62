/*
 * Passes the pickup on to the player controller, which works out the armour gain itself.
 */
#include "game/items/effects/ArmorItem.h"

#include "engine/scene/World.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void ArmorItem::OnAcquire(World& world, const ItemObject&) {
    PlayerController::AddArmor(world);
}

}  // namespace vantora::game
