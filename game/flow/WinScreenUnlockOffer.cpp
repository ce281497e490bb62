#include "game/flow/WinScreenUnlockOffer.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/items/ItemBoxCard.h"
#include "game/items/ItemCache.h"
#include "game/screens/WinScreen.h"

namespace vantora::game {

VANTORA_COMPONENT(WinScreenUnlockOffer) {}

void WinScreenUnlockOffer::ItemAcquired(bool) {
    if (auto* screen = GetComponent<WinScreen>()) screen->ItemAcquired(false);
}

void WinScreenUnlockOffer::Install() {
    WinScreen::unlockScreenFeatureToggle = true;
    WinScreen::hasLockedItems = [](World& world) {
        return ItemCache::Initialized(world) && ItemCache::Of(world)->LockedItemAmount() > 0;
    };
    WinScreen::buildUnlockOffer = [](WinScreen& screen) { Fill(screen); };
}

// The shipped game runs the offer on every contract-complete screen (the game links this module
// whole, so this runs at start-up; a test may set the hooks its own way afterwards).
[[maybe_unused]] const bool unlockOfferInstalled = [] {
    WinScreenUnlockOffer::Install();
    return true;
}();

void WinScreenUnlockOffer::Fill(WinScreen& screen) {
    GameObject* group = screen.itemUnlockGroup.Get();
    ItemCache* cache = ItemCache::Of(screen.GetWorld());
    if (!group || !cache) return;
    auto* handler = screen.GetComponent<WinScreenUnlockOffer>();
    if (!handler) handler = &screen.GetGameObject().AddComponent<WinScreenUnlockOffer>();
    const auto items = cache->GetUnlockableItems(kOfferedItems);
    // One card above the other, centred on the group.
    const float mid = static_cast<float>(items.size() - 1) * 0.5f;
    for (std::size_t n = 0; n < items.size(); ++n) {
        const float y = (mid - static_cast<float>(n)) * 360.0f;
        ItemBox& box = BuildItemBoxCard(screen.GetWorld(), &group->GetTransform(), {0, y});
        box.Set(items[n], handler, true, -1);
    }
}

}  // namespace vantora::game
