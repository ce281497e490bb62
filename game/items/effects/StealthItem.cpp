/*
 * Passes the pickup on to the player controller, which holds the hiding behaviour itself.
 */
#include "game/items/effects/StealthItem.h"

#include "engine/scene/World.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void StealthItem::OnAcquire(World& world, const ItemObject&) {
    PlayerController::StealthBoost(world);
}

}  // namespace vantora::game
