// The shipped item content as the catalogue loads it at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/assets/AssetSystem.h"
#include "engine/scene/World.h"
#include "game/content/Item.h"
#include "tests/game/items/ItemsFixture.h"

using namespace vantora;
using namespace vantora::game;

namespace {

// Takes only the fresh game and its teardown from ItemsTest. The tests below leave the hand-built
// catalogue alone and load the real asset directory into a world of their own.
class ShippedItems : public vantora::game::testing::ItemsTest {};

TEST_F(ShippedItems, LoadByLabelAndEveryItemHasItsEffectAndEveryUpgradeItsWeapon) {
    World world;
    world.AddSystem<AssetSystem>(world, VANTORA_SOURCE_DIR "/assets");
    ItemCache::Init(world);
    EXPECT_FALSE(ItemCache::Initialized(world)) << "loads complete on later frames";
    // Init only starts the loading and each step lets it get further. The cap of ten frames makes
    // a load that never completes fail at the assertion below instead of hanging the test.
    for (int i = 0; i < 10 && !ItemCache::Initialized(world); ++i) world.Step(0.02f);
    ASSERT_TRUE(ItemCache::Initialized(world));
    SaveState::Of(world).Current();  // the start-up load's record: the catalogue sorts the unlocks by it
    ItemCache& c = *ItemCache::Of(world);
    ASSERT_TRUE(c.currencyItem);
    EXPECT_EQ(c.currencyItem->GUID, "FallBackItem");
    // Six weapons of the first contracts and three contract weapons free from the start; the
    // other six contract weapons wait in the locked list until they are unlocked.
    EXPECT_EQ(c.weaponList.size(), 9u);
    EXPECT_GE(c.consumableList.size(), 3u);
    EXPECT_FALSE(c.boosterList.empty());
    EXPECT_GE(c.lockedItemsList.size(), 6u);
    EXPECT_EQ(c.weaponUpgradeList.size(), 13u);

    // The upgrades, the locked items and the currency item are appended so that the loop below
    // checks them whatever GetAllItems includes.
    auto all = c.GetAllItems();
    all.insert(all.end(), c.weaponUpgradeList.begin(), c.weaponUpgradeList.end());
    all.insert(all.end(), c.lockedItemsList.begin(), c.lockedItemsList.end());
    all.push_back(c.currencyItem);
    for (const auto& i : all) {
        // linkedItem is the name by which an item finds its effect, so a name with no registered
        // effect would leave the item with nothing to do when taken.
        EXPECT_TRUE(ItemEffects::Has(i->linkedItem)) << i->GUID << ": " << i->linkedItem;
        EXPECT_EQ(i->GUID, i->Address()) << "the GUID is the item's address";
    }
    int upgradesFound = 0;
    for (const auto& w : c.weaponList) {
        ASSERT_TRUE(c.weaponSource);
        // Follows the item's link to its weapon definition. The result is asserted because the
        // next lines dereference it.
        auto weapon = c.weaponSource(w->linkedReference.address);
        ASSERT_TRUE(weapon) << w->GUID;
        if (weapon->upgradeReference.Empty()) continue;
        // The currency item is the catalogue's fallback, so an upgrade address that resolves to it
        // counts as not found.
        EXPECT_NE(c.FindWeaponUpgrade(weapon->upgradeReference.address), c.currencyItem) << w->GUID;
        ++upgradesFound;
    }
    // Of the nine weapons expected above, seven name an upgrade; the other two have an empty
    // reference and are skipped by the continue.
    EXPECT_EQ(upgradesFound, 7);
}

// The win screen offers the two cheapest locked items at every contract's end. A player who
// takes one at each of the nine contracts still has two to choose from at the last, and is never
// offered what is already theirs.
TEST_F(ShippedItems, TheUnlockOfferHasTwoChoicesAtEveryContractEndAndNeverAnOwnedItem) {
    World world;
    world.AddSystem<AssetSystem>(world, VANTORA_SOURCE_DIR "/assets");
    ItemCache::Init(world);
    for (int i = 0; i < 10 && !ItemCache::Initialized(world); ++i) world.Step(0.02f);
    ASSERT_TRUE(ItemCache::Initialized(world));
    ItemCache& c = *ItemCache::Of(world);
    SaveState::State& record = SaveState::Of(world).Current();
    record.currency = 100000;
    std::set<ItemObject::Type> kinds;
    for (int contract = 1; contract <= 9; ++contract) {
        SCOPED_TRACE("contract " + std::to_string(contract));
        // Asked for afresh each round, so that it reflects the unlocks made so far. By the ninth
        // contract eight items are gone and two must remain, so the content needs at least ten
        // unlockable items.
        const auto offer = c.GetUnlockableItems(2);
        ASSERT_EQ(offer.size(), 2u);
        for (const auto& item : offer) {
            ASSERT_TRUE(item);
            EXPECT_EQ(std::count(record.unlockedItems.begin(), record.unlockedItems.end(), item->GUID), 0)
                << item->GUID << " is owned";
            EXPECT_EQ(c.Find(item->GUID), nullptr) << item->GUID << " is already available";
            EXPECT_GT(item->unlockPrice, 0) << item->GUID;
        }
        EXPECT_LE(offer[0]->unlockPrice, offer[1]->unlockPrice) << "cheapest first";
        kinds.insert(offer[0]->type);
        // Takes the cheaper item each time, which walks the locked items in order of price. An
        // item left in the locked list after this would fail the ownership checks of the next
        // round.
        c.UnlockItem(offer[0]);
        EXPECT_EQ(c.Find(offer[0]->GUID), offer[0]) << "unlocked items are available from now on";
    }
    // Only the nine items taken are counted, not the second choices. The sets must match exactly,
    // so a missing kind fails and so does an additional one.
    EXPECT_EQ(kinds, (std::set<ItemObject::Type>{ItemObject::Type::Weapon, ItemObject::Type::Consumable,
                                                 ItemObject::Type::Booster}))
        << "the unlocks mix weapons, consumables and boosters";
}

// Needs no fixture: the effects are looked up by name alone, without a world or a loaded
// catalogue. EXPECT lets one run report each missing name.
TEST(ItemKinds, EveryKindOfTheTableIsRegistered) {
    for (const char* kind : {"SpeedItem",
                             "StealthItem",
                             "JammerItem",
                             "ExtraLifeItem",
                             "CurrencyItem",
                             "MedkitItem",
                             "BandageItem",
                             "StimPackItem",
                             "SurgeryKitItem",
                             "ArmorItem",
                             "GeneralWeaponItem",
                             "SilencedPistolUpgradeItem",
                             "ThrowingKnifeUpgradeItem",
                             "LaserPistolUpgradeItem",
                             "ThrowingStarUpgradeItem",
                             "CrossbowUpgradeItem",
                             "GrenadeLauncherUpgradeItem",
                             "UZIUpgradeItem",
                             "AssaultRifleUpgradeItem",
                             "LightMGUpgradeItem",
                             "SilencedSMGUpgradeItem",
                             "ShotgunUpgradeItem",
                             "RevolverUpgradeItem",
                             "SniperUpgradeItem"})
        EXPECT_TRUE(ItemEffects::Has(kind)) << kind;
}

}  // namespace
