/*
 * Carries one item from display to purchase. Set stores the item and its owner and picks the
 * hints, and a tap enters Acquire, which refuses, opens a rewarded offer or starts Validate. A
 * rewarded box waits in the static selectedItemBox until EarnedReward starts the same Validate.
 * Validate marks the box taken, waits for the end of the frame, applies or unlocks the item, tells
 * the owner and has ItemCache charge the coins. The acquired flag ties it together: it stops the
 * idle shakes, further item changes and a second take.
 */
#include "game/items/ItemBox.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/localisation/Localisation.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Icons.h"
#include "game/content/Item.h"
#include "game/core/GameContext.h"
#include "game/core/IRewardOffers.h"
#include "game/items/IItemBoxHandler.h"
#include "game/items/IItemOfferHost.h"
#include "game/items/ItemCache.h"
#include "game/persistence/SaveState.h"
#include "game/services/AdEventLogger.h"

namespace vantora::game {

VANTORA_COMPONENT(ItemBox) {}

namespace {

void Show(const Handle<GameObject>& g, bool on) {
    if (GameObject* o = g.Get()) o->SetActive(on);
}

const char* KindIcon(ItemObject::Type type) {
    switch (type) {
        case ItemObject::Type::Weapon:
            return Icons::kFire;
        case ItemObject::Type::WeaponUpgrade:
            return Icons::kMilitary;
        case ItemObject::Type::Consumable:
            return Icons::kHealing;
        case ItemObject::Type::Booster:
            return Icons::kBolt;
    }
    // Reached only by a value outside the enum; the badge then stays blank.
    return "";
}

bool IsItemOfferScene(World& world) {
    IItemOfferHost* host = GameContext::Of(world).itemOfferHost;
    return host && host->IsItemOfferScene();
}

// Pending coins count as spendable because ItemCache folds them into the balance before it
// subtracts a price.
int Balance(World& world) {
    const SaveState::State& r = SaveState::Of(world).Current();
    return r.currency + r.cache.temporaryCurrency;
}

}  // namespace

// The handler is held as a Component so that a Handle can track it; the cast crosses over to the
// interface and gives null when the owner is gone or does not implement it.
IItemBoxHandler* ItemBox::Parent() const {
    return dynamic_cast<IItemBoxHandler*>(parent.Get());
}

void ItemBox::OnEnable() {
    Shake();
}

void ItemBox::OnDisable() {
    if (scaleTween.IsActive()) scaleTween.Kill();
    if (punchTween.IsActive()) punchTween.Kill();
}

void ItemBox::Set(ItemPtr item, Component* handler, bool unlockItem, int newIndex) {
    isWinScreenUnlockItem = unlockItem;
    connectedItem = std::move(item);
    parent.Reset(handler);
    index = newIndex;
    // A null item still replaces the stored item, handler and index, but leaves the visuals as
    // they were.
    if (!connectedItem) return;
    const ItemObject& i = *connectedItem;
    if (Image* icon = itemIcon.Get()) icon->color = i.primaryColor;
    // An icon authored on the item wins over the general one for its kind.
    if (Label* kind = itemKindIcon.Get()) kind->SetText(i.icon.Empty() ? KindIcon(i.type) : i.icon.Glyph());
    for (auto& h : primaryColorImages)
        if (Image* img = h.Get()) img->color = i.primaryColor;
    for (auto& h : secondaryColorImages)
        if (Image* img = h.Get()) img->color = i.secondaryColor;
    if (isWinScreenUnlockItem) {
        if (i.unlockWithAd) {
            isAdItem = true;
            ShowAdHint();
        } else {
            // The hint shows what the tap charges: the unlock price, not the cost in an offer.
            ShowPriceHint(i.unlockPrice);
        }
    }
    // Hints are only switched on: a refreshed box keeps what it showed.
    if (IsItemOfferScene(GetWorld())) {
        // At an item-award stop the box number does not matter: boxes 1 and 2 show a coin price
        // too, matching the price Acquire checks there.
        ShowCoinHint(i);
    } else if (newIndex == 2) {
        ShowEquippedHint();
    } else if (newIndex == 1) {
        isAdItem = true;
        ShowAdHint();
    } else if (newIndex == 0) {
        ShowCoinHint(i);
    }
    if (Label* name = nameText.Get())
        name->SetText(i.displayName.empty() ? i.GUID : Localisation::Get(i.displayName));
}

void ItemBox::UpdateItem(ItemPtr item) {
    // A taken box keeps its item, since Validate may still be waiting to apply it.
    if (acquired) return;
    Set(std::move(item), parent.Get(), isWinScreenUnlockItem, index);
    if (IsActiveAndEnabled()) Shake();
}

void ItemBox::ShowCoinHint(const ItemObject& item) {
    ShowPriceHint(item.cost);
}

void ItemBox::ShowPriceHint(int price) {
    if (Label* tag = purchasePriceTag.Get()) tag->SetText(std::to_string(price));
    // The tag's text is set even for a price of 0, but the hint is then hidden.
    Show(purchaseHintObject, price > 0);
}

void ItemBox::ShowAdHint() {
    Show(adHintObject, true);
}

void ItemBox::ShowEquippedHint() {
    Show(equippedHint, true);
}

void ItemBox::Shake() {
    if (scaleTween.IsActive()) scaleTween.Kill();
    scaleTween = DoScale(GetTransform(), 1.0f, 0.3f).From(Vector3{0.0f}).SetEase(Ease::OutBounce);
    // The old loop is stopped first, so repeated calls never leave two loops shaking one box.
    StopRoutine(shakeRoutine);
    if (IsActiveAndEnabled()) shakeRoutine = StartRoutine(RandomScalePunch());
}

Routine ItemBox::RandomScalePunch() {
    while (!acquired) {
        co_await Wait::Seconds(1);
        // The box may have been taken during the wait, so the flag is read again before shaking.
        if (acquired) break;
        // Roughly one second in three brings a shake.
        if (Random::Global().Range(1, 100) <= 32) {
            if (punchTween.IsActive()) punchTween.Kill();
            // The scale-in works on the same transform; finishing it first lets the shake start
            // from full size.
            if (scaleTween.IsActive()) scaleTween.Complete();
            punchTween = DoShakeScale(GetTransform(), 0.3f, Vector3{0.2f}, 10, 90, true);
        }
    }
}

void ItemBox::Acquire() {
    if (connectedItem) {
        const ItemObject& i = *connectedItem;
        AdEventLogger::Log(
            "item_selected",
            EventParameters{{"item", i.displayName.empty() ? i.GUID : Localisation::Get(i.displayName)}});
    }
    IRewardOffers* offers = GameContext::Of(GetWorld()).rewardOffers;
    if (acquired && !(isAdItem && !offers)) return;
    // An item whose effect the game does not know would be paid for and do nothing: the box
    // refuses it before any coin or offer is spent. (A win-screen unlock applies no effect.)
    if (connectedItem && !isWinScreenUnlockItem && !ItemEffects::Has(connectedItem->linkedItem)) {
        const ItemObject& i = *connectedItem;
        Log::Error("ItemBox: item '" + (i.GUID.empty() ? i.Address() : i.GUID) +
                   "': field 'linkedItem': unknown item effect '" + i.linkedItem + "'; the box is not taken");
        return;
    }
    // The coin check below is skipped for a rewarded box; Validate runs only once EarnedReward is
    // called.
    if (isAdItem) {
        selectedItemBox.Reset(this);
        if (offers) offers->ShowRewarded("itemBox_acquired", [] { ItemBox::EarnedReward(); });
        return;
    }
    if (connectedItem) {
        const ItemObject& i = *connectedItem;
        // -1 means that no coins are asked for, as with box 2 outside an item-award stop.
        // Otherwise the whole balance must cover the price: 30 confirmed and 15 pending coins do
        // not buy an item for 50.
        int price = -1;
        if (isWinScreenUnlockItem)
            price = i.unlockPrice;
        else if (IsItemOfferScene(GetWorld()) || index == 0)
            price = i.cost;
        if (price >= 0 && Balance(GetWorld()) < price) {
            if (IItemOfferHost* host = GameContext::Of(GetWorld()).itemOfferHost)
                host->IndicateLackOfCurrency();
            return;
        }
    }
    StartRoutine(Validate());
}

// The box may have been destroyed or taken while the offer ran; then the reward starts nothing.
void ItemBox::EarnedReward() {
    ItemBox* box = selectedItemBox.Get();
    if (box && !box->Acquired()) box->StartRoutine(box->Validate());
}

Routine ItemBox::Validate() {
    selectedItemBox.Reset();
    // Set before the wait, so that neither another tap on a coin box nor a late reward takes the
    // item twice.
    acquired = true;
    co_await Wait::EndOfFrame();
    Show(acquiredObject, true);
    Show(adHintObject, false);
    Show(purchaseHintObject, false);
    Show(equippedHint, false);
    IItemOfferHost* host = GameContext::Of(GetWorld()).itemOfferHost;
    // Everything below may close the screen; the item is held here for the last step.
    const ItemPtr item = connectedItem;
    // ItemCache::Ready throws while the catalogue is not loaded; the error is logged here instead
    // of leaving the routine.
    try {
        if (isWinScreenUnlockItem) {
            if (host) host->PlaySound(unlockSound, unlockVolume);
            if (IItemBoxHandler* p = Parent()) p->ItemAcquired(false);
            // A box paid for by a rewarded offer passes true, and UnlockItem then leaves out the
            // price.
            ItemCache::Ready(GetWorld()).UnlockItem(item, isAdItem);
        } else {
            if (host) host->PlaySound(acquireSound, acquireVolume);
            if (item) item->Acquire(GetWorld());
            const bool weapon = item && item->type == ItemObject::Type::Weapon;
            // Weapons and ordinary consumables stay out of the run's items; upgrades, boosters and
            // unique consumables are recorded.
            if (item && !weapon && (item->type != ItemObject::Type::Consumable || item->uniqueConsumable))
                if (ItemCache* cache = ItemCache::Of(GetWorld())) cache->AddActiveItem(item);
            if (IItemBoxHandler* p = Parent()) p->ItemAcquired(!weapon);
        }
        if (item && (IsItemOfferScene(GetWorld()) || index == 0))
            ItemCache::Ready(GetWorld()).PayItemCost(*item);
    } catch (const ItemCacheNotInitialized& e) {
        Log::Error(std::string("ItemBox: ") + e.what());
    }
}

// Applies no effect and charges nothing; the flag also ends the idle loop and blocks UpdateItem.
void ItemBox::Release() {
    acquired = true;
    GetGameObject().SetActive(false);
}

}  // namespace vantora::game
