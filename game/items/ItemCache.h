#pragma once
// One game's item catalogue: every item definition sorted into available and locked lists by
// type, look-ups by GUID, the draw of the item for one offer box, the unlockable items, the two
// coin transactions of the item economy and the run's lasting items. It also answers what the
// level controller asks about the run's weapon (IRunItems).
// Owned by the game's context (GameContext::itemCache, shared with runItems) of the world the
// start scene makes it in (Init, once per game start), so it outlives every level loaded into
// that world; components reach it through Of(world). It keeps the game's save state it was made
// with, and what it does to the ninja and the level it does in its own world.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "game/content/ItemObject.h"
#include "game/content/PlayerSkinObject.h"
#include "game/content/Weapon.h"
#include "game/core/IRunItems.h"

namespace vantora {
class World;
}

namespace vantora::game {

class SaveState;

// Raised by the catalogue's look-ups and coin transactions before it has loaded.
class ItemCacheNotInitialized : public std::logic_error {
  public:
    ItemCacheNotInitialized() : std::logic_error("Item Cache not initialized") {}
};

class ItemCache : public IRunItems {
  public:
    using ItemPtr = std::shared_ptr<const ItemObject>;
    using SkinSource = std::function<std::shared_ptr<const PlayerSkinObject>()>;
    using WeaponSource = std::function<std::shared_ptr<const Weapon>(const std::string& address)>;

    // Asset addresses and labels the catalogue loads.
    static constexpr const char* CurrencyStashRef = "FallBackItem";
    static constexpr const char* WeaponLabel = "Item_Weapon";
    static constexpr const char* ConsumableLabel = "Item_Consumable";
    static constexpr const char* WeaponUpgradeLabel = "Item_WeaponUpgrade";
    static constexpr const char* BoosterLabel = "Item_Booster";

    // A catalogue of the game whose record is `save`.
    explicit ItemCache(std::shared_ptr<SaveState> save);
    ~ItemCache() override;
    ItemCache(const ItemCache&) = delete;
    ItemCache& operator=(const ItemCache&) = delete;

    // Creates the catalogue of `world`'s game (replacing an earlier one) and starts loading every
    // item definition through the asset system.
    static ItemCache& Init(World& world);
    // Makes `cache` the catalogue of `world`'s game (tests build one by hand); returns it.
    static ItemCache& Install(World& world, std::unique_ptr<ItemCache> cache);
    // The catalogue of `world`'s game, or null before Init.
    static ItemCache* Of(World& world);
    // `world` has a catalogue with all definitions loaded and the record's run items restored.
    static bool Initialized(World& world);
    // The catalogue of `world`, loaded; throws ItemCacheNotInitialized otherwise.
    static ItemCache& Ready(World& world);
    int LockedItemAmount() const;

    // Set once a weapon-upgrade effect has been applied in this run.
    bool isWeaponUpgraded = false;

    // --- loading (the sorters are public so content can be fed in by hand) ---
    // Starts the five loads through AssetSystem::Instance(); completes on later frames.
    void Initialize();
    void SortWeapon(ItemPtr item);
    void SortConsumable(ItemPtr item);
    void SortBooster(ItemPtr item);
    void SortWeaponUpgrade(ItemPtr item);
    // The last steps of Initialize: keeps the fallback item, restores the run (Load), marks ready.
    void FinishInitialize(ItemPtr fallback);
    // Restores the selected weapon and the run's items from the save record.
    void Load();
    // Sorts every priced item again into its open list or the locked list by the current
    // record's unlocks (load order kept). Runs whenever another record becomes current.
    void Resort();

    // --- look-ups (instance) ---
    ItemPtr Find(const std::string& guid) const;
    ItemPtr FindWeapon(const std::string& guid) const;
    // The upgrade with that GUID, else the fallback item.
    ItemPtr FindWeaponUpgrade(const std::string& guid) const;

    // --- look-ups (throw ItemCacheNotInitialized before loading) ---
    ItemPtr GetItemByGuid(const std::string& guid);
    ItemPtr GetWeaponByGuid(const std::string& guid);
    ItemPtr GetWeaponUpgradeByGuid(const std::string& guid);
    ItemPtr GetFallbackItem();
    bool IsDuplicate(const ItemObject& item);

    // --- skin and weapon queries ---
    // The worn skin: the record's selected skin, else the live ninja's.
    std::shared_ptr<const PlayerSkinObject> GetPlayerSkin() const;
    ItemPtr GetDefaultWeapon() const;
    ItemPtr GetSignatureRangedWeapon() const;
    // Whether the weapon in use has an upgrade item (false at a contract's first sub-level).
    bool HasWeaponAnUpgrade() const;
    // The upgrade item of the selected weapon; the fallback item when it has none.
    ItemPtr GetCurrentWeaponUpgrade() const;
    // Available weapons, then consumables, then boosters.
    std::vector<ItemPtr> GetAllItems() const;
    // The selected weapon is the skin's default one (or none is selected).
    bool UsesDefaultWeapon() const;

    // --- draws ---
    // The item for box `box` of an offer; appended to the duplicate cache.
    ItemPtr NewFilteredItem(int box, bool isStartOffer, bool isReroll);
    // The cheapest locked items, at most `amount`, cheapest first (equal prices keep load order).
    std::vector<ItemPtr> GetUnlockableItems(int amount) const;
    // Seeds the source of the draws' generators (each draw makes a fresh one from it).
    void SetSeed(std::uint64_t seed) { seeds_.Seed(seed); }

    // --- coins and run items (the first two throw ItemCacheNotInitialized before loading) ---
    // Unlocks `item` for its unlock price (no balance check) and saves; an unlock the player
    // earned through a rewarded offer (`paidByOffer`) costs no coins.
    void UnlockItem(const ItemPtr& item, bool paidByOffer = false);
    // Charges the item's cost (no balance check) and saves.
    void PayItemCost(const ItemObject& item);
    void AddActiveItem(const ItemPtr& item);
    void SetWeapon(const ItemPtr& item);
    // Applies the run's active items but the consumables again, in `world`.
    void ReacquireActiveItemsNow(World& world);
    void ResetGameplay();

    // --- IRunItems ---
    void ResetWeapon() override;
    void ClearWeaponUpgraded() override { isWeaponUpgraded = false; }
    void ClearDuplicateCache() override { duplicateCache.clear(); }
    bool EquipWeapon(const std::string& guid) override;
    void EquipDefaultWeapon() override;
    std::string DefaultWeapon() const override;
    void SetWeaponFromPlayer() override;
    void ClearPlayerWeaponUpgrades() override;
    bool WeaponLoaded() const override;
    void ReacquireActiveItems(World& world) override { ReacquireActiveItemsNow(world); }

    // Where skins and weapon definitions come from (the asset system unless replaced).
    SkinSource skinSource;
    WeaponSource weaponSource;

    // The lists, in load order.
    ItemPtr currencyItem;
    std::vector<ItemPtr> weaponList, consumableList, weaponUpgradeList, boosterList, lockedItemsList;
    std::vector<ItemPtr> activeItems;     // taken in this run, lasting for the run
    ItemPtr currentWeapon;                // null: the skin's default weapon
    std::vector<ItemPtr> duplicateCache;  // drawn for the boxes of the current offer
    bool initialized = false;

  private:
    // This catalogue, loaded; throws ItemCacheNotInitialized otherwise.
    ItemCache& Ready();

    std::shared_ptr<SaveState> save_;  // the game's record: unlocks, coins, the run's items
    World* world_ = nullptr;           // the world whose context holds it (set by Install)
    EventToken clearedToken_ = 0, replacedToken_ = 0;
    // Held only by this object; its loads keep a weak copy and are dropped once it goes.
    std::shared_ptr<const char> alive_ = std::make_shared<const char>();
    // The draw of step 2: uniform among the eligible pool items, else the fallback item.
    ItemPtr DrawFrom(const std::vector<ItemPtr>& pool);
    bool Eligible(const ItemPtr& item) const;
    // The weapon item in use: the selected one, else the skin's default.
    ItemPtr WeaponInUse() const;
    std::shared_ptr<const Weapon> WeaponOf(const ItemObject& item) const;
    void SortByPrice(std::vector<ItemPtr> ItemCache::*into, ItemPtr item, bool skipNotAcquirable);

    // Every priced item in load order with the open list it belongs to once unlocked.
    std::vector<std::pair<std::vector<ItemPtr> ItemCache::*, ItemPtr>> priced_;
    Random seeds_;
    bool initializing_ = false;  // Initialize's loads are under way
    int pendingLoads_ = 0;
    ItemPtr loadedFallback_;
};

}  // namespace vantora::game
