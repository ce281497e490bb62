#include "game/items/effects/StealthItem.h"

#include "engine/scene/World.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void StealthItem::OnAcquire(const ItemObject&) {
    if (World* world = World::Current()) PlayerController::StealthBoost(*world);
}

}  // namespace vantora::game
