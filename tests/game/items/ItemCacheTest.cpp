// The item catalogue: sorting, look-ups, the box draws, unlockable items and the coin arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/app/Files.h"
#include "tests/game/items/ItemsFixture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::game::testing;

namespace {

class Catalogue : public ItemsTest {
  protected:
    // Draws one whole offer, as the offer screen does.
    std::vector<ItemPtr> Offer(bool start, bool reroll = false) {
        cache->ClearDuplicateCache();
        std::vector<ItemPtr> out;
        for (int n = 0; n < 3; ++n) out.push_back(cache->NewFilteredItem(n, start, reroll));
        return out;
    }
    static bool In(const ItemPtr& i, std::initializer_list<ItemPtr> set) {
        return std::find(set.begin(), set.end(), i) != set.end();
    }
};

TEST_F(Catalogue, SortsByTypeAndPriceAndFindsOnlyAvailableItems) {
    EXPECT_EQ(cache->weaponList, (std::vector<ItemPtr>{katana, bow, pistol, rifle, axe}));
    EXPECT_EQ(cache->boosterList, (std::vector<ItemPtr>{speed}));
    EXPECT_EQ(cache->lockedItemsList, (std::vector<ItemPtr>{lance, jammer, life}));
    EXPECT_EQ(cache->LockedItemAmount(), 3);
    EXPECT_EQ(cache->GetItemByGuid("medkit"), medkit);
    EXPECT_EQ(cache->GetItemByGuid("bow-up"), bowUpgrade) << "weapon upgrades are found last";
    EXPECT_EQ(cache->GetItemByGuid("lance"), nullptr) << "locked items are never found";
    EXPECT_EQ(cache->GetWeaponByGuid("medkit"), nullptr);
    EXPECT_EQ(cache->GetWeaponUpgradeByGuid("nothing"), fallback);
    EXPECT_EQ(cache->GetAllItems(),
              (std::vector<ItemPtr>{katana, bow, pistol, rifle, axe, medkit, armor, speed}));

    // An unlocked GUID in the record makes a priced item available at the next start; a weapon
    // left out of the catalogue is skipped altogether.
    Record().Current().unlockedItems = {"lance"};
    axe->notAcquirable = true;
    Build();
    EXPECT_EQ(cache->weaponList, (std::vector<ItemPtr>{katana, bow, pistol, rifle, lance}));
    EXPECT_EQ(cache->lockedItemsList, (std::vector<ItemPtr>{jammer, life}));
}

TEST_F(Catalogue, LoadRestoresTheRunFromTheRecord) {
    SaveState::State& r = Record().Current();
    r.currentSelectedWeapon = "rifle";
    r.currentItems = {"speed", "gone-from-the-game", "bow-up", "medkit"};
    Build();
    EXPECT_EQ(cache->currentWeapon, rifle);
    EXPECT_EQ(cache->activeItems, (std::vector<ItemPtr>{speed, bowUpgrade, medkit}));
    EXPECT_TRUE(cache->IsDuplicate(*speed));
    r.currentSelectedWeapon = "lance";  // locked: not a weapon the catalogue knows
    Build();
    EXPECT_EQ(cache->currentWeapon, nullptr);
}

TEST_F(Catalogue, BeforeLoadingLookUpsAndPaymentsFailAndRunChangesAreIgnored) {
    Build(false);
    EXPECT_FALSE(ItemCache::Initialized(*game));
    try {
        cache->GetFallbackItem();
        FAIL() << "no failure";
    } catch (const ItemCacheNotInitialized& e) {
        EXPECT_STREQ(e.what(), "Item Cache not initialized");
    }
    EXPECT_THROW(cache->GetItemByGuid("pistol"), ItemCacheNotInitialized);
    EXPECT_THROW(cache->GetWeaponByGuid("pistol"), ItemCacheNotInitialized);
    EXPECT_THROW(cache->GetWeaponUpgradeByGuid("bow-up"), ItemCacheNotInitialized);
    EXPECT_THROW(cache->IsDuplicate(*pistol), ItemCacheNotInitialized);
    EXPECT_THROW(cache->UnlockItem(jammer), ItemCacheNotInitialized);
    EXPECT_THROW(cache->PayItemCost(*pistol), ItemCacheNotInitialized);
    // A pool draw with nothing eligible ends in the fallback item, which fails the same way.
    EXPECT_THROW(cache->NewFilteredItem(7, true, false), ItemCacheNotInitialized);
    Record().Current().currency = 100;
    cache->AddActiveItem(speed);
    cache->SetWeapon(pistol);
    cache->ResetWeapon();
    cache->ReacquireActiveItemsNow(*game);
    EXPECT_TRUE(cache->activeItems.empty());
    EXPECT_EQ(cache->currentWeapon, nullptr);
    EXPECT_TRUE(Record().Current().currentSelectedWeapon.empty());
    EXPECT_TRUE(Record().Cache().temporaryItems.empty());
    EXPECT_EQ(Record().Current().currency, 100);
}

TEST_F(Catalogue, StartOfferBoxes) {
    for (int round = 0; round < 20; ++round) {
        const auto o = Offer(true);
        EXPECT_TRUE(In(o[0], {pistol, rifle, axe})) << "box 0: a weapon without the default/signature flag";
        EXPECT_EQ(o[1], bow) << "box 1: the skin's signature weapon";
        EXPECT_EQ(o[2], katana) << "box 2: the skin's default weapon";
        // A reroll: box 1 draws among the unflagged weapons, box 2 stays the default one even
        // when it is the selected weapon.
        cache->SetWeapon(katana);
        const auto r = Offer(true, true);
        EXPECT_TRUE(In(r[0], {pistol, rifle, axe}));
        EXPECT_TRUE(In(r[1], {pistol, rifle, axe}));
        EXPECT_NE(r[0], r[1]) << "no repeats within an offer";
        EXPECT_EQ(r[2], katana);
        cache->SetWeapon(nullptr);
    }
    // A skin without a signature weapon: box 1 holds the fallback item, a random weapon after a reroll.
    skin->signatureRangedWeapon.address.clear();
    EXPECT_EQ(Offer(true)[1], fallback);
    EXPECT_TRUE(In(Offer(true, true)[1], {pistol, rifle, axe}));
    // The selected weapon is never drawn from a pool.
    cache->SetWeapon(pistol);
    for (int round = 0; round < 20; ++round) EXPECT_NE(Offer(true)[0], pistol);
    // Box numbers outside 0..2 draw from an empty pool.
    EXPECT_EQ(cache->NewFilteredItem(3, true, false), fallback);
}

TEST_F(Catalogue, TheWornSkinsFreeWeaponsAreNeverSoldEvenWhenNotFlagged) {
    // A skin whose default and signature weapons lack the flag in their definitions: the paid
    // box and the rerolls must still never show them, or the player pays for the free box.
    skin->defaultWeapon.address = "pistol";
    skin->signatureRangedWeapon.address = "rifle";
    for (int round = 0; round < 200; ++round) {
        const auto o = Offer(true);
        EXPECT_TRUE(In(o[0], {axe})) << "box 0 sells neither the default nor the signature weapon";
        EXPECT_EQ(o[1], rifle);
        EXPECT_EQ(o[2], pistol);
        const auto r = Offer(true, true);
        EXPECT_FALSE(In(r[0], {pistol, rifle, katana, bow}));
        EXPECT_FALSE(In(r[1], {pistol, rifle, katana, bow}));
    }
}

TEST_F(Catalogue, SubLevelOfferBoxesAndTheRules) {
    SaveState::State& r = Record().Current();
    r.currentSubLevel = 2;
    medkit->rule = ItemObject::Rule::playerHasDamage;
    armor->rule = ItemObject::Rule::playerHasEnoughArmorSpace;
    struct Case {
        int health, armor;
        std::set<std::string> drawable;  // for boxes 0 and 1
    } cases[] = {
        {100, 0, {"armor", "speed"}},  // no damage: no medkit
        {60, 74, {"medkit", "armor", "speed"}},
        {60, 75, {"medkit", "speed"}},         // no room for armour
        {100, 80, {"speed", "FallBackItem"}},  // one item for two boxes: the second gets the fallback
    };
    for (const Case& c : cases) {
        r.playerHealth = c.health;
        r.playerArmor = c.armor;
        std::set<std::string> seen;
        for (int round = 0; round < 40; ++round) {
            const auto o = Offer(false);
            EXPECT_NE(o[0], o[1]);
            seen.insert(o[0]->GUID);
            seen.insert(o[1]->GUID);
        }
        EXPECT_EQ(seen, c.drawable) << c.health << "/" << c.armor;
    }
    r.playerHealth = 100;
    r.playerArmor = 0;

    // Box 2 before an upgrade: the selected weapon's upgrade; for a weapon without one, the
    // signature weapon; on a reroll, a random unflagged weapon or that item.
    cache->SetWeapon(bow);
    EXPECT_TRUE(cache->HasWeaponAnUpgrade());
    EXPECT_EQ(Offer(false)[2], bowUpgrade);
    std::set<std::string> rerolled;
    for (int round = 0; round < 60; ++round) rerolled.insert(Offer(false, true)[2]->GUID);
    EXPECT_EQ(rerolled, (std::set<std::string>{"pistol", "rifle", "axe", "bow-up"}));
    cache->SetWeapon(pistol);
    EXPECT_FALSE(cache->HasWeaponAnUpgrade());
    EXPECT_EQ(Offer(false)[2], bow);
    // After an upgrade this run, box 2 draws from consumables and boosters like the others.
    cache->isWeaponUpgraded = true;
    for (int round = 0; round < 20; ++round) EXPECT_TRUE(In(Offer(false)[2], {armor, speed, fallback}));
    cache->isWeaponUpgraded = false;
    // At a contract's first sub-level nothing has an upgrade.
    cache->SetWeapon(bow);
    r.currentSubLevel = 0;
    EXPECT_FALSE(cache->HasWeaponAnUpgrade());
}

TEST_F(Catalogue, LastingItemsAreNotOfferedAgainInTheRunButConsumablesAre) {
    Record().Current().currentSubLevel = 1;
    cache->AddActiveItem(speed);
    cache->AddActiveItem(armor);
    EXPECT_EQ(Record().Cache().temporaryItems, (std::vector<std::string>{"speed", "armor"}));
    std::set<std::string> seen;
    for (int round = 0; round < 40; ++round) {
        const auto o = Offer(false);
        seen.insert(o[0]->GUID);
        seen.insert(o[1]->GUID);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"medkit", "armor"})) << "the booster taken earlier never returns";
    // The run ends: everything may be offered again.
    Record().ClearItems();
    EXPECT_TRUE(cache->activeItems.empty());
    seen.clear();
    for (int round = 0; round < 40; ++round) seen.insert(Offer(false)[0]->GUID);
    EXPECT_EQ(seen, (std::set<std::string>{"medkit", "armor", "speed"}));
}

TEST_F(Catalogue, DrawsAreUniformAndReproducibleFromTheSeed) {
    std::map<std::string, int> counts;
    std::vector<std::string> first;
    for (int i = 0; i < 3000; ++i) {
        const std::string g = Offer(true)[0]->GUID;
        ++counts[g];
        if (i < 50) first.push_back(g);
    }
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [guid, n] : counts) EXPECT_NEAR(n, 1000, 120) << guid;
    cache->SetSeed(7);
    std::vector<std::string> again;
    for (int i = 0; i < 50; ++i) again.push_back(Offer(true)[0]->GUID);
    EXPECT_EQ(again, first);
}

TEST_F(Catalogue, UnlockableItemsCheapestFirst) {
    EXPECT_EQ(cache->GetUnlockableItems(2), (std::vector<ItemPtr>{lance, jammer}));
    EXPECT_EQ(cache->GetUnlockableItems(5), (std::vector<ItemPtr>{lance, jammer, life}))
        << "equal prices keep load order";
    EXPECT_TRUE(cache->GetUnlockableItems(0).empty());
}

TEST_F(Catalogue, UnlockAndPayFoldPendingCoinsFirstAndSave) {
    SaveState::State& r = Record().Current();
    r.currency = 40;
    r.cache.temporaryCurrency = 30;
    jammer->unlockPrice = 50;
    cache->UnlockItem(jammer);
    EXPECT_EQ(r.currency, 20);
    EXPECT_EQ(r.cache.temporaryCurrency, 0);
    EXPECT_EQ(r.unlockedItems, (std::vector<std::string>{"jammer"}));
    EXPECT_EQ(r.forceItems, (std::vector<std::string>{"jammer"}));
    EXPECT_EQ(cache->boosterList, (std::vector<ItemPtr>{speed, jammer}));
    EXPECT_EQ(cache->LockedItemAmount(), 2);
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_TRUE(Files::Exists(SaveState::Path()));

    // No balance check: the caller compares first.
    cache->UnlockItem(lance);
    EXPECT_EQ(r.currency, -180);
    EXPECT_EQ(cache->weaponList.back(), lance);
    // An unlock a rewarded offer paid for costs no coins (it still commits the pending ones).
    r.cache.temporaryCurrency = 5;
    cache->UnlockItem(life, true);
    EXPECT_EQ(r.currency, -175);
    EXPECT_EQ(cache->boosterList.back(), life);
    EXPECT_EQ(cache->LockedItemAmount(), 0);

    r.currency = 10;
    r.cache.temporaryCurrency = 25;
    std::filesystem::remove(SaveState::Path());
    cache->PayItemCost(*fallback);  // cost 0: still commits and saves
    EXPECT_EQ(r.currency, 35);
    EXPECT_EQ(r.cache.temporaryCurrency, 0);
    EXPECT_TRUE(Files::Exists(SaveState::Path()));
    cache->PayItemCost(*medkit);
    EXPECT_EQ(r.currency, -25);
    EXPECT_EQ(host.refreshes, 5);
}

TEST_F(Catalogue, WeaponChoiceLivesInTheRecord) {
    cache->SetWeapon(rifle);
    EXPECT_EQ(Record().Current().currentSelectedWeapon, "rifle");
    EXPECT_FALSE(cache->UsesDefaultWeapon());
    EXPECT_TRUE(cache->EquipWeapon("axe")) << "known weapons are equipped (no ninja: only stored)";
    EXPECT_EQ(cache->currentWeapon, axe);
    EXPECT_FALSE(cache->EquipWeapon("lance"));
    cache->ResetWeapon();
    EXPECT_EQ(cache->currentWeapon, nullptr);
    EXPECT_TRUE(cache->UsesDefaultWeapon());
    cache->SetWeapon(katana);
    EXPECT_TRUE(cache->UsesDefaultWeapon());
    EXPECT_EQ(cache->DefaultWeapon(), "katana");
}

}  // namespace
