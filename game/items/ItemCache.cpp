/*
 * Holds the item catalogue and the run's items, and decides what each offer box shows. Initialize
 * starts the asynchronous loads, whose callbacks sort items into open and locked lists; the last
 * one to finish runs FinishInitialize, which matches the lists to the save record and sets
 * initialized. Until then calls that go through Ready throw, while several others quietly do
 * nothing. The save record stores GUIDs and the lists store shared items, so Load translates from
 * one to the other. Whenever the record is replaced, Resort and Load run again, in that order.
 */
#include "game/items/ItemCache.h"

#include <algorithm>
#include <utility>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/World.h"
#include "game/core/GameContext.h"
#include "game/items/IItemOfferHost.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerController.h"
#include "game/services/AdEventLogger.h"

namespace vantora::game {
namespace {

// By GUID: the ninja's weapon item and the catalogue's may be separate loads of one definition.
bool Contains(const std::vector<ItemCache::ItemPtr>& list, const ItemCache::ItemPtr& item) {
    // `item` must not be null, because its GUID is read as soon as the pointers differ; null
    // entries in the list are skipped.
    return std::any_of(list.begin(), list.end(), [&](const ItemCache::ItemPtr& i) {
        return i == item || (i && i->GUID == item->GUID);
    });
}

ItemCache::ItemPtr FindIn(const std::vector<ItemCache::ItemPtr>& list, const std::string& guid) {
    for (const auto& i : list)
        if (i && i->GUID == guid) return i;
    return nullptr;
}

// Null without a world, a ninja or its combat component, so callers have to test the result.
PlayerCombat* NinjaCombat(World* world) {
    PlayerController* p = world ? PlayerController::Of(*world) : nullptr;
    return p ? p->GetGameObject().GetComponent<PlayerCombat>() : nullptr;
}

// The item's name in the current language, for analytics.
std::string DisplayName(const ItemObject& item) {
    return item.displayName.empty() ? item.GUID : Localisation::Get(item.displayName);
}

void RefreshCurrency(World* world) {
    if (IItemOfferHost* host = world ? GameContext::Of(*world).itemOfferHost : nullptr)
        host->RefreshCurrencyDisplay();
}

// Folds the level's pending coins into the balance.
void CommitPendingCoins(SaveState& save) {
    // Runs before a price is taken off: 180 confirmed and 50 pending coins become 230 and 0.
    // Clearing the pending part keeps displays that add both from counting those coins twice.
    SaveState::State& r = save.Current();
    r.currency += r.cache.temporaryCurrency;
    r.cache.temporaryCurrency = 0;
}

}  // namespace

ItemCache::ItemCache(std::shared_ptr<SaveState> save)
    : save_(std::move(save)), seeds_(Random::Global().NextU64()) {
    // The skin selected in the save comes first; with none selected, or when it does not load, the
    // skin of the ninja in the world is used.
    skinSource = [this] {
        std::shared_ptr<const PlayerSkinObject> skin;
        const std::string& address = save_->Current().selectedSkin;
        if (AssetSystem* assets = AssetSystem::Instance(); assets && !address.empty()) {
            auto r = assets->Database().Load<PlayerSkinObject>(address);
            if (r) skin = r.value;
        }
        if (skin) return skin;
        return world_ ? PlayerController::Skin(*world_) : nullptr;
    };
    weaponSource = [](const std::string& address) -> std::shared_ptr<const Weapon> {
        AssetSystem* assets = AssetSystem::Instance();
        if (!assets || address.empty()) return nullptr;
        auto r = assets->Database().Load<Weapon>(address);
        return r ? r.value : nullptr;
    };
}

// Both callbacks hold a plain reference to this catalogue, while the save is shared and may
// outlive it, so they have to be removed here.
ItemCache::~ItemCache() {
    save_->OnItemsCleared().Unsubscribe(clearedToken_);
    save_->OnRecordReplaced().Unsubscribe(replacedToken_);
}

ItemCache& ItemCache::Init(World& world) {
    SaveState::Of(world);
    ItemCache& cache = Install(world, std::make_unique<ItemCache>(GameContext::Of(world).saveState));
    cache.Initialize();
    return cache;
}

// The context gets the same object twice, as the catalogue and as the run's items, so both views
// share one state. Only an installed catalogue listens to the save: one that is merely constructed
// misses cleared runs and replaced records.
ItemCache& ItemCache::Install(World& world, std::unique_ptr<ItemCache> made) {
    std::shared_ptr<ItemCache> cache = std::move(made);
    ItemCache& self = *cache;
    self.world_ = &world;
    GameContext& context = GameContext::Of(world);
    context.itemCache = cache;
    context.runItems = cache;
    // The end of a run clears the run's items.
    self.clearedToken_ = self.save_->OnItemsCleared().Subscribe([&self] { self.ResetGameplay(); });
    // A record loaded, adopted from the cloud or reset: the unlocks and the run follow it.
    self.replacedToken_ = self.save_->OnRecordReplaced().Subscribe([&self] {
        // While the loads are still running nothing is done here, since FinishInitialize does both
        // steps itself once a record exists.
        if (self.initialized) {
            self.Resort();
            self.Load();
        }
    });
    return self;
}

ItemCache* ItemCache::Of(World& world) {
    return GameContext::Of(world).itemCache.get();
}

bool ItemCache::Initialized(World& world) {
    const ItemCache* cache = Of(world);
    return cache && cache->initialized;
}

// Throws the same exception whether the catalogue is absent or still loading, so one catch covers
// both.
ItemCache& ItemCache::Ready(World& world) {
    ItemCache* cache = Of(world);
    if (!cache) throw ItemCacheNotInitialized();
    return cache->Ready();
}

ItemCache& ItemCache::Ready() {
    if (!initialized) throw ItemCacheNotInitialized();
    return *this;
}

int ItemCache::LockedItemAmount() const {
    return static_cast<int>(lockedItemsList.size());
}

// ---------------------------------------------------------------- loading

void ItemCache::Initialize() {
    // Cleared first, so that Ready refuses access while the lists are being refilled.
    initialized = false;
    currencyItem.reset();
    for (auto* l : {&weaponList, &consumableList, &weaponUpgradeList, &boosterList, &lockedItemsList,
                    &activeItems, &duplicateCache})
        l->clear();
    priced_.clear();
    initializing_ = true;
    AssetSystem* assets = AssetSystem::Instance();
    // Nothing is loaded in this case and initialized stays false, so Ready goes on throwing.
    if (!assets) {
        Log::Error("ItemCache: no asset system; the item catalogue stays empty");
        return;
    }
    // Each completion counts down; the last one finishes the start-up. Loads belong to the
    // asset system, which may outlive the catalogue it served: a load finds it only while it lives.
    pendingLoads_ = 5;
    // Five loads are counted: four labels and the fallback item. Each callback tests the weak
    // pointer before it touches `this`, which may be gone by then.
    auto self = [alive = std::weak_ptr<const char>(alive_)] { return !alive.expired(); };
    auto done = [this, self] {
        if (!self()) return;
        if (--pendingLoads_ == 0) FinishInitialize(loadedFallback_);
    };
    assets->Load<ItemObject>(CurrencyStashRef, nullptr, [this, self](ItemPtr item) {
        if (self()) loadedFallback_ = std::move(item);
    });
    // The fallback's completion (or failure) is counted through a Post after its request.
    assets->Post(nullptr, [this, self, done] {
        if (self() && !loadedFallback_)
            Log::Error(std::string("ItemCache: fallback item '") + CurrencyStashRef + "' did not load");
        done();
    });
    using Sorter = void (ItemCache::*)(ItemPtr);
    // Pairs each label with the member function that files its items, so one loop can start all
    // four loads.
    const std::pair<const char*, Sorter> loads[] = {{WeaponLabel, &ItemCache::SortWeapon},
                                                    {ConsumableLabel, &ItemCache::SortConsumable},
                                                    {WeaponUpgradeLabel, &ItemCache::SortWeaponUpgrade},
                                                    {BoosterLabel, &ItemCache::SortBooster}};
    for (const auto& [label, sorter] : loads) {
        // Items are filed one by one as they arrive; the completion ignores its list and only
        // counts the load as done.
        assets->LoadAllWithLabel<ItemObject>(
            label, nullptr,
            [this, self, sorter = sorter](ItemPtr item) {
                if (self()) (this->*sorter)(std::move(item));
            },
            [done](const std::vector<ItemPtr>&) { done(); });
    }
}

// `into` names a list by member pointer, so that priced_ can remember where each item belongs once
// it is open. An item is open when its unlock price is 0 or its GUID is among the record's
// unlocked items; otherwise it goes to the locked list. Items skipped as not acquirable are not
// remembered either, so Resort cannot bring them back.
void ItemCache::SortByPrice(std::vector<ItemPtr> ItemCache::*into, ItemPtr item, bool skipNotAcquirable) {
    if (!item || (skipNotAcquirable && item->notAcquirable)) return;
    priced_.emplace_back(into, item);
    // During the start-up loads, before the save record is there, the item waits in its open
    // list and Resort places it once the record arrives (reading the record here would load
    // it before the start-up does).
    bool open = true;
    if (!initializing_ || save_->HasCurrent()) {
        const auto& unlocked = save_->Current().unlockedItems;
        // The same rule stands in Resort; a change to one needs the other, or items would switch
        // lists when the record is replaced.
        open = item->unlockPrice == 0 ||
               std::find(unlocked.begin(), unlocked.end(), item->GUID) != unlocked.end();
    }
    (open ? this->*into : lockedItemsList).push_back(std::move(item));
}

// Rebuilds the lists from priced_, so it can run any number of times without doubling an item,
// including those UnlockItem moved by hand. Weapon upgrades are not cleared, because they are
// never put in priced_ and would be lost.
void ItemCache::Resort() {
    if (!save_->HasCurrent()) return;
    for (auto* l : {&weaponList, &consumableList, &boosterList, &lockedItemsList}) l->clear();
    const auto& unlocked = save_->Current().unlockedItems;
    for (const auto& [into, item] : priced_) {
        const bool open = item->unlockPrice == 0 ||
                          std::find(unlocked.begin(), unlocked.end(), item->GUID) != unlocked.end();
        (open ? this->*into : lockedItemsList).push_back(item);
    }
}

// Weapons alone are filtered by notAcquirable; consumables and boosters pass false.
void ItemCache::SortWeapon(ItemPtr item) {
    SortByPrice(&ItemCache::weaponList, std::move(item), true);
}
void ItemCache::SortConsumable(ItemPtr item) {
    SortByPrice(&ItemCache::consumableList, std::move(item), false);
}
void ItemCache::SortBooster(ItemPtr item) {
    SortByPrice(&ItemCache::boosterList, std::move(item), false);
}
// Upgrades skip the price check, so they are never locked.
void ItemCache::SortWeaponUpgrade(ItemPtr item) {
    if (item) weaponUpgradeList.push_back(std::move(item));
}

// The order matters: Resort fills the open lists, Load looks items up in them, and only then does
// initialized let callers in.
void ItemCache::FinishInitialize(ItemPtr fallback) {
    currencyItem = std::move(fallback);
    // Without a record yet, the start-up load's record replacement does this.
    initializing_ = false;
    if (save_->HasCurrent()) {
        Resort();
        Load();
    }
    initialized = true;
}

// Uses the look-ups without the Ready check, because the first call comes before initialized is
// set. A saved GUID that is not in the open lists is left out of activeItems, while the record
// keeps it.
void ItemCache::Load() {
    const SaveState::State& r = save_->Current();
    currentWeapon = r.currentSelectedWeapon.empty() ? nullptr : FindWeapon(r.currentSelectedWeapon);
    activeItems.clear();
    for (const std::string& guid : r.currentItems)
        if (ItemPtr item = Find(guid)) activeItems.push_back(std::move(item));
}

// ---------------------------------------------------------------- look-ups

ItemCache::ItemPtr ItemCache::Find(const std::string& guid) const {
    // Locked items are not searched, so a GUID that is still locked gives null.
    for (const auto* list : {&weaponList, &consumableList, &boosterList, &weaponUpgradeList})
        if (ItemPtr i = FindIn(*list, guid)) return i;
    return nullptr;
}

ItemCache::ItemPtr ItemCache::FindWeapon(const std::string& guid) const {
    return FindIn(weaponList, guid);
}

ItemCache::ItemPtr ItemCache::FindWeaponUpgrade(const std::string& guid) const {
    // An unknown upgrade gives the fallback item, which is itself null if it did not load.
    ItemPtr i = FindIn(weaponUpgradeList, guid);
    return i ? i : currencyItem;
}

// The ByGuid versions throw until the catalogue is ready; the plain Find versions above do not
// check.
ItemCache::ItemPtr ItemCache::GetItemByGuid(const std::string& guid) {
    return Ready().Find(guid);
}
ItemCache::ItemPtr ItemCache::GetWeaponByGuid(const std::string& guid) {
    return Ready().FindWeapon(guid);
}
ItemCache::ItemPtr ItemCache::GetWeaponUpgradeByGuid(const std::string& guid) {
    return Ready().FindWeaponUpgrade(guid);
}
ItemCache::ItemPtr ItemCache::GetFallbackItem() {
    return Ready().currencyItem;
}

// Compares the objects themselves, where Contains also accepts an equal GUID.
bool ItemCache::IsDuplicate(const ItemObject& item) {
    const ItemCache& c = Ready();
    return std::any_of(c.activeItems.begin(), c.activeItems.end(),
                       [&](const ItemPtr& i) { return i.get() == &item; });
}

// ---------------------------------------------------------------- skin and weapon queries

std::shared_ptr<const PlayerSkinObject> ItemCache::GetPlayerSkin() const {
    return skinSource ? skinSource() : nullptr;
}

// Compares the reference's address with the GUIDs in the weapon list, so the quick path works only
// where the two strings are equal. A weapon loaded directly is returned without joining the list.
ItemCache::ItemPtr ItemCache::GetDefaultWeapon() const {
    auto skin = GetPlayerSkin();
    if (!skin || skin->defaultWeapon.Empty()) return nullptr;
    // The skin's weapons are catalogue items; one left out of the catalogue is loaded directly.
    if (ItemPtr i = FindIn(weaponList, skin->defaultWeapon.address)) return i;
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) return nullptr;
    auto r = assets->Database().Load<ItemObject>(skin->defaultWeapon.address);
    return r ? r.value : nullptr;
}

ItemCache::ItemPtr ItemCache::GetSignatureRangedWeapon() const {
    auto skin = GetPlayerSkin();
    if (!skin || skin->signatureRangedWeapon.Empty()) return nullptr;
    if (ItemPtr i = FindIn(weaponList, skin->signatureRangedWeapon.address)) return i;
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) return nullptr;
    auto r = assets->Database().Load<ItemObject>(skin->signatureRangedWeapon.address);
    return r ? r.value : nullptr;
}

// No stored weapon means that the skin's default one is in use, not that the ninja is unarmed.
ItemCache::ItemPtr ItemCache::WeaponInUse() const {
    if (currentWeapon) return currentWeapon;
    return GetDefaultWeapon();
}

std::shared_ptr<const Weapon> ItemCache::WeaponOf(const ItemObject& item) const {
    return weaponSource ? weaponSource(item.linkedReference.address) : nullptr;
}

bool ItemCache::HasWeaponAnUpgrade() const {
    // At sub-level 0 no upgrade is reported, whatever the weapon; NewFilteredItem then turns to
    // the signature weapon for box 2.
    if (save_->Current().currentSubLevel == 0 || !initialized) return false;
    ItemPtr inUse = WeaponInUse();
    if (!inUse) return false;
    auto weapon = WeaponOf(*inUse);
    return weapon && !weapon->upgradeReference.Empty();
}

ItemCache::ItemPtr ItemCache::GetCurrentWeaponUpgrade() const {
    // Asked after HasWeaponAnUpgrade; without a stored weapon the default one is meant.
    ItemPtr inUse = WeaponInUse();
    auto weapon = inUse ? WeaponOf(*inUse) : nullptr;
    // Always goes through the fallback, so a weapon without a known upgrade yields the currency
    // item.
    return FindWeaponUpgrade(weapon ? weapon->upgradeReference.address : std::string());
}

// Returns the open items only: locked ones and weapon upgrades are left out.
std::vector<ItemCache::ItemPtr> ItemCache::GetAllItems() const {
    std::vector<ItemPtr> out;
    for (const auto* list : {&weaponList, &consumableList, &boosterList})
        out.insert(out.end(), list->begin(), list->end());
    return out;
}

// The stored GUID is compared with the skin's weapon address, so this too relies on the two being
// the same string.
bool ItemCache::UsesDefaultWeapon() const {
    const std::string& selected = save_->Current().currentSelectedWeapon;
    return selected.empty() || selected == DefaultWeapon();
}

// ---------------------------------------------------------------- draws

bool ItemCache::Eligible(const ItemPtr& item) const {
    // Tested first because Contains reads the item's GUID.
    if (!item) return false;
    const SaveState::State& r = save_->Current();
    if (!item->CheckItemRule(r.currentSubLevel, r.playerHealth, r.playerArmor)) return false;
    // Upgrades and boosters cannot be drawn again while the run holds them; consumables are not
    // held back by this test.
    const bool lasting =
        item->type == ItemObject::Type::WeaponUpgrade || item->type == ItemObject::Type::Booster;
    if (lasting && Contains(activeItems, item)) return false;
    // NewFilteredItem records each result here, so boxes filled one after another do not draw the
    // same item, and a reroll does not bring back what was just shown.
    if (Contains(duplicateCache, item)) return false;
    // The stored weapon is never drawn; without one, this last test lets the item through.
    return !currentWeapon || currentWeapon->GUID != item->GUID;
}

ItemCache::ItemPtr ItemCache::DrawFrom(const std::vector<ItemPtr>& pool) {
    // A fresh generator per draw; each eligible item gets a random 31-bit key and the lowest
    // key wins (a stable sort keeps pool order on equal keys): uniform among the eligible.
    Random rng(seeds_.NextU64());
    ItemPtr best;
    std::uint32_t bestKey = 0;
    for (const ItemPtr& item : pool) {
        if (!Eligible(item)) continue;
        const auto key = static_cast<std::uint32_t>(rng.NextU64() >> 33);
        // The test for `best` lets the first eligible item in, since no unsigned key is below the
        // initial 0. With keys 700, 300 and 300 the second item wins, because an equal key does
        // not replace it.
        if (!best || key < bestKey) {
            best = item;
            bestKey = key;
        }
    }
    // An empty pool, or one with nothing eligible, gives the fallback item; that path goes through
    // Ready and throws before start-up is done.
    return best ? best : GetFallbackItem();
}

// Each box either gets a fixed item (`direct`), which skips the Eligible test, or fills a pool
// that DrawFrom picks from. `box` is the box number from 0 to 2; any other number leaves the pool
// empty and so gives the fallback item.
ItemCache::ItemPtr ItemCache::NewFilteredItem(int box, bool isStartOffer, bool isReroll) {
    std::vector<ItemPtr> pool;
    ItemPtr direct;
    bool isDirect = false;
    // The free weapons of the worn skin are never sold, flagged in their definition or not:
    // otherwise a paid box can show the very weapon the free box gives.
    const ItemPtr skinDefault = GetDefaultWeapon(), skinSignature = GetSignatureRangedWeapon();
    auto isFreeWeapon = [&](const ItemPtr& i) {
        // Compares GUIDs as well as pointers, because a skin's weapon may have been loaded apart
        // from the catalogue.
        auto same = [&](const ItemPtr& w) { return w && (w == i || w->GUID == i->GUID); };
        return i->isDefaultOrSignatureWeapon || same(skinDefault) || same(skinSignature);
    };
    auto weaponsWithoutFlag = [&] {
        for (const ItemPtr& w : weaponList)
            if (!isFreeWeapon(w)) pool.push_back(w);
    };
    auto consumablesAndBoosters = [&] {
        pool.insert(pool.end(), consumableList.begin(), consumableList.end());
        pool.insert(pool.end(), boosterList.begin(), boosterList.end());
    };
    if (isStartOffer) {
        if (box == 0) {
            weaponsWithoutFlag();
        } else if (box == 1) {
            const ItemPtr& s = skinSignature;
            if (!isReroll) {
                // Without a signature weapon nothing is fixed and the pool stays empty, so the box
                // shows the fallback item.
                isDirect = s != nullptr;
                direct = s;
            } else {
                if (s) pool.push_back(s);
                pool.insert(pool.end(), weaponList.begin(), weaponList.end());
                std::erase_if(pool, isFreeWeapon);
            }
        } else if (box == 2) {
            // Box 2 of a start offer is the skin's default weapon, on a reroll as well.
            direct = skinDefault;
            isDirect = direct != nullptr;
        }
    } else if (box == 0 || box == 1 || (box == 2 && isWeaponUpgraded)) {
        // After the start offer, boxes 0 and 1 draw from consumables and boosters; box 2 joins
        // them once the weapon is upgraded.
        consumablesAndBoosters();
    } else if (box == 2) {
        // Before that, box 2 offers the upgrade of the weapon in use, or the signature weapon when
        // there is none. A reroll puts that item into a pool with the other weapons instead of
        // fixing it.
        ItemPtr x = HasWeaponAnUpgrade() ? GetCurrentWeaponUpgrade() : skinSignature;
        if (!isReroll) {
            isDirect = x != nullptr;
            direct = x;
        } else {
            weaponsWithoutFlag();
            if (x) pool.push_back(x);
        }
    }
    ItemPtr result = isDirect ? direct : DrawFrom(pool);
    // Fixed items are recorded too, so a later draw does not repeat them. A null result does no
    // harm here, as Contains skips null entries.
    duplicateCache.push_back(result);
    return result;
}

// Works on a copy, so the locked list keeps its order. With prices 300, 100 and 200 and an amount
// of 2 it returns the items for 100 and 200; an amount above the list's size returns the whole
// list, and a negative one returns nothing.
std::vector<ItemCache::ItemPtr> ItemCache::GetUnlockableItems(int amount) const {
    std::vector<ItemPtr> sorted = lockedItemsList;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ItemPtr& a, const ItemPtr& b) { return a->unlockPrice < b->unlockPrice; });
    sorted.resize(static_cast<std::size_t>(std::clamp(amount, 0, static_cast<int>(sorted.size()))));
    return sorted;
}

// ---------------------------------------------------------------- coins and run items

void ItemCache::UnlockItem(const ItemPtr& item, bool paidByOffer) {
    // Throws before the record is touched, so a call made too early changes nothing.
    ItemCache& c = Ready();
    if (!item) return;
    SaveState::State& r = save_->Current();
    if (item->type != ItemObject::Type::Consumable) r.forceItems.push_back(item->GUID);
    // Pending coins have to be in the balance before the price comes off. The balance is not
    // checked here: ItemBox::Acquire does that before it starts the take.
    CommitPendingCoins(*save_);
    if (!paidByOffer) r.currency -= item->unlockPrice;
    r.unlockedItems.push_back(item->GUID);
    save_->Save(false, false);
    // Moves the item to its open list at once, so draws can find it without a Resort. Upgrades
    // need no move, because they are never held in the locked list.
    switch (item->type) {
        case ItemObject::Type::Booster:
            c.boosterList.push_back(item);
            break;
        case ItemObject::Type::Consumable:
            c.consumableList.push_back(item);
            break;
        case ItemObject::Type::Weapon:
            c.weaponList.push_back(item);
            break;
        case ItemObject::Type::WeaponUpgrade:
            break;
    }
    // Erases by pointer, so `item` has to be the catalogue's own object, as GetUnlockableItems
    // returns it.
    std::erase(c.lockedItemsList, item);
    RefreshCurrency(world_);
    AdEventLogger::Log("item_unlocked", EventParameters{{"item", DisplayName(*item)}});
}

void ItemCache::PayItemCost(const ItemObject& item) {
    // Called only for its check: it throws before any coin moves. As with an unlock, the caller
    // must have compared the price with the balance.
    Ready();
    SaveState& save = *save_;
    CommitPendingCoins(save);
    save.Current().currency -= item.cost;
    save.Save(false, false);
    RefreshCurrency(world_);
}

void ItemCache::AddActiveItem(const ItemPtr& item) {
    // Returns quietly before start-up is done, where the paying methods throw.
    if (!initialized || !item) return;
    if (item->type == ItemObject::Type::Weapon || item->type == ItemObject::Type::WeaponUpgrade)
        save_->Current().showWeapons = false;
    activeItems.push_back(item);
    // The list serves this session and the record's GUID lets Load rebuild it, so both have to be
    // updated together.
    save_->AddItem(item->GUID);
}

void ItemCache::ReacquireActiveItemsNow(World& world) {
    if (!initialized) return;
    // A copy: an effect may change the run's items while they are applied.
    const std::vector<ItemPtr> items = activeItems;
    for (const ItemPtr& item : items)
        if (item->type != ItemObject::Type::Consumable) item->Acquire(world);
}

// Stores the choice in the catalogue and the record, but does not touch the ninja; EquipWeapon
// adds that step. A null item clears the choice, and WeaponInUse then answers the default weapon.
void ItemCache::SetWeapon(const ItemPtr& item) {
    if (!initialized) return;
    currentWeapon = item;
    save_->Current().currentSelectedWeapon = item ? item->GUID : std::string();
}

// The chosen weapon is kept; ResetWeapon clears that separately.
void ItemCache::ResetGameplay() {
    duplicateCache.clear();
    activeItems.clear();
}

// ---------------------------------------------------------------- IRunItems

void ItemCache::ResetWeapon() {
    if (!initialized) return;
    currentWeapon.reset();
    save_->Current().currentSelectedWeapon.clear();
}

// False for a GUID that is unknown or still locked, and before start-up is done; nothing is
// changed then.
bool ItemCache::EquipWeapon(const std::string& guid) {
    ItemPtr item = initialized ? FindWeapon(guid) : nullptr;
    if (!item) return false;
    SetWeapon(item);
    if (world_) PlayerController::ResyncWeapon(*world_, item);
    return true;
}

// Loads the weapon into the ninja's combat component and leaves currentWeapon and the record alone
// at this point.
void ItemCache::EquipDefaultWeapon() {
    if (ItemPtr item = GetDefaultWeapon())
        if (PlayerCombat* c = NinjaCombat(world_)) c->LoadWeapon(item);
}

std::string ItemCache::DefaultWeapon() const {
    auto skin = GetPlayerSkin();
    return skin ? skin->defaultWeapon.address : std::string();
}

// Runs the other way from EquipWeapon: what the ninja holds becomes the stored choice. With no
// ninja or no weapon item the old choice stays.
void ItemCache::SetWeaponFromPlayer() {
    if (PlayerCombat* c = NinjaCombat(world_); c && c->WeaponItem()) SetWeapon(c->WeaponItem());
}

void ItemCache::ClearPlayerWeaponUpgrades() {
    if (PlayerCombat* c = NinjaCombat(world_)) c->ClearUpgradeFlags();
}

bool ItemCache::WeaponLoaded() const {
    PlayerCombat* c = NinjaCombat(world_);
    // Without a ninja there is nothing to load, so the answer is true and a caller waiting on it
    // is not held up.
    return !c || c->WeaponLoaded();
}

}  // namespace vantora::game
