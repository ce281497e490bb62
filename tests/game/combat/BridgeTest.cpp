// With the bullets, pick-ups and barrels built in: a guard's shot arms a real pooled bullet, its
// coins hop out, a barrel's explosion reaches it, and the ninja's weapon answers deflection.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "game/combat/Bullet.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/combat/ExplosiveBarrel.h"
#include "game/combat/IBulletDeflector.h"
#include "game/combat/IDissolvable.h"
#include "game/combat/ObjectTemplate.h"
#include "game/opponents/Enemy.h"
#include "game/player/Collectible.h"
#include "game/player/PlayerCombat.h"

namespace vantora::game {
namespace {

// Loads the bullet and coin templates from the project's assets, so the tests meet the same
// prefabs through the same pools that the guard uses.
struct BridgeTest : ::testing::Test {
    World world;
    void SetUp() override {
        world.AddSystem<AssetSystem>(world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
        for (auto [key, address] :
             {std::pair{"BulletPool", "templates/fx/bullet"}, std::pair{"CoinPool", "templates/fx/coin"}}) {
            // Creation is deferred so that the key and the template are set before the pooler
            // becomes active.
            GameObject& g = world.CreateGameObjectDeferred(key);
            auto& pool = g.AddComponent<DedicatedObjectPooler>();
            pool.key = key;
            pool.objectReference = ObjectTemplate::FromAddress(address, "test");
            world.ActivateDeferred(g);
        }
    }
    // The cache is static and would otherwise carry templates from one test's world into the next.
    void TearDown() override { ObjectTemplate::ClearCache(); }
    Enemy& Guard(Vector3 at) {
        GameObject& g = world.CreateGameObjectDeferred("guard");
        g.SetLayer(Layers::NameToLayer("Enemy"));
        g.GetTransform().SetPosition(at);
        // A kinematic body keeps gravity from moving the guard off its spot.
        g.AddComponent<Rigidbody>().SetIsKinematic(true);
        g.AddComponent<BoxCollider>();
        Enemy& e = g.AddComponent<Enemy>();
        world.ActivateDeferred(g);
        // One step lets the guard start before a test calls it.
        world.Step(0.02f);
        return e;
    }
};

TEST_F(BridgeTest, GuardShotsArmPooledBulletsAndCoinsHop) {
    Enemy& e = Guard({0, 0, 0});
    e.Shoot();
    Bullet* armed = nullptr;
    // The pool also holds idle bullets, so the active one is the bullet just fired.
    for (const auto& h : DedicatedObjectPooler::GetPoolerByString("BulletPool")->PooledObjects())
        if (h->ActiveSelf()) armed = h->GetComponent<Bullet>();
    ASSERT_NE(armed, nullptr);
    EXPECT_TRUE(armed->isSet);
    EXPECT_TRUE(armed->isEnemy);
    EXPECT_EQ(armed->damage, e.bulletDamage);
    EXPECT_EQ(armed->speed, e.bulletSpeed);

    EXPECT_NE(e.GetGameObject().GetComponent<IDissolvable>(), nullptr);
    // The guard stands 3 m from the blast, within its reach of 4.
    ExplosiveBarrel::OnExplosion.Invoke({0, 0, 3.0f}, 4.0f);  // a barrel 3 m away
    EXPECT_TRUE(e.IsRagdoll());
    // No frame is stepped between the explosion and the count, so the coins are still hopping and
    // cannot be collected yet. Idle coins in the pool are skipped.
    int hopping = 0;
    for (const auto& h : DedicatedObjectPooler::GetPoolerByString("CoinPool")->PooledObjects())
        if (h->ActiveSelf())
            if (Collectible* c = h->GetComponent<Collectible>(); c && !c->canBeCollected) ++hopping;
    EXPECT_EQ(hopping, e.dropCoins);
}

TEST_F(BridgeTest, TheNinjasWeaponAnswersDeflection) {
    GameObject& ninja = world.CreateGameObject("ninja");
    PlayerCombat& combat = ninja.AddComponent<PlayerCombat>();
    Weapon w;
    w.canDeflect = true;
    // One deflection is available: the first CheckDeflect spends it and the second is refused.
    // WeaponDeflects only asks and spends nothing, otherwise the first check would fail.
    w.deflectAmount = 1;
    combat.EquipWeapon(w);
    IBulletDeflector* d = ninja.GetComponentInChildren<IBulletDeflector>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->WeaponDeflects());
    EXPECT_TRUE(d->CheckDeflect());
    EXPECT_FALSE(d->CheckDeflect());
}

}  // namespace
}  // namespace vantora::game
