#include "game/items/effects/CurrencyItem.h"

#include "game/items/IItemOfferHost.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

void CurrencyItem::OnAcquire(const ItemObject&) {
    SaveState::Cache().temporaryCurrency += amount;
    if (IItemOfferHost* host = IItemOfferHost::Current()) host->RefreshCurrencyDisplay();
}

}  // namespace vantora::game
