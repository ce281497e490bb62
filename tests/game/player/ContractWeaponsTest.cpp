// The contract weapons as shipped: each one, in the ninja's hands, opens fire on a guard in reach
// with its own shots (count, damage, speed, exploding or not), and names its upgrade.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "game/content/Weapon.h"
#include "tests/support/FightFixture.h"

namespace vantora::game::testing {
namespace {

TEST_F(FightTest, EveryContractWeaponFiresItsOwnShotsAtAGuardInReach) {
    AssetDatabase db{VANTORA_SOURCE_DIR "/assets"};
    for (const char* name : {"throwing-knife", "laser-pistol", "crossbow", "grenade-launcher", "uzi",
                             "light-mg", "silenced-smg", "revolver", "sniper"}) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        auto w = db.Load<Weapon>(std::string("content/weapons/") + name);
        ASSERT_TRUE(w) << w.error;
        EXPECT_EQ(w->type, Weapon::Type::ranged);
        AddDummy({0, 0.9f, 3});
        Weapon held = *w;
        // The fixture's recording pool stands in for the weapon's own projectile pool.
        held.usesCustomBullet = false;
        AddNinja(held);
        StepSeconds(w->attackDelay + w->bulletBurst * w->timeBetweenBullets + 0.2f);
        ASSERT_GE(shots.size(), static_cast<std::size_t>(w->bulletBurst)) << "one attack's shots";
        for (const ShotSettings& s : shots) {
            EXPECT_FALSE(s.enemyShot);
            EXPECT_EQ(s.damage, w->attackDamage);
            EXPECT_EQ(s.speed, w->bulletSpeed);
            EXPECT_EQ(s.explosive, w->bulletsExplode);
            if (s.explosive) {
                EXPECT_GT(s.explosionRadius, 0);
            }
        }
        // Its upgrade is a weapon upgrade item with an effect of its own.
        ASSERT_FALSE(w->upgradeReference.Empty());
        EXPECT_TRUE(db.LoadDefinition(w->upgradeReference.address)) << w->upgradeReference.address;
    }
}

}  // namespace
}  // namespace vantora::game::testing
