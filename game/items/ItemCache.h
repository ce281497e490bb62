#pragma once
// The process-wide item catalogue: every item definition sorted into available and locked lists
// by type, look-ups by GUID, the draw of the item for one offer box, the unlockable items, the
// two coin transactions of the item economy and the run's lasting items. It also answers what
// the level controller asks about the run's weapon (IRunItems).
// Owned by the process, not by a world: the start scene makes it once per game start (Init) and
// it outlives every level; the worlds reach it through Instance() and the level controller
// through IRunItems. What it does to the ninja and the level it does in the running world.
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

namespace vantora::game {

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

    ItemCache();
    ~ItemCache() override;
    ItemCache(const ItemCache&) = delete;
    ItemCache& operator=(const ItemCache&) = delete;

    // Creates the catalogue (replacing an earlier one), registers it for the level controller and
    // starts loading every item definition through the asset system.
    static void Init();
    // Drops the catalogue (tests; a fresh start).
    static void Shutdown();
    // The catalogue, or null before Init.
    static ItemCache* Instance() { return instance.get(); }
    // The catalogue shared, for a world to keep (GameContext runItems), or null before Init.
    static std::shared_ptr<ItemCache> Shared() { return instance; }
    // Makes `cache` the catalogue (tests build one by hand); returns it.
    static ItemCache& Install(std::unique_ptr<ItemCache> cache);
    // All definitions loaded and the record's run items restored.
    static bool Initialized() { return instance && instance->initialized; }
    static int LockedItemAmount();

    // Set once a weapon-upgrade effect has been applied in this run.
    static inline bool isWeaponUpgraded = false;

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

    // --- look-ups (process-wide; throw ItemCacheNotInitialized before loading) ---
    static ItemPtr GetItemByGuid(const std::string& guid);
    static ItemPtr GetWeaponByGuid(const std::string& guid);
    static ItemPtr GetWeaponUpgradeByGuid(const std::string& guid);
    static ItemPtr GetFallbackItem();
    static bool IsDuplicate(const ItemObject& item);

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

    // --- coins and run items (process-wide) ---
    // Unlocks `item` for its unlock price (no balance check) and saves; an unlock the player
    // earned through a rewarded offer (`paidByOffer`) costs no coins.
    static void UnlockItem(const ItemPtr& item, bool paidByOffer = false);
    // Charges the item's cost (no balance check) and saves.
    static void PayItemCost(const ItemObject& item);
    static void AddActiveItem(const ItemPtr& item);
    static void SetWeapon(const ItemPtr& item);
    // Applies the run's active items but the consumables again, in `world`.
    static void ReacquireActiveItemsNow(World& world);
    static void ResetGameplay();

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
    static inline std::shared_ptr<ItemCache> instance;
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
