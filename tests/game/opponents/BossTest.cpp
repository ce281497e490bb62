// The boss's watch, its runs between stations, its fans of shots, and its deafness.
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/Bullet.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/Destructible.h"
#include "game/combat/ExplosiveBarrel.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/MovementAI.h"
#include "game/opponents/MultiMovementAI.h"
#include "game/opponents/SectorFOV.h"
#include "tests/game/opponents/BossFixture.h"

namespace vantora::game::testing {
namespace {

float YawDegrees(Vector3 d) {
    return std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
}

TEST_F(BossTest, SeesTheNinjaOnlyStrictlyInsideItsRangeAndGoesBackToGuardingWhenItIsGone) {
    Boss& boss = SpawnBoss();
    StepSeconds(3);  // the cone has unfolded
    ASSERT_EQ(boss.fieldOfView->viewDistance, 7.0f);
    Animator* animator = boss.animator.Get();
    ASSERT_NE(animator, nullptr);
    struct Case {
        float distance;
        Boss::State expected;
    };
    for (const Case c : {Case{7.0f, Boss::State::guarding}, Case{6.95f, Boss::State::attacking},
                         Case{7.05f, Boss::State::guarding}, Case{3.0f, Boss::State::attacking}}) {
        NinjaInFront(boss, c.distance);
        StepSeconds(0.5f);
        EXPECT_EQ(boss.CurrentState(), c.expected) << "at " << c.distance << " m";
        EXPECT_EQ(animator->GetBool("Attack"), c.expected == Boss::State::attacking)
            << "at " << c.distance << " m";
        EXPECT_TRUE(boss.fieldOfView->Visible());
    }
    // A ninja that hides (stands still) is still seen once spotted; one that leaves is lost.
    ninja.position = {0, 0, 100};
    StepSeconds(0.5f);
    EXPECT_EQ(boss.CurrentState(), Boss::State::guarding);
    EXPECT_FALSE(animator->GetBool("Attack"));
    EXPECT_EQ(boss.HealthPoints(), 3);
}

TEST_F(BossTest, AHitSendsItRunningToTheNextStationUnhurtableAndBlindUntilItArrives) {
    Boss& boss = SpawnBoss();
    StepSeconds(3);
    const Vector3 home = boss.GetTransform().Position();
    MovementAI* ai = boss.GetGameObject().GetComponent<MovementAI>();
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(boss.HealthPips().size(), 3u);

    NinjaInFront(boss, 3);
    StepSeconds(0.5f);
    ASSERT_EQ(boss.CurrentState(), Boss::State::attacking);
    boss.Damage(1, home + Vector3{0, 0, 2}, 10, false);
    EXPECT_EQ(boss.HealthPoints(), 2);
    EXPECT_EQ(boss.CurrentState(), Boss::State::running);
    EXPECT_EQ(boss.currentBehaviour, 1);
    EXPECT_FALSE(boss.fieldOfView->Visible());
    EXPECT_FALSE(boss.fieldOfView->seesPlayer);
    EXPECT_FALSE(boss.animator->GetBool("Attack"));
    int shown = 0;
    for (const auto& pip : boss.HealthPips()) shown += pip->ActiveSelf();
    EXPECT_EQ(shown, 2);

    // On the way: more blows do nothing, and the ninja standing in plain view is not seen.
    bool everSaw = false, everAttacked = false;
    int frames = 0;
    for (; frames < 400 && boss.CurrentState() == Boss::State::running; ++frames) {
        NinjaInFront(boss, 2);
        boss.Damage(1, ninja.position, 10, false);
        Step();
        everSaw = everSaw || boss.fieldOfView->seesPlayer;
        everAttacked = everAttacked || boss.CurrentState() == Boss::State::attacking;
    }
    EXPECT_GT(frames, 20) << "it arrived at once";
    EXPECT_EQ(boss.HealthPoints(), 2);
    EXPECT_FALSE(everSaw);
    EXPECT_FALSE(everAttacked);

    // Arrived at station 1 (-4, 0, -4 from home): guarding again, with its vision back.
    ASSERT_EQ(boss.CurrentState(), Boss::State::guarding);
    const Vector3 at = boss.GetTransform().Position();
    EXPECT_NEAR(at.x, home.x - 4, 0.35f);
    EXPECT_NEAR(at.z, home.z - 4, 0.35f);
    EXPECT_TRUE(boss.fieldOfView->Visible());
    ninja.position = {0, 0, 100};
    boss.Damage(1, home, 10, false);
    EXPECT_EQ(boss.HealthPoints(), 1);
    EXPECT_EQ(boss.currentBehaviour, 2);
    EXPECT_EQ(boss.CurrentState(), Boss::State::running);
}

TEST_F(BossTest, AHitWithNoStationLeftKeepsItWatchingWhereItStandsAndStillHurtable) {
    Boss& boss = SpawnBoss();
    MultiMovementAI* stations = boss.GetGameObject().GetComponent<MultiMovementAI>();
    ASSERT_NE(stations, nullptr);
    stations->behaviours.resize(1);  // level data short of stations
    StepSeconds(3);
    boss.Damage(1, Vector3{0, 0, 5}, 10, false);
    EXPECT_EQ(boss.HealthPoints(), 2);
    EXPECT_EQ(boss.CurrentState(), Boss::State::guarding) << "it would run forever, unhurtable";
    EXPECT_TRUE(boss.fieldOfView->Visible());
    boss.Damage(2, Vector3{0, 0, 5}, 10, false);
    EXPECT_EQ(boss.CurrentState(), Boss::State::dead);
}

TEST_F(BossTest, AFanFliesOneShotAlongTheMuzzleAndTheOthersStepsToEitherSide) {
    Boss& boss = SpawnBoss();
    boss.GetTransform().SetYaw(90);  // angles are about the boss's own heading
    boss.weaponMuzzle->GetTransform().SetRotation(boss.GetTransform().Rotation());
    struct Case {
        int spread, burst;
        std::vector<float> degrees;  // relative to the boss's heading, in firing order
    };
    const Case cases[] = {
        {30, 3, {-9.70f, 0, 10.0f}},  // "about -10, 0 and +10"
        {31, 3, {-9.70f, 0, 10.0f}},  // whole-degree steps
        {40, 2, {-17.88f, 0}},        // shot 0 one step to one side
        {1, 5, {0}},                  // spread 1 or less: one shot whatever the burst
        {0, 3, {0}},
        {30, 0, {}},         // a fan of no shots fires nothing
        {30, 1, {-23.79f}},  // a fan of one is shot 0: a whole step (30) off the muzzle
    };
    std::vector<Vector3> dirs;
    for (const Case& c : cases) {
        boss.bulletSpread = c.spread;
        boss.bulletBurst = c.burst;
        boss.ShotDirections(dirs);
        ASSERT_EQ(dirs.size(), c.degrees.size()) << c.spread << "/" << c.burst;
        for (std::size_t i = 0; i < dirs.size(); ++i) {
            EXPECT_NEAR(glm::length(dirs[i]), 1.0f, 1e-5f);
            EXPECT_EQ(dirs[i].y, 0.0f);
            EXPECT_NEAR(YawDegrees(dirs[i]) - 90, c.degrees[i], 0.05f)
                << c.spread << "/" << c.burst << " shot " << i;
        }
    }

    // Shoot makes a new enemy shot per direction, flying from the muzzle; spent shots go.
    boss.bulletSpread = 30;
    boss.bulletBurst = 3;
    boss.Shoot();
    std::vector<Bullet*> shots;
    for (Bullet* b : world->FindObjectsOfType<Bullet>()) shots.push_back(b);
    ASSERT_EQ(shots.size(), 3u);
    for (Bullet* b : shots) {
        EXPECT_TRUE(b->GetGameObject().ActiveSelf());
        EXPECT_TRUE(b->isEnemy && b->isSet);
        EXPECT_EQ(b->damage, boss.bulletDamage);
    }
    // A fan leaves the muzzle together: its shots must not end one another there.
    StepSeconds(0.5f);
    for (Bullet* b : shots) {
        EXPECT_TRUE(b->GetGameObject().ActiveSelf());
        EXPECT_GT(glm::length(b->GetTransform().Position() - boss.weaponMuzzle->GetTransform().Position()),
                  2.0f);
    }
    StepSeconds(11);  // past the shots' lifetime
    boss.bulletSpread = 1;
    boss.Shoot();
    Step();
    EXPECT_EQ(world->FindObjectsOfType<Bullet>().size(), 1u);
}

TEST_F(BossTest, HearsNoNoiseAndIgnoresAlarmsExplosionsAndBodies) {
    Boss& boss = SpawnBoss();
    StepSeconds(3);
    MovementAI* ai = boss.GetGameObject().GetComponent<MovementAI>();
    const Vector3 here = boss.GetTransform().Position();
    const Vector3 near = here + Vector3{1, 0, -1};
    CombatEvents::OnWeaponNoise.Invoke(near);
    CombatEvents::OnSplashAttack.Invoke(here, 10);
    Bullet::OnExplosion.Invoke(here, 10);
    ExplosiveBarrel::OnExplosion.Invoke(here, 10);
    Destructible::OnDestructibleDestroyed.Invoke(near, false);
    AlarmController::OnAlarmStarted.Invoke(1, near);
    Enemy::OnEnemyDied.Invoke(near);
    boss.fieldOfView->DeadBodyDetected(near);
    StepSeconds(2);
    EXPECT_EQ(boss.HealthPoints(), 3);
    EXPECT_EQ(boss.CurrentState(), Boss::State::guarding);
    EXPECT_FALSE(ai->IsInvestigating());
    EXPECT_FALSE(ai->IsWandering());
    EXPECT_LT(glm::length(boss.GetTransform().Position() - here), 0.05f);
    AlarmController::OnAlarmEnded.Invoke(1);
}

}  // namespace
}  // namespace vantora::game::testing
