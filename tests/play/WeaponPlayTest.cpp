// Every shipped weapon and upgrade on the shipped ninja, against shipped guards, in the open
// middle of the coin-rush level: each hits a guard in front, beside and behind it; the rifle's
// shots pierce one guard into the next; the shuriken jumps from guard to guard, with or without
// its wall upgrade; spreads fan evenly about the aim; a throw begun goes on at its target after
// the ninja stops and hides; re-applying the run's items keeps the weapon's own flags; the katana
// walked into guards that see it comes out hurt, walked at their backs unhurt.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/combat/Bullet.h"
#include "game/combat/ObjectTemplate.h"
#include "game/content/Item.h"
#include "game/content/ItemObject.h"
#include "game/items/ItemCache.h"
#include "game/opponents/Enemy.h"
#include "game/player/PlayerCombat.h"
#include "tests/support/PlayRig.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

namespace {

class WeaponPlay : public PlayTest {};

// The start cell of the coin-rush level: open floor two cells ahead and behind, five to the sides.
constexpr const char* kArena = "levels/tutorial-bonus";

std::shared_ptr<const ItemObject> Item(PlayRig& rig, const std::string& address) {
    auto item = rig.runtime->Assets().Database().Load<ItemObject>(address);
    EXPECT_TRUE(item) << address << ": " << item.error;
    return item.value;
}

// Starts the arena with the weapon of `weapon` (and the upgrade `upgrade`, when given, applied
// through its own item effect, as an offer does); the ninja faces +Z.
std::unique_ptr<PlayRig> Arena(const std::string& weapon, const std::string& upgrade = {},
                               bool stealth = false) {
    auto rig = std::make_unique<PlayRig>(kArena);
    EXPECT_TRUE(rig->StartLevel());
    PlayerController* ninja = PlayRig::Ninja();
    if (!ninja) return rig;
    // Standing still would hide the ninja in stealth and stop every attack: the table aims from a
    // standing ninja, so only the wind-up case keeps the level's stealth.
    ninja->stealthWhenStanding = stealth;
    ninja->GetTransform().SetRotation(QuaternionFromYaw(0));
    PlayerController::ResyncWeapon(rig->GetWorld(), Item(*rig, weapon));
    PlayerCombat* combat = ninja->GetComponent<PlayerCombat>();
    EXPECT_TRUE(rig->Frames(120,
                            [&] {
                                return combat->WeaponLoaded() && combat->WeaponItem() &&
                                       combat->WeaponItem()->Address() == weapon;
                            }))
        << weapon << " did not load";
    if (!upgrade.empty()) {
        auto item = Item(*rig, upgrade);
        auto effect = item ? ItemEffects::Create(item->linkedItem) : nullptr;
        EXPECT_NE(effect, nullptr) << upgrade;
        if (effect) effect->OnAcquire(rig->GetWorld(), *item);
    }
    return rig;
}

// A shipped guard at `offset` from the ninja, turned away from it (so it does not fire first).
Enemy* Guard(PlayRig& rig, Vector3 offset, const char* address = "templates/guards/pistol-guard") {
    auto t = ObjectTemplate::FromAddress(address, "weapon test");
    EXPECT_NE(t, nullptr) << address;
    if (!t) return nullptr;
    GameObject* g = t->Instantiate(rig.GetWorld(), nullptr);
    if (!g) return nullptr;
    const Vector3 at = PlayRig::Ninja()->Position() + offset;
    g->GetTransform().SetPosition({at.x, 0.0f, at.z});
    g->GetTransform().SetRotation(QuaternionFromYaw(YawFromDirection(offset)));
    return g->GetComponent<Enemy>();
}

// The ninja's shots flying now, with their directions when first seen.
struct ShotLog {
    std::vector<Handle<GameObject>> seen;
    std::vector<Vector3> directions;
    std::vector<Vector3> starts;
    void Sample(World& world) {
        for (Bullet* b : world.FindObjectsOfType<Bullet>()) {
            if (!b->isSet || b->isEnemy || b->Age() > 0.05f) continue;
            bool known = false;
            for (auto& h : seen) known = known || h.Get() == &b->GetGameObject();
            if (known) continue;
            seen.emplace_back(&b->GetGameObject());
            directions.push_back(b->direction);
            starts.push_back(b->GetTransform().Position() - b->direction * (b->speed * b->Age()));
        }
    }
};

// Signed degrees from `from` to `to` about the up axis, both flat.
float YawBetween(Vector3 from, Vector3 to) {
    float d = YawFromDirection(to) - YawFromDirection(from);
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

struct WeaponCase {
    const char* weapon;
    const char* upgrade;  // empty: the weapon as shipped
    bool ranged;
};

const WeaponCase kWeapons[] = {
    {"content/items/sword", "", false},
    {"content/items/heavy-blade", "", false},
    {"content/items/pistol", "", true},
    {"content/items/pistol", "content/items/pistol-upgrade", true},
    {"content/items/burst-rifle", "", true},
    {"content/items/burst-rifle", "content/items/burst-rifle-upgrade", true},
    {"content/items/shotgun", "", true},
    {"content/items/shotgun", "content/items/shotgun-upgrade", true},
    {"content/items/shuriken", "", true},
    {"content/items/shuriken", "content/items/shuriken-upgrade", true},
};

std::string Name(const WeaponCase& c) {
    return std::string(c.weapon) + (c.upgrade[0] ? std::string(" + ") + c.upgrade : std::string());
}

TEST_F(WeaponPlay, EveryWeaponHitsAGuardInFrontBesideAndBehind) {
    struct Place {
        const char* where;
        Vector3 offset;  // ranged weapons; melee ones strike from 1.2 m
    };
    const Place places[] = {{"in front", {0, 0, 2.0f}}, {"beside", {3.0f, 0, 0}}, {"behind", {0, 0, -2.0f}}};
    for (const WeaponCase& w : kWeapons)
        for (const Place& p : places) {
            SetUp();
            auto rig = Arena(w.weapon, w.upgrade);
            const Vector3 offset = w.ranged ? p.offset : glm::normalize(p.offset) * 1.2f;
            Enemy* guard = Guard(*rig, offset);
            ASSERT_NE(guard, nullptr);
            ASSERT_GT(PlayRig::Ninja()->GetTransform().Forward().z, 0.99f) << "the ninja faces +Z";
            const int before = guard->healthPoints;
            ShotLog shots;
            rig->Frames(180, [&] {
                shots.Sample(rig->GetWorld());
                return guard->healthPoints < before;
            });
            EXPECT_LT(guard->healthPoints, before) << Name(w) << ": the guard " << p.where << " was not hurt";
            if (w.ranged) {
                ASSERT_FALSE(shots.directions.empty()) << Name(w) << " " << p.where << ": nothing flew";
                // The spread's pellets fan about the aim; every other shot flies straight at the guard.
                const Vector3 aim = guard->GetTransform().Position() - shots.starts.front();
                const float off = YawBetween(Vector3{aim.x, 0, aim.z}, shots.directions.front());
                EXPECT_LT(std::abs(off), 16.0f) << Name(w) << " " << p.where << ": the first shot left "
                                                << off << " degrees off the guard";
            }
            TearDown();
        }
}

TEST_F(WeaponPlay, SpreadsFanEvenlyAboutTheGuard) {
    for (const WeaponCase& w : {kWeapons[6], kWeapons[7]}) {
        SetUp();
        auto rig = Arena(w.weapon, w.upgrade);
        const Vector3 offset{3.0f, 0, 0};
        ASSERT_NE(Guard(*rig, offset), nullptr);
        PlayerCombat* combat = PlayRig::Ninja()->GetComponent<PlayerCombat>();
        const int burst = combat->CurrentWeapon().bulletBurst;
        const float spread = static_cast<float>(combat->CurrentWeapon().bulletSpread);
        ShotLog shots;
        rig->Frames(120, [&] {
            shots.Sample(rig->GetWorld());
            return static_cast<int>(shots.directions.size()) >= burst;
        });
        ASSERT_EQ(static_cast<int>(shots.directions.size()), burst) << Name(w);
        // The aim is from the muzzle, a little off the ninja's centre: measure about the fan's middle.
        std::vector<float> yaw;
        for (const Vector3& d : shots.directions) yaw.push_back(YawBetween(offset, d));
        std::sort(yaw.begin(), yaw.end());
        const float middle = (yaw.front() + yaw.back()) * 0.5f;
        EXPECT_LT(std::abs(middle), 8.0f) << Name(w) << ": the fan is centred off the guard";
        EXPECT_NEAR(yaw.back() - yaw.front(), spread, 0.5f) << Name(w);
        for (std::size_t i = 0; i < yaw.size(); ++i)
            EXPECT_NEAR(yaw[i] - middle, -spread * 0.5f + spread * static_cast<float>(i) / (burst - 1), 0.5f)
                << Name(w) << " pellet " << i;
        TearDown();
    }
}

TEST_F(WeaponPlay, RifleShotsPierceOneGuardIntoTheNext) {
    // A brute (three hits, a short invincibility after each) in front shields a guard behind it:
    // only a shot that passes through the brute reaches the second guard during the first burst.
    for (const WeaponCase& w : {kWeapons[4], kWeapons[5]}) {
        SetUp();
        auto rig = Arena(w.weapon, w.upgrade);
        Enemy* brute = Guard(*rig, {2.0f, 0, 0}, "templates/guards/brute");
        Enemy* behind = Guard(*rig, {4.0f, 0, 0});
        ASSERT_TRUE(brute && behind);
        const int bruteBefore = brute->healthPoints;
        rig->Frames(60, [&] { return behind->healthPoints <= 0; });
        EXPECT_LT(brute->healthPoints, bruteBefore) << Name(w);
        EXPECT_LE(behind->healthPoints, 0) << Name(w) << ": no shot passed the brute";
        TearDown();
    }
}

TEST_F(WeaponPlay, ShurikenJumpsToTheNextGuardWithOrWithoutItsWallUpgrade) {
    for (const WeaponCase& w : {kWeapons[8], kWeapons[9]}) {
        SetUp();
        auto rig = Arena(w.weapon, w.upgrade);
        Enemy* first = Guard(*rig, {2.5f, 0, 0});
        Enemy* next = Guard(*rig, {4.0f, 0, 1.0f});
        ASSERT_TRUE(first && next);
        // One throw: the second guard is out of reach of the ninja's own next throw for a while.
        rig->Frames(60, [&] { return next->healthPoints <= 0; });
        EXPECT_LE(first->healthPoints, 0) << Name(w);
        EXPECT_LE(next->healthPoints, 0) << Name(w) << ": the shuriken did not jump on";
        TearDown();
    }
}

TEST_F(WeaponPlay, AThrowBegunFliesAtItsTargetAfterTheNinjaStopsAndHides) {
    // The ninja walks away from a guard behind it until the throw winds up, then stands still:
    // stealth hides it and the aim is dropped, but the shuriken already begun still flies back at
    // the guard, not along the way the ninja faces.
    auto rig = Arena("content/items/shuriken", {}, true);
    Enemy* guard = Guard(*rig, {3.0f, 0, 0});
    ASSERT_NE(guard, nullptr);
    PlayerCombat* combat = PlayRig::Ninja()->GetComponent<PlayerCombat>();
    rig->stick->value = {-1, 0};
    ASSERT_TRUE(rig->Frames(120, [&] { return combat->Attacking(); })) << "no throw began";
    rig->stick->value = {0, 0};
    ShotLog shots;
    rig->Frames(90, [&] {
        shots.Sample(rig->GetWorld());
        return !shots.directions.empty() && guard->healthPoints <= 0;
    });
    ASSERT_FALSE(shots.directions.empty()) << "nothing was thrown";
    EXPECT_TRUE(PlayRig::Ninja()->IsInvisible()) << "the standing ninja hides";
    const Vector3 aim = guard->GetTransform().Position() - shots.starts.front();
    EXPECT_GT(glm::dot(glm::normalize(Vector3{aim.x, 0, aim.z}), shots.directions.front()), 0.95f);
    EXPECT_LE(guard->healthPoints, 0);
}

TEST_F(WeaponPlay, AKatanaWalkIntoTheFireOfGuardsThatSeeTheNinjaCostsHealthOneAtTheirBacksNone) {
    // The ninja, hidden while it stands, walks straight down the open row at shipped guards and
    // cuts them down. Guards facing it see it move and shoot on the way in: the katana turns one
    // shot back, not the next, and that walk must hurt. The same walk at their backs is the
    // stealthy way, and costs nothing.
    const char* pistol = "templates/guards/pistol-guard";
    const char* burst = "templates/guards/burst-guard";
    const struct {
        const char* what;
        std::vector<std::pair<const char*, float>> guards;  // template, metres down the row
        bool facing;
        int minLoss, maxLoss;  // of the ninja's 100 health points
    } cases[] = {
        {"two pistol guards facing it", {{pistol, 3.6f}, {pistol, 4.8f}}, true, 20, 99},
        {"a burst guard behind a pistol guard, facing it", {{pistol, 3.6f}, {burst, 4.8f}}, true, 15, 99},
        {"two pistol guards, backs turned", {{pistol, 3.6f}, {pistol, 4.8f}}, false, 0, 0},
        {"a burst guard, back turned", {{burst, 4.5f}}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto rig = Arena("content/items/sword", {}, true);
        std::vector<Enemy*> guards;
        for (const auto& [address, along] : c.guards) {
            Enemy* guard = Guard(*rig, {along, 0, 0}, address);
            ASSERT_NE(guard, nullptr);
            if (c.facing) guard->GetTransform().SetRotation(QuaternionFromYaw(YawFromDirection({-1, 0, 0})));
            guards.push_back(guard);
        }
        PlayerController* ninja = PlayRig::Ninja();
        rig->Frames(120);  // the guards' cones have grown to their full length
        for (Enemy* g : guards)
            ASSERT_EQ(g->CurrentState(), Enemy::State::patrolling) << "the ninja is hidden";
        const int before = ninja->healthPoints;
        auto standing = [&]() -> Enemy* {
            for (Enemy* g : guards)
                if (g->healthPoints > 0) return g;
            return nullptr;
        };
        // At the nearest guard still standing, until all are down and their shots have landed or
        // flown past.
        int afterwards = 0;
        rig->Frames(10 * 60, [&] {
            Enemy* next = standing();
            const Vector3 to = next ? next->GetTransform().Position() - ninja->Position() : Vector3{0};
            const Vector2 flat{to.x, to.z};
            rig->stick->value = glm::length(flat) > 0.3f ? glm::normalize(flat) : Vector2{0, 0};
            return (!next && ++afterwards > 90) || ninja->healthPoints <= 0;
        });
        rig->stick->value = {0, 0};
        EXPECT_EQ(standing(), nullptr) << "the katana cut the guards down";
        const int loss = before - ninja->healthPoints;
        EXPECT_GE(loss, c.minLoss);
        EXPECT_LE(loss, c.maxLoss);
        TearDown();
    }
}

TEST_F(WeaponPlay, ReapplyingTheRunsItemsKeepsTheWeaponsOwnFlags) {
    struct Case {
        const char* weapon;
        const char* upgrade;
        bool Weapon::*flag;
    };
    const Case cases[] = {
        {"content/items/shuriken", "content/items/shuriken-upgrade", &Weapon::ricochetFromEnemies},
        {"content/items/burst-rifle", "content/items/burst-rifle-upgrade", &Weapon::piercingBullet},
        {"content/items/shotgun", "content/items/shotgun-upgrade", &Weapon::ricochetFromWalls},
    };
    for (const Case& c : cases) {
        SetUp();
        auto rig = Arena(c.weapon, c.upgrade);
        Weapon& w = PlayRig::Ninja()->GetComponent<PlayerCombat>()->CurrentWeapon();
        ASSERT_TRUE(w.*c.flag) << c.weapon;
        // What the level controller does before re-applying the run's items.
        ItemCache::Of(rig->GetWorld())->ClearPlayerWeaponUpgrades();
        EXPECT_TRUE(w.*c.flag) << c.weapon << ": the clear took the weapon's own flag";
        TearDown();
    }
    // A flag set only by an upgrade is cleared.
    SetUp();
    auto rig = Arena("content/items/shuriken", "content/items/shuriken-upgrade");
    Weapon& w = PlayRig::Ninja()->GetComponent<PlayerCombat>()->CurrentWeapon();
    ASSERT_TRUE(w.ricochetFromWalls);
    ItemCache::Of(rig->GetWorld())->ClearPlayerWeaponUpgrades();
    EXPECT_FALSE(w.ricochetFromWalls);
}

}  // namespace
