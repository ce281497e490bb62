/*
 * Sets a flag in the current save state; taking the item twice still leaves one free revive.
 */
#include "game/items/effects/ExtraLifeItem.h"

#include "engine/scene/World.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

void ExtraLifeItem::OnAcquire(World& world, const ItemObject&) {
    SaveState::Of(world).Current().ownsReviveBooster = true;
}

}  // namespace vantora::game
