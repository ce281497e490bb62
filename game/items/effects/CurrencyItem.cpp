#include "game/items/effects/CurrencyItem.h"

#include "game/core/GameContext.h"
#include "game/items/IItemOfferHost.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

void CurrencyItem::OnAcquire(const ItemObject&) {
    SaveState::Cache().temporaryCurrency += amount;
    // An item carries no world of its own: it shows in the running one.
    GameContext* context = GameContext::Running();
    if (IItemOfferHost* host = context ? context->itemOfferHost : nullptr) host->RefreshCurrencyDisplay();
}

}  // namespace vantora::game
