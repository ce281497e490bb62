// Every item-effect kind, by the name item definitions use, against a live ninja and the record.
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/World.h"
#include "game/content/Item.h"
#include "game/core/GameContext.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerController.h"
#include "game/player/SaveStateRunRecord.h"
#include "tests/game/items/ItemsFixture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::game::testing;

namespace {

// Adds a run record and, on demand, a ninja to the fixture's game. Effects are taken through
// ItemObject::Acquire, as in play, and then read back from the save record, the ninja or its
// weapon.
class Effects : public ItemsTest {
  public:
    // Owned here while the game's context holds a bare pointer to it. The base TearDown destroys
    // the world before this member goes, so the pointer does not outlive its target there.
    std::unique_ptr<SaveStateRunRecord> record;
    // Null until SpawnNinja runs; the world owns the component.
    PlayerController* ninja = nullptr;

    void SetUp() override {
        ItemsTest::SetUp();
        // Must follow the base SetUp, which creates the world and the save state this is built on.
        record = std::make_unique<SaveStateRunRecord>(Record());
        GameContext::Of(*game).runRecord = record.get();
    }
    void TearDown() override {
        cache->isWeaponUpgraded = false;
        ItemsTest::TearDown();
    }
    // Each call adds a new ninja and points `ninja` at it, leaving earlier ones in the world. The
    // step gives the component a frame before a test uses it.
    void SpawnNinja() {
        ninja = &game->CreateGameObject("ninja").AddComponent<PlayerController>();
        game->Step(0.02f);
    }
    // A reference to the weapon in hand, so a test can set its values before a take as well as
    // read them after.
    Weapon& NinjaWeapon() { return ninja->GetComponent<PlayerCombat>()->CurrentWeapon(); }
    // Takes the item whose effect is `kind`, `times` times.
    void Take(const std::string& kind, int times = 1) {
        // A bare item with nothing but the effect name, so what follows comes from the effect and
        // not from a catalogue entry. A failed assertion leaves only this helper; the calling test
        // goes on.
        ItemObject item;
        item.linkedItem = kind;
        for (int i = 0; i < times; ++i) ASSERT_TRUE(item.Acquire(*game)) << kind;
    }
};

TEST_F(Effects, EveryKindByNameDoesWhatItsItemSays) {
    SaveState::State& r = Record().Current();
    struct Case {
        const char* kind;
        // More than one take shows how an effect builds up. Two speed items give 4 * 1.1 * 1.1 =
        // 4.84: the bonus multiplies the current speed, where adding a tenth of the base twice
        // would give 4.8.
        int times;
        // Health matters to the armour cases too, because an armour item adds half of the current
        // health.
        int health, armor;              // record before
        std::function<void()> prepare;  // on the ninja's weapon copy
        std::function<void(Effects&)> check;
    } cases[] = {
        {"SpeedItem",
         2,
         100,
         0,
         {},
         [](Effects& t) { EXPECT_NEAR(t.ninja->movementSpeed, 4 * 1.21f, 1e-5f); }},
        {"StealthItem", 1, 100, 0, {}, [](Effects& t) { EXPECT_TRUE(t.ninja->stealthWhenStanding); }},
        {"JammerItem", 1, 100, 0, {}, [](Effects& t) { EXPECT_TRUE(t.ninja->isJammer); }},
        {"ExtraLifeItem",
         1,
         100,
         0,
         {},
         [](Effects& t) { EXPECT_TRUE(t.Record().Current().ownsReviveBooster); }},
        {"CurrencyItem",
         1,
         100,
         0,
         {},
         [](Effects& t) {
             // The coins land in the run's temporary balance, not in the saved currency, and the
             // host is told once to redraw the display.
             EXPECT_EQ(t.Record().Cache().temporaryCurrency, 100);
             EXPECT_EQ(t.host.refreshes, 1);
         }},
        {"MedkitItem",
         1,
         80,
         0,
         {},
         [](Effects& t) {
             // A medkit adds 50, so 80 would become 130 without the limit. The ninja must report
             // the same figure as the record.
             EXPECT_EQ(t.Record().Current().playerHealth, 100) << "capped";
             EXPECT_EQ(t.ninja->HealthPoints(), 100);
         }},
        {"BandageItem", 1, 50, 0, {}, [](Effects& t) { EXPECT_EQ(t.Record().Current().playerHealth, 75); }},
        {"BandageItem", 1, 100, 0, {}, [](Effects& t) { EXPECT_EQ(t.Record().Current().playerHealth, 100); }},
        {"ArmorItem",
         1,
         75,
         0,
         {},
         [](Effects& t) {
             // This case alone would also pass with halves rounded up. The next one settles it:
             // half of 45 is 22.5, which goes to the even 22, so 10 becomes 32 and not 33.
             EXPECT_EQ(t.Record().Current().playerArmor, 38) << "37.5 to the even 38";
             EXPECT_EQ(t.ninja->Armor(), 38);
         }},
        {"ArmorItem",
         1,
         45,
         10,
         {},
         [](Effects& t) { EXPECT_EQ(t.Record().Current().playerArmor, 32) << "+22.5 to 22"; }},
        {"ArmorItem",
         2,
         100,
         30,
         {},
         [](Effects& t) {
             EXPECT_EQ(t.Record().Current().playerArmor, 100) << "30 + 50 + 50 stops where the bar is full";
             EXPECT_FLOAT_EQ(t.ninja->ArmorFill(), 1.0f);
         }},
        {"SilencedPistolUpgradeItem",
         1,
         100,
         0,
         {},
         [](Effects& t) {
             EXPECT_FLOAT_EQ(t.NinjaWeapon().timeBetweenBullets, 0.1f);
             EXPECT_EQ(t.NinjaWeapon().bulletBurst, 3);
         }},
        {"CrossbowUpgradeItem",
         1,
         100,
         0,
         {},
         [](Effects& t) {
             EXPECT_FLOAT_EQ(t.NinjaWeapon().timeBetweenBullets, 0.2f);
             EXPECT_EQ(t.NinjaWeapon().bulletBurst, 2);
         }},
        {"GrenadeLauncherUpgradeItem",
         1,
         100,
         0,
         {},
         [](Effects& t) {
             EXPECT_FLOAT_EQ(t.NinjaWeapon().timeBetweenBullets, 0.15f);
             EXPECT_EQ(t.NinjaWeapon().bulletBurst, 2);
         }},
        {"ThrowingKnifeUpgradeItem",
         1,
         100,
         0,
         {},
         [](Effects& t) { EXPECT_TRUE(t.NinjaWeapon().ricochetFromEnemies); }},
        {"LaserPistolUpgradeItem",
         1,
         100,
         0,
         {},
         [](Effects& t) { EXPECT_TRUE(t.NinjaWeapon().ricochetFromEnemies); }},
        {"ThrowingStarUpgradeItem",
         1,
         100,
         0,
         {},
         [](Effects& t) {
             // The star bounces off walls only, unlike the knife and the laser pistol, which
             // bounce off enemies.
             EXPECT_TRUE(t.NinjaWeapon().ricochetFromWalls);
             EXPECT_FALSE(t.NinjaWeapon().ricochetFromEnemies);
         }},
        {"RevolverUpgradeItem",
         1,
         100,
         0,
         {},
         [](Effects& t) { EXPECT_TRUE(t.NinjaWeapon().bulletsExplode); }},
        {"SniperUpgradeItem", 1, 100, 0, {}, [](Effects& t) { EXPECT_TRUE(t.NinjaWeapon().piercingBullet); }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Everything the effects write is set back before the spawn, so a case never sees what the
        // one before it left. The new ninja brings the base speed and an unmodified weapon.
        host.refreshes = 0;
        r.playerHealth = c.health;
        r.playerArmor = c.armor;
        r.cache.temporaryCurrency = 0;
        r.ownsReviveBooster = false;
        cache->isWeaponUpgraded = false;
        SpawnNinja();
        Take(c.kind, c.times);
        c.check(*this);
        // Told from the name: kinds containing "Upgrade" must raise the run's flag, and all others
        // must leave it down.
        const bool upgrade = std::string(c.kind).find("Upgrade") != std::string::npos;
        EXPECT_EQ(cache->isWeaponUpgraded, upgrade);
    }
    // The burst-adding family adds to what the weapon has: 1 + 2 = 3, on each fresh copy once.
    for (const char* kind : {"UZIUpgradeItem", "AssaultRifleUpgradeItem", "LightMGUpgradeItem",
                             "SilencedSMGUpgradeItem", "ShotgunUpgradeItem"}) {
        SCOPED_TRACE(kind);
        SpawnNinja();
        // A known start, so the sum can be checked whatever burst the weapon came with.
        NinjaWeapon().bulletBurst = 1;
        Take(kind);
        EXPECT_EQ(NinjaWeapon().bulletBurst, 3);
        // Clearing the upgrades and replacing the weapon stands for a level change. A burst
        // carried over from the first take would end at 5 instead of 3.
        cache->ClearPlayerWeaponUpgrades();
        NinjaWeapon() = Weapon{};
        NinjaWeapon().bulletBurst = 1;  // the next level's fresh copy
        Take(kind);
        EXPECT_EQ(NinjaWeapon().bulletBurst, 3);
    }
}

TEST_F(Effects, AnEffectActsInTheWorldItIsTakenInWhileANewerOneLives) {
    SpawnNinja();
    // A second game made after the first, with a ninja and a host of its own.
    FakeHost otherHost;
    // Declared after its host, so it is destroyed first and its context never points at a host
    // that is gone.
    World other;
    // Both worlds share one run record, so only the ninjas and the hosts can show which world an
    // effect reached.
    GameContext::Of(other).runRecord = record.get();
    GameContext::Of(other).itemOfferHost = &otherHost;
    auto& otherNinja = other.CreateGameObject("ninja").AddComponent<PlayerController>();
    other.Step(0.02f);
    const float before = ninja->movementSpeed, otherBefore = otherNinja.movementSpeed;
    // Of the three takes below only the coins redraw the balance, so exactly one refresh is
    // expected here and none in the other world.
    host.refreshes = 0;
    for (const char* kind : {"SpeedItem", "StealthItem", "CurrencyItem"}) {
        ItemObject item;
        item.linkedItem = kind;
        ASSERT_TRUE(item.Acquire(*game)) << kind;
    }
    EXPECT_GT(ninja->movementSpeed, before);
    EXPECT_TRUE(ninja->stealthWhenStanding);
    EXPECT_EQ(host.refreshes, 1) << "the balance shows in the world the coins were taken in";
    EXPECT_EQ(otherNinja.movementSpeed, otherBefore);
    EXPECT_FALSE(otherNinja.stealthWhenStanding);
    EXPECT_EQ(otherHost.refreshes, 0);
}

TEST_F(Effects, WithoutANinjaOnlyTheRecordChanges) {
    SaveState::State& r = Record().Current();
    r.playerHealth = 30;
    Take("MedkitItem");
    EXPECT_EQ(r.playerHealth, 80);
    Take("UZIUpgradeItem");
    EXPECT_FALSE(cache->isWeaponUpgraded) << "an upgrade needs a ninja, even for the run's flag";
    Take("SpeedItem");  // nothing to speed up; no failure
    // A weapon item is stored as the run's weapon and loaded once a ninja exists.
    Take("GeneralWeaponItem");  // a definition the catalogue does not know: stored as given
    // Acquires a copy on purpose: the catalogue has to look the item up and keep its own shared
    // record, not a pointer to this short-lived object.
    ItemObject rifleItem = *rifle;
    rifleItem.Acquire(*game);
    EXPECT_EQ(r.currentSelectedWeapon, "rifle");
    EXPECT_EQ(cache->currentWeapon, rifle) << "the catalogue's own record of the item";
}

TEST_F(Effects, ReacquiringTheRunsItemsSkipsConsumables) {
    SaveState::State& r = Record().Current();
    r.playerHealth = 40;
    SpawnNinja();
    // The final 4 * 1.1 = 4.4 shows the speed item applied once in all, counting both the
    // recording and the reacquiring. A medkit applied again would have raised 40 to 90.
    cache->AddActiveItem(speed);
    cache->AddActiveItem(medkit);  // a unique consumable would be recorded too, never re-applied
    cache->ReacquireActiveItemsNow(*game);
    EXPECT_NEAR(ninja->movementSpeed, 4.4f, 1e-5f);
    EXPECT_EQ(r.playerHealth, 40);
}

}  // namespace
