#include "game/items/effects/ExtraLifeItem.h"

#include "game/persistence/SaveState.h"

namespace vantora::game {

void ExtraLifeItem::OnAcquire(World&, const ItemObject&) {
    SaveState::Current().ownsReviveBooster = true;
}

}  // namespace vantora::game
