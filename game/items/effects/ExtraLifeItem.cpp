#include "game/items/effects/ExtraLifeItem.h"

#include "engine/scene/World.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

void ExtraLifeItem::OnAcquire(const ItemObject&) {
    // An item carries no world of its own: it is kept in the running one's record.
    if (World* world = World::Current()) SaveState::Of(*world).Current().ownsReviveBooster = true;
}

}  // namespace vantora::game
