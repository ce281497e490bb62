// The shipped guard templates in play: a pistol guard that sees the ninja fires on its attack
// animation's "Shoot" events; a ninja that comes from behind strikes it down and its coins drop.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/combat/ObjectTemplate.h"
#include "game/combat/RagdollReceiver.h"
#include "game/opponents/Enemy.h"
#include "tests/support/FightFixture.h"

namespace vantora::game::testing {
namespace {

// Spawns shipped guard templates from the source tree's assets into a stepped fight world and
// checks their wiring, shooting, reaction to a hit and death. SetUp must register the asset system
// and build the walkable floor before a test calls Spawn, which loads, instantiates and places one
// guard. Tests then move the scripted ninja, step frames, and read the results from the guard
// itself, the recorded shots and the coin pool.
class GuardTemplateTest : public FightTest {
  protected:
    void SetUp() override {
        FightTest::SetUp();
        world->AddSystem<AssetSystem>(*world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
        // The box is centred at y -0.5 with a half height of 0.5, so its top lies at y 0, the
        // height at which the guards are spawned.
        const std::vector<WallBox> floor{{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}};
        ASSERT_TRUE(NavigationSystem::Get(*world).BuildNavMesh(floor, NavMeshBuildSettings{}));
    }
    void TearDown() override {
        // The cache is static and not owned by the world, so it is emptied here to keep one test's
        // templates from reaching the next.
        ObjectTemplate::ClearCache();
        FightTest::TearDown();
    }
    Enemy* Spawn(const std::string& address, Vector3 at) {
        auto t = ObjectTemplate::FromAddress(address, "test");
        // ASSERT_NE can't be used in a function that returns a value, so a failure is recorded
        // here and null returned; callers must assert on the result.
        EXPECT_NE(t, nullptr) << address;
        if (!t) return nullptr;
        GameObject* g = t->Instantiate(*world, nullptr);
        if (!g) return nullptr;
        g->GetTransform().SetPosition(at);
        return g->GetComponent<Enemy>();
    }
};

TEST_F(GuardTemplateTest, EveryGuardTemplateIsWiredUp) {
    for (const char* address :
         {"templates/guards/pistol-guard", "templates/guards/burst-guard", "templates/guards/brute",
          "templates/guards/key-guard", "templates/guards/pistol-guard-turning"}) {
        Enemy* e = Spawn(address, {0, 0, 0});
        ASSERT_NE(e, nullptr) << address;
        Step();
        EXPECT_NE(e->fieldOfView.Get(), nullptr) << address;
        EXPECT_NE(e->weaponMuzzle.Get(), nullptr) << address;
        EXPECT_NE(e->animator.Get(), nullptr) << address;
        ASSERT_EQ(e->ragdollMains.size(), 1u) << address;
        // While the guard lives, its ragdoll body is kinematic and the collider off; death
        // releases the body.
        EXPECT_TRUE(e->ragdollMains[0]->IsKinematic()) << address;
        EXPECT_FALSE(e->ragdollCollider[0]->Enabled()) << address;
        // The fallen body reports striking walls (its impact sound), and shots flash and eject a shell.
        RagdollReceiver* bones = e->ragdollMains[0]->GetGameObject().GetComponent<RagdollReceiver>();
        ASSERT_NE(bones, nullptr) << address;
        EXPECT_EQ(bones->Receiver(), static_cast<IRagdollHitReceiver*>(e)) << address;
        EXPECT_NE(e->muzzleFlash.Get(), nullptr) << address;
        EXPECT_NE(e->bulletShell.Get(), nullptr) << address;
        // A guard with 3 health points needs 3 pips, while one with a single point shows none.
        EXPECT_EQ(static_cast<int>(e->HealthPips().size()), e->HealthPoints() > 1 ? e->HealthPoints() : 0)
            << address;
        if (e->hasKey) {
            EXPECT_TRUE(e->keyDisplay->ActiveSelf()) << address;
        }
        // Every template spawns at the same origin, so each guard is removed before the next
        // arrives.
        world->Destroy(e->GetGameObject());
        Step();
    }
}

TEST_F(GuardTemplateTest, AGuardThatSeesTheNinjaShootsOnItsAnimationEvents) {
    Enemy* e = Spawn("templates/guards/pistol-guard", {0, 0, 0});
    ASSERT_NE(e, nullptr);
    ninja.position = {0, 0, 4};  // straight ahead, in the cone
    // Both effects may be over by the last frame, so they are sampled every frame and remembered.
    bool flashed = false, shell = false;
    for (int i = 0; i < 200; ++i) {
        Step();
        flashed = flashed || e->muzzleFlash->IsAlive();
        shell = shell || e->bulletShell->IsAlive();
    }
    EXPECT_EQ(e->CurrentState(), Enemy::State::attacking);
    // Without a shot the loop below would pass without checking anything.
    ASSERT_FALSE(shots.empty());
    EXPECT_TRUE(flashed) << "no muzzle flash";
    EXPECT_TRUE(shell) << "no shell";
    for (const ShotSettings& s : shots) {
        EXPECT_TRUE(s.enemyShot);
        EXPECT_EQ(s.damage, 20);         // the pistol guard's bulletDamage
        // For a unit direction, this allows about 45 degrees either side of +Z.
        EXPECT_GT(s.direction.z, 0.7f);  // toward the ninja
    }
}

TEST_F(GuardTemplateTest, AFightingGuardHitFromTheSideKeepsFacingAndFightingTheNinja) {
    // The brute survives a hit; it was shooting at the ninja ahead and must not turn to the hit.
    Enemy* e = Spawn("templates/guards/brute", {0, 0, 0});
    ASSERT_NE(e, nullptr);
    ninja.position = {0, 0, 4};
    StepSeconds(4.0f);  // its cone unfolds and it sees the ninja
    ASSERT_EQ(e->CurrentState(), Enemy::State::attacking);
    // The hit's vector lies along +X, at right angles to the ninja, so turning to it would drop
    // Forward().z from near 1 toward 0.
    e->Damage(1, {4, 0, 0}, 10, false);
    ASSERT_GT(e->healthPoints, 0);
    StepSeconds(1.5f);
    EXPECT_EQ(e->CurrentState(), Enemy::State::attacking);
    EXPECT_GT(e->GetTransform().Forward().z, 0.95f) << "the guard turned away from the ninja";
}

TEST_F(GuardTemplateTest, TheNinjaStrikesAGuardFromBehindAndItsCoinsDrop) {
    Enemy* e = Spawn("templates/guards/pistol-guard", {0, 0, 0});
    ASSERT_NE(e, nullptr);
    int died = 0;
    EventSubscription s(Enemy::OnEnemyDied, [&](Vector3) { ++died; });
    ninja.position = {0, 0, -1.2f};
    // Vision reads the scripted ninja, while the sword belongs to this separate object, so both
    // must stand at the same place.
    GameObject& n = world->CreateGameObject("ninja");
    n.GetTransform().SetPosition(ninja.position);
    n.AddComponent<PlayerCombat>().EquipWeapon(Sword());
    StepSeconds(0.5f);
    EXPECT_TRUE(e->IsRagdoll());
    EXPECT_EQ(died, 1);
    EXPECT_TRUE(shots.empty());  // it never saw the ninja
    EXPECT_FALSE(e->ragdollMains[0]->IsKinematic());
    int coins = 0;
    // The pool also holds inactive coins; only active ones that jumped exactly once count as
    // dropped.
    for (const auto& h : DedicatedObjectPooler::GetPoolerByString("CoinPool")->PooledObjects())
        if (h->ActiveSelf() && h->GetComponent<RecordingDrop>()->jumps == 1) ++coins;
    EXPECT_EQ(coins, e->dropCoins);
}

}  // namespace
}  // namespace vantora::game::testing
