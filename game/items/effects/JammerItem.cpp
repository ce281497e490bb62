#include "game/items/effects/JammerItem.h"

#include "engine/scene/World.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void JammerItem::OnAcquire(const ItemObject&) {
    if (World* world = World::Current()) PlayerController::ActivateJammer(*world);
}

}  // namespace vantora::game
