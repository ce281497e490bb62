/*
 * Passes the pickup on to the player controller, which holds the jamming behaviour itself.
 */
#include "game/items/effects/JammerItem.h"

#include "engine/scene/World.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void JammerItem::OnAcquire(World& world, const ItemObject&) {
    PlayerController::ActivateJammer(world);
}

}  // namespace vantora::game
