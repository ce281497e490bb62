#include "game/items/effects/CurrencyItem.h"

#include "game/core/GameContext.h"
#include "game/items/IItemOfferHost.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

void CurrencyItem::OnAcquire(World& world, const ItemObject&) {
    SaveState::Cache().temporaryCurrency += amount;
    if (IItemOfferHost* host = GameContext::Of(world).itemOfferHost) host->RefreshCurrencyDisplay();
}

}  // namespace vantora::game
