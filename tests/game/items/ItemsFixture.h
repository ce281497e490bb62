/*
 * Gives item tests a small catalogue whose contents are known, inside a game started afresh for
 * each test. SetUp starts the game, makes its world, marks the save record as loaded, links skin,
 * weapons and upgrade by address, and then calls Build. Build feeds the items through the
 * catalogue's own sorting calls and installs it in the world. A test may call Build again to start
 * over with a new catalogue, and `cache` then points to that one.
 */
#pragma once
// A hand-built item catalogue for the item tests: items made in code, a skin and weapon
// definitions answered from maps, a fresh save record, and a host that records what the
// offer screen asks of the level.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/scene/World.h"
#include "game/core/GameContext.h"
#include "game/items/IItemOfferHost.h"
#include "game/items/ItemCache.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"
#include "tests/support/FreshGame.h"
#include "tests/support/TestSupport.h"

namespace vantora::game::testing {

// offerScene and gameManager steer its answers and the counters record the calls. Nothing here
// sets the counters back, so a test that needs a count from zero clears it itself.
struct FakeHost : IItemOfferHost {
    bool offerScene = false;
    bool gameManager = true;
    int started = 0, lackOfCoins = 0, refreshes = 0, hidden = 0, sounds = 0;
    bool HasLevel() const override { return true; }
    bool IsItemOfferScene() const override { return offerScene; }
    bool HasGameManager() const override { return gameManager; }
    void StartLevel() override { ++started; }
    void PlaySound(const std::shared_ptr<AudioClip>&, float) override { ++sounds; }
    void PlayUIButtonSound() override { ++sounds; }
    void IndicateLackOfCurrency() override { ++lackOfCoins; }
    void RefreshCurrencyDisplay() override { ++refreshes; }
    void HideLoadingScreen() override { ++hidden; }
};

using ItemPtr = std::shared_ptr<const ItemObject>;

inline std::shared_ptr<ItemObject> MakeItem(const std::string& guid, ItemObject::Type type, int cost = 0,
                                            int unlockPrice = 0, bool flag = false,
                                            const std::string& kind = "", const std::string& weapon = "") {
    auto i = std::make_shared<ItemObject>();
    i->GUID = guid;
    // Address and GUID are the same, as the shipped items must have it, so an item can be found by
    // either.
    i->SetAddress(guid);
    i->type = type;
    i->cost = cost;
    i->unlockPrice = unlockPrice;
    i->isDefaultOrSignatureWeapon = flag;
    i->linkedItem = kind;
    i->linkedReference.address = weapon;
    return i;
}

class ItemsTest : public ::testing::Test {
  public:
    vantora::testing::TempDir dir;
    FakeHost host;
    // The running game's world: the catalogue and the item effects act in it, and find the host there.
    std::unique_ptr<World> game;
    // The save state of the test's game.
    SaveState& Record() const { return SaveState::Of(*game); }
    // Not owned: the catalogue belongs to the world. The pointer holds until the next Build or
    // until the world is destroyed.
    ItemCache* cache = nullptr;
    std::shared_ptr<PlayerSkinObject> skin = std::make_shared<PlayerSkinObject>();
    // Weapon definitions by address, the keys that the items' linkedReference uses. SetUp fills it
    // before Build.
    std::map<std::string, std::shared_ptr<Weapon>> weapons;
    using T = ItemObject::Type;

    // Weapons: katana (default), bow (signature), three random ones; the bow has an upgrade.
    std::shared_ptr<ItemObject> katana =
        MakeItem("katana", T::Weapon, 0, 0, true, "GeneralWeaponItem", "w/katana");
    std::shared_ptr<ItemObject> bow = MakeItem("bow", T::Weapon, 0, 0, true, "GeneralWeaponItem", "w/bow");
    std::shared_ptr<ItemObject> pistol =
        MakeItem("pistol", T::Weapon, 50, 0, false, "GeneralWeaponItem", "w/pistol");
    std::shared_ptr<ItemObject> rifle =
        MakeItem("rifle", T::Weapon, 80, 0, false, "GeneralWeaponItem", "w/rifle");
    std::shared_ptr<ItemObject> axe = MakeItem("axe", T::Weapon, 90, 0, false, "GeneralWeaponItem", "w/axe");
    // Among these weapons only this one has an unlock price, which sets it apart from the ones
    // available at the start.
    std::shared_ptr<ItemObject> lance =
        MakeItem("lance", T::Weapon, 90, 200, false, "GeneralWeaponItem", "w/lance");  // locked
    std::shared_ptr<ItemObject> medkit = MakeItem("medkit", T::Consumable, 60, 0, false, "MedkitItem");
    std::shared_ptr<ItemObject> armor = MakeItem("armor", T::Consumable, 50, 0, false, "ArmorItem");
    std::shared_ptr<ItemObject> speed = MakeItem("speed", T::Booster, 80, 0, false, "SpeedItem");
    std::shared_ptr<ItemObject> jammer =
        MakeItem("jammer", T::Booster, 90, 300, false, "JammerItem");  // locked
    std::shared_ptr<ItemObject> life =
        MakeItem("life", T::Booster, 150, 300, false, "ExtraLifeItem");  // locked, same price
    std::shared_ptr<ItemObject> bowUpgrade =
        MakeItem("bow-up", T::WeaponUpgrade, 120, 0, false, "CrossbowUpgradeItem");
    std::shared_ptr<ItemObject> fallback =
        MakeItem("FallBackItem", T::Consumable, 0, 0, false, "CurrencyItem");

    void SetUp() override {
        vantora::testing::StartFreshGame(dir.Path());
        game = std::make_unique<World>();
        // Marked before Build, because the catalogue sorts locked from available items by the
        // record's unlocks.
        Record().SetLoaded(true);
        GameContext::Of(*game).itemOfferHost = &host;
        skin->defaultWeapon.address = "katana";
        skin->signatureRangedWeapon.address = "bow";
        for (const char* w : {"w/katana", "w/bow", "w/pistol", "w/rifle", "w/axe", "w/lance"})
            weapons[w] = std::make_shared<Weapon>();
        // Completes the chain the offer screen follows: the skin names "bow", that item links to
        // "w/bow", and this definition names the upgrade item "bow-up".
        weapons["w/bow"]->upgradeReference.address = "bow-up";
        Build();
    }
    void TearDown() override {
        // The world goes first, while the game it runs in still exists.
        game.reset();
        vantora::testing::EndGame();
    }
    // A catalogue fed by hand in load order, initialised with the fallback item.
    void Build(bool finish = true) {
        Record();
        auto c = std::make_unique<ItemCache>(GameContext::Of(*game).saveState);
        // A fixed seed makes the drawn boxes the same on every run.
        c->SetSeed(7);
        // Both sources capture the fixture and read its members when called, so a test can change
        // the skin or the weapons after Build.
        c->skinSource = [this] { return std::shared_ptr<const PlayerSkinObject>(skin); };
        c->weaponSource = [this](const std::string& a) -> std::shared_ptr<const Weapon> {
            auto it = weapons.find(a);
            // An unknown address gives null, not a default weapon.
            return it == weapons.end() ? nullptr : it->second;
        };
        cache = &ItemCache::Install(*game, std::move(c));
        for (const auto& w : {katana, bow, pistol, rifle, axe, lance}) cache->SortWeapon(w);
        for (const auto& i : {medkit, armor}) cache->SortConsumable(i);
        for (const auto& i : {speed, jammer, life}) cache->SortBooster(i);
        cache->SortWeaponUpgrade(bowUpgrade);
        // With false the catalogue stays in its loading state, and the test finishes it when it
        // wants.
        if (finish) cache->FinishInitialize(fallback);
    }
};

}  // namespace vantora::game::testing
