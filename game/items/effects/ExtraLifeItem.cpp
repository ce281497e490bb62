#include "game/items/effects/ExtraLifeItem.h"

#include "game/persistence/SaveState.h"

namespace vantora::game {

void ExtraLifeItem::OnAcquire(const ItemObject&) {
    SaveState::Current().ownsReviveBooster = true;
}

}  // namespace vantora::game
