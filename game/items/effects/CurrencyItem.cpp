/*
 * Adds the coins to the cached save state first, then refreshes the offer screen if one is
 * registered, so a display that reads the pending coins sees the new sum.
 */
#include "game/items/effects/CurrencyItem.h"

#include "engine/scene/World.h"
#include "game/core/GameContext.h"
#include "game/items/IItemOfferHost.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

void CurrencyItem::OnAcquire(World& world, const ItemObject&) {
    SaveState::Of(world).Cache().temporaryCurrency += amount;
    if (IItemOfferHost* host = GameContext::Of(world).itemOfferHost) host->RefreshCurrencyDisplay();
}

}  // namespace vantora::game
