/*
 * Passes the pickup on to the player controller, which works out the new speed.
 */
#include "game/items/effects/SpeedItem.h"

#include "engine/scene/World.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void SpeedItem::OnAcquire(World& world, const ItemObject&) {
    PlayerController::SpeedBoost(world);
}

}  // namespace vantora::game
