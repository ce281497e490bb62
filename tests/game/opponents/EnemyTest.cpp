// The guard: state changes on each event with strict radii, damage pips and invincibility,
// death order and drops, shots handed to pooled bullets, and the attack-animation cycle.
#include <gmock/gmock.h>

#include <filesystem>

#include "engine/assets/AssetSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "game/combat/Bullet.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/combat/Destructible.h"
#include "game/combat/ExplosiveBarrel.h"
#include "game/combat/ObjectTemplate.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/SectorFOV.h"
#include "tests/support/FightFixture.h"

namespace vantora::game::testing {
namespace {

using S = Enemy::State;

// Builds guards piece by piece in code, so a test can set health, key and sight directly. Sight is
// a flag that the test writes and the guard reads on its next Step; events and blows act at once,
// inside the call, so their results are checked without stepping.
class EnemyTest : public FightTest {
  protected:
    void SetUp() override {
        FightTest::SetUp();
        // Has to be in the world before AddGuard runs, because the guard's pips and key are named
        // there only by asset path.
        world->AddSystem<AssetSystem>(*world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
    }
    void TearDown() override {
        // The template cache is static and would otherwise carry over from one test's world to the
        // next.
        ObjectTemplate::ClearCache();
        FightTest::TearDown();
    }
    // A guard at `at` with a ragdoll body, a switched-off vision the test drives, and `hp` health.
    Enemy& AddGuard(Vector3 at, int hp = 1, bool key = false) {
        // Created deferred so that every component and field below is in place before
        // ActivateDeferred starts the guard. Health set after that would come too late for the
        // pips: the test with 3 health expects 3 of them at once.
        GameObject& g = world->CreateGameObjectDeferred("guard");
        g.SetLayer(Layers::NameToLayer("Enemy"));
        g.GetTransform().SetPosition(at);
        g.AddComponent<Rigidbody>().SetIsKinematic(true);
        g.AddComponent<BoxCollider>().SetSize({0.6f, 1.8f, 0.6f});
        GameObject& vision = world->CreateGameObject("Vision", &g.GetTransform());
        vision_ = &vision.AddComponent<SectorFOV>();
        // With the component off, seesPlayer keeps whatever the test writes instead of being
        // worked out from the scene.
        vision_->SetEnabled(false);
        GameObject& body = world->CreateGameObject("Body", &g.GetTransform());
        body.SetLayer(Layers::NameToLayer("Ignore Player"));
        auto& rb = body.AddComponent<Rigidbody>();
        // The body is held still while the guard lives; death is expected to make it
        // non-kinematic.
        rb.SetIsKinematic(true);
        rb.useGravity = false;
        auto& col = body.AddComponent<BoxCollider>();
        GameObject& canvas = world->CreateGameObject("Pips", &g.GetTransform());
        Enemy& e = g.AddComponent<Enemy>();
        e.healthPoints = hp;
        e.hasKey = key;
        e.fieldOfView.Reset(vision_);
        e.ragdollMains.emplace_back(&rb);
        e.ragdollCollider.emplace_back(&col);
        e.healthPointCanvas.Reset(&canvas);
        e.healthPointTemplate = AssetRef{"templates/guards/health-pip"};
        e.keyTemplate = AssetRef{"templates/props/key"};
        world->ActivateDeferred(g);
        Step();
        return e;
    }
    // Points to the vision of the guard added last, and is not owned. After a second AddGuard the
    // first guard's vision can no longer be reached through it.
    FieldOfView* vision_ = nullptr;
};

// Walks the whole loop: patrolling, attacking, investigating, patrolling and attacking again. The
// last sighting shows that a finished investigation leaves the guard able to react.
TEST_F(EnemyTest, SightingAndLosingTheNinja) {
    Enemy& e = AddGuard({0, 0, 0});
    ninja.position = {0, 0, 4};
    EXPECT_EQ(e.CurrentState(), S::patrolling);
    vision_->seesPlayer = true;
    Step();
    EXPECT_EQ(e.CurrentState(), S::attacking);
    vision_->seesPlayer = false;
    Step();
    EXPECT_EQ(e.CurrentState(), S::investigating);
    // Investigating ignores noises, deaths and alarms until it is finished.
    e.OnNoise({0, 0, 1});
    Enemy::OnEnemyDied.Invoke({0, 0, 1});
    e.OnAlarmStarted(1, {0, 0, 1});
    EXPECT_EQ(e.CurrentState(), S::investigating);
    e.OnInvestigationFinished();  // no alarm controller: nothing runs
    EXPECT_EQ(e.CurrentState(), S::patrolling);
    vision_->seesPlayer = true;
    Step();
    EXPECT_EQ(e.CurrentState(), S::attacking);
}

// A distance equal to the radius counts as outside. Noises, deaths and breakages then leave the
// guard patrolling, but an alarm at exactly 8 m still changes its state, to alarmed instead of
// investigating.
TEST_F(EnemyTest, HearingRadiiAreStrict) {
    struct Case {
        const char* what;
        float distance;
        S expected;
    };
    // hearRadius 5, alarmInvestigationRadius 8; each case starts from patrolling.
    for (const Case& c : {Case{"noise", 4.99f, S::investigating}, Case{"noise", 5.0f, S::patrolling},
                          Case{"death", 4.99f, S::investigating}, Case{"death", 5.0f, S::patrolling},
                          Case{"breaking", 4.99f, S::investigating}, Case{"ignorable", 1.0f, S::patrolling},
                          Case{"alarm", 7.99f, S::investigating}, Case{"alarm", 8.0f, S::alarmed}}) {
        // Each case needs a fresh world, since a guard already investigating ignores the next
        // event. TearDown comes first because the framework has already called SetUp, and the last
        // SetUp here is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        Enemy& e = AddGuard({0, 0, 0});
        const Vector3 at{0, 0, c.distance};
        const std::string what = c.what;
        if (what == "noise") CombatEvents::OnWeaponNoise.Invoke(at);
        if (what == "death") Enemy::OnEnemyDied.Invoke(at);
        if (what == "breaking") Destructible::OnDestructibleDestroyed.Invoke(at, false);
        if (what == "ignorable") Destructible::OnDestructibleDestroyed.Invoke(at, true);
        if (what == "alarm") AlarmController::OnAlarmStarted.Invoke(1, at);
        EXPECT_EQ(e.CurrentState(), c.expected) << what << " at " << c.distance;
    }
}

TEST_F(EnemyTest, ExplosionsReachOnlyInsideTheirRadius) {
    // A barrel's blast, an explosive bullet's and a splash strike all reach guards the same way.
    for (const char* source : {"barrel", "bullet", "splash"}) {
        TearDown();
        SetUp();
        // The guards stand on opposite sides of one blast of radius 4: 3.9 m is inside, exactly
        // 4.0 m is not. Both have the default 1 health, so being reached at all means death.
        Enemy& near = AddGuard({0, 0, 3.9f});
        Enemy& edge = AddGuard({0, 0, -4.0f});
        const std::string what = source;
        if (what == "barrel") ExplosiveBarrel::OnExplosion.Invoke({0, 0, 0}, 4.0f);
        if (what == "bullet") Bullet::OnExplosion.Invoke({0, 0, 0}, 4.0f);
        if (what == "splash") CombatEvents::OnSplashAttack.Invoke({0, 0, 0}, 4.0f);
        EXPECT_TRUE(near.IsRagdoll()) << what;
        EXPECT_EQ(near.HealthPoints(), 0) << what;
        EXPECT_FALSE(edge.IsRagdoll()) << what;
        EXPECT_EQ(edge.HealthPoints(), 1) << what;
    }
}

TEST_F(EnemyTest, PipsAndInvincibilityAfterEachHit) {
    Enemy& e = AddGuard({0, 0, 0}, 3);
    ASSERT_EQ(e.HealthPips().size(), 3u);
    GameObject* canvas = e.healthPointCanvas.Get();
    EXPECT_FALSE(canvas->ActiveSelf());
    // Counts the pips that are switched on, not the length of the list, as a lost pip is hidden.
    auto shown = [&] {
        int n = 0;
        for (const auto& p : e.HealthPips()) n += p->ActiveSelf() ? 1 : 0;
        return n;
    };
    e.Damage(1, {0, 0, 2}, 10, false);
    EXPECT_EQ(e.HealthPoints(), 2);
    EXPECT_TRUE(canvas->ActiveSelf());
    EXPECT_EQ(shown(), 2);
    EXPECT_NE(e.CurrentState(), S::investigating);  // turns to the hit without the alarm icon or sound
    StepSeconds(0.2f);
    e.Damage(1, {0, 0, 2}, 10, false);  // within 0.4 s: ignored
    EXPECT_EQ(e.HealthPoints(), 2);
    // Now 0.5 s after the first hit but only 0.3 s after the ignored one. The next blow landing
    // shows that an ignored blow does not restart the 0.4 s.
    StepSeconds(0.3f);
    e.Damage(1, {0, 0, 2}, 10, false);
    EXPECT_EQ(e.HealthPoints(), 1);
    EXPECT_EQ(shown(), 1);
    e.CancelInvincibility();  // a quick follow-up strike lands at once
    e.Damage(1, {0, 0, 2}, 10, false);
    EXPECT_TRUE(e.IsRagdoll());
    EXPECT_FALSE(canvas->ActiveSelf());
}

TEST_F(EnemyTest, DeathTurnsToRagdollBeforeItIsAnnouncedAndDropsCoinsAndKey) {
    Enemy& e = AddGuard({2, 0, 0}, 1, true);
    bool ragdollWhenAnnounced = false;
    int announced = 0;
    // Declared after the variables its lambda refers to, so it is destroyed before them. The
    // guard's state is captured during the announcement, because after Damage returns the order
    // could no longer be told.
    EventSubscription s(Enemy::OnEnemyDied, [&](Vector3 p) {
        ++announced;
        ragdollWhenAnnounced = e.IsRagdoll() && e.CurrentState() == S::dead;
        EXPECT_EQ(p, (Vector3{2, 0, 0}));
    });
    e.Damage(1, {0, 0, 0}, 25, false);
    // Were this blow counted, the death would be announced twice and the coin and key counts below
    // could double.
    e.Damage(1, {0, 0, 0}, 25, false);  // a dead guard takes no more
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(ragdollWhenAnnounced);
    // Death swaps the standing collider for the body's own and hands the body to physics.
    EXPECT_FALSE(e.mainCollider->Enabled());
    EXPECT_TRUE(e.ragdollCollider[0]->Enabled());
    EXPECT_FALSE(e.ragdollMains[0]->IsKinematic());
    EXPECT_FALSE(vision_->Enabled());

    int coins = 0;
    for (const auto& h : DedicatedObjectPooler::GetPoolerByString("CoinPool")->PooledObjects()) {
        // The pool also lists coins waiting to be used; only active ones were dropped.
        if (!h->ActiveSelf()) continue;
        ++coins;
        const auto* drop = h->GetComponent<RecordingDrop>();
        EXPECT_EQ(drop->jumps, 1);
        EXPECT_TRUE(drop->autoCollected);
        EXPECT_EQ(h->GetTransform().Position(), (Vector3{2, 0, 0}));
    }
    EXPECT_EQ(coins, 5);
    int keys = 0;
    // The key is looked for among the root objects, so it must not hang under the fallen guard. A
    // destroyed object may still be listed and is not counted.
    for (GameObject* root : world->Roots())
        if (root->Name() == "Key" && !root->IsDestroyed()) ++keys;
    EXPECT_EQ(keys, 1);
}

TEST_F(EnemyTest, EachShotHandsAPooledBulletFreshGuardSettings) {
    Enemy& e = AddGuard({0, 0, 0});
    e.bulletDamage = 7;
    e.bulletSpeed = 6;
    // Yaw 90 turns forward from +z to +x, which is why each shot's direction is expected to have x
    // near 1.
    e.GetTransform().SetRotation(QuaternionFromYaw(90));
    e.Shoot();
    ASSERT_EQ(shots.size(), 1u);
    // The bullet goes back to the pool and is reused: every field is written again.
    for (const auto& h : DedicatedObjectPooler::GetPoolerByString("BulletPool")->PooledObjects())
        h->SetActive(false);
    e.Shoot();
    ASSERT_EQ(shots.size(), 2u);
    // Both shots must match in full, so nothing may depend on what a bullet carried before.
    for (const ShotSettings& s : shots) {
        EXPECT_TRUE(s.enemyShot);
        EXPECT_EQ(s.damage, 7);
        EXPECT_EQ(s.speed, 6);
        EXPECT_EQ(s.force, 25);
        EXPECT_FALSE(s.explosive || s.pierce || s.ricochetFromWalls || s.ricochetFromEnemies);
        EXPECT_EQ(s.ricochetCount, 1);
        EXPECT_NEAR(s.direction.x, 1.0f, 1e-5f);
    }
    // The guard has 1 health, so this blow kills it and the shot count must stay at 2.
    e.Damage(1, {0, 0, -1}, 10, false);
    e.Shoot();  // a fallen guard's late animation event fires nothing
    EXPECT_EQ(shots.size(), 2u);
}

// The index moves on before it is read, so a new cycle gives 1 first and reaches 0 only on the
// fourth entry. The fifth entry shows it wrapping round to 1 again.
TEST(AttackCycleHook, CyclesThroughFourAttacks) {
    World world;
    Animator& a = world.CreateGameObject("model").AddComponent<Animator>();
    AttackCycle cycle;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        cycle.OnStateEnter(a, 0, 0);
        seen.push_back(cycle.attackIndex);
    }
    EXPECT_THAT(seen, ::testing::ElementsAre(1, 2, 3, 0, 1));
}

}  // namespace
}  // namespace vantora::game::testing
