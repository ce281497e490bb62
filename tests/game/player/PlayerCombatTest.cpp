// The ninja's automatic fighting: target choice, strike and shot timings, spread volleys, close
// hits, deflection and weapon loads.
#include <gmock/gmock.h>

#include <filesystem>

#include "engine/assets/AssetSystem.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/ObjectTemplate.h"
#include "tests/support/FightFixture.h"

namespace vantora::game::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::IsEmpty;
using ::testing::SizeIs;

TEST(CombatRules, VolleyMiddleBulletIsTheCentreOne) {
    struct Case {
        int burst, middle;
    };
    for (Case c : {Case{5, 2}, Case{4, 2}, Case{3, 1}, Case{2, 1}, Case{7, 3}})
        EXPECT_EQ(combat::SpreadMiddleIndex(c.burst), c.middle) << "burst " << c.burst;
}

TEST(CombatRules, SpreadVolleyFansEvenlyAndSymmetricallyAroundTheAim) {
    // Bullet i leaves at aim - spread / 2 + i * spread / (burst - 1): the fan is centred on the aim
    // whether the count is odd or even, and does not divide in whole degrees.
    struct Case {
        float yaw;
        int spread, burst;
        std::vector<float> angles;
    };
    for (const Case& c : {Case{0, 30, 5, {-15, -7.5f, 0, 7.5f, 15}}, Case{90, 20, 3, {80, 90, 100}},
                          Case{-45, 10, 4, {-50, -50 + 10 / 3.0f, -40 - 10 / 3.0f, -40}},
                          Case{0, 30, 7, {-15, -10, -5, 0, 5, 10, 15}}}) {
        std::vector<Vector3> out(static_cast<std::size_t>(c.burst));
        combat::SpreadDirections(DirectionFromYaw(c.yaw), c.spread, c.burst, out);
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(glm::length(out[i]), 1.0f, 1e-5f);
            float yaw = YawFromDirection(out[i]);
            if (yaw > 180) yaw -= 360;
            EXPECT_NEAR(yaw, c.angles[i], 1e-3f) << "yaw " << c.yaw << " bullet " << i;
        }
    }
}

TEST(CombatRules, NearestTargetInSightWinsAndTiesKeepTheFirst) {
    using C = combat::Candidate;
    const Vector3 me{0.0f};
    struct Case {
        std::vector<C> candidates;
        int chosen;
    };
    for (const Case& c : {
             Case{{C{{1, 0, 0}, false}, C{{3, 0, 0}, true}}, 1},  // nearer one behind a wall
             Case{{C{{0, 0, 2}, true}, C{{2, 0, 0}, true}}, 0},   // tie: first returned
             Case{{C{{0, 0, 3}, true}, C{{2, 0, 0}, true}, C{{0, 0, 1}, true}}, 2},
             Case{{C{{1, 0, 0}, false}}, -1},  // none in sight
             Case{{}, -1},
         })
        EXPECT_EQ(combat::ChooseTarget(me, c.candidates), c.chosen);
}

TEST_F(FightTest, AttacksTheVisibleGuardWhenTheNearerOneIsBehindAWall) {
    Wall({1.0f, 1, 0}, {0.1f, 1, 1});  // between the ninja and the guard at +X
    Dummy& hidden = AddDummy({1.5f, 0.9f, 0});
    Dummy& open = AddDummy({0, 0.9f, 1.8f});
    AddNinja(Sword());
    StepSeconds(0.3f);
    EXPECT_THAT(hidden.hitTimes, IsEmpty());
    EXPECT_THAT(open.hitTimes, SizeIs(1));
}

TEST_F(FightTest, AHiddenNinjaDoesNotAttack) {
    Dummy& guard = AddDummy({0, 0.9f, 1});
    PlayerCombat& c = AddNinja(Sword());
    ninja.invisible = true;
    StepSeconds(1.0f);
    EXPECT_FALSE(c.Attacking());
    EXPECT_THAT(guard.hitTimes, IsEmpty());
    ninja.invisible = false;
    StepSeconds(0.3f);
    EXPECT_THAT(guard.hitTimes, SizeIs(1));
}

TEST_F(FightTest, QuickAttackStrikesTwiceThenWaitsTheFullCooldown) {
    // attackDelay 0.1, quickAttackCooldown 0.2, cooldown 1; a frame is 0.02 s.
    Dummy& guard = AddDummy({0, 0.9f, 1});
    AddNinja(Sword());
    StepSeconds(2.5f);
    ASSERT_THAT(guard.hitTimes, SizeIs(4));
    // Each wait ends on the first frame at or past its time, and the next attack starts on the
    // frame after the last wait: a gap may run up to three frames past its nominal length.
    const auto gap = [&](std::size_t i, float nominal) {
        const float g = guard.hitTimes[i] - guard.hitTimes[i - 1];
        EXPECT_GE(g, nominal - 1e-4f) << "gap " << i;
        EXPECT_LE(g, nominal + 3 * kFrame + 1e-4f) << "gap " << i;
    };
    EXPECT_NEAR(guard.hitTimes[0], 0.1f, 2 * kFrame);
    gap(1, 0.2f + 0.1f);  // quick follow-up
    gap(2, 1.0f + 0.1f);  // full cooldown
    gap(3, 0.2f + 0.1f);  // a new pair
}

TEST_F(FightTest, MeleeStrikeOnANonGuardTargetWithEveryGuardOnlyOption) {
    // The boss lies on "Enemy" without a guard component: dissolving and quick attacks must not touch one.
    Dummy& boss = AddDummy({0, 0.9f, 1}, "boss");
    Weapon w = Sword();
    w.disintegrate = true;
    w.splashDamage = true;
    int splashes = 0;
    EventSubscription s(CombatEvents::OnSplashAttack, [&](Vector3, float d) {
        ++splashes;
        EXPECT_EQ(d, w.splashDamageDistance);
    });
    AddNinja(w);
    StepSeconds(0.2f);
    ASSERT_THAT(boss.hitTimes, SizeIs(1));
    EXPECT_TRUE(boss.payloads[0]);
    EXPECT_EQ(splashes, 1);
}

TEST_F(FightTest, SalvoFiresOnItsTimerAndTheNextAttackWaits) {
    // attackDelay 0.2, three shots 0.1 apart, cooldown 0.5: an attack lasts 0.2 + 0.3 + 0.5 s.
    std::vector<float> times;
    Weapon w = Pistol();
    w.bulletBurst = 3;
    w.timeBetweenBullets = 0.1f;
    AddDummy({0, 0.9f, 4});
    AddNinja(w);
    std::size_t seen = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        for (; seen < shots.size(); ++seen) times.push_back(clock);
    }
    ASSERT_GE(times.size(), 6u);
    EXPECT_NEAR(times[0], 0.2f, 0.05f);
    EXPECT_NEAR(times[1] - times[0], 0.1f, 0.03f);
    EXPECT_NEAR(times[2] - times[1], 0.1f, 0.03f);
    // Five waits (three gaps, the cooldown, the next wind-up) and the start frame, each up to a frame late.
    EXPECT_GE(times[3] - times[0], 0.3f + 0.5f + 0.2f - 1e-4f);
    EXPECT_LE(times[3] - times[0], 0.3f + 0.5f + 0.2f + 6 * kFrame + 1e-4f);
    for (const ShotSettings& s : shots) {
        EXPECT_FALSE(s.enemyShot);
        EXPECT_EQ(s.damage, 1);
        EXPECT_EQ(s.speed, 10);
    }
}

TEST_F(FightTest, CloseHitReplacesTheShotUnlessBulletsRicochetFromGuards) {
    struct Case {
        float distance;
        bool ricochet;
        int hits;
        std::size_t bullets;
    };
    for (Case c : {Case{1.0f, false, 1, 0}, Case{1.0f, true, 1, 1}, Case{1.6f, false, 0, 1}}) {
        TearDown();
        SetUp();
        Weapon w = Pistol();
        w.ricochetFromEnemies = c.ricochet;
        Dummy& guard = AddDummy({0, 0.0f, c.distance});
        AddNinja(w);
        StepSeconds(0.3f);
        EXPECT_THAT(guard.hitTimes, SizeIs(c.hits)) << "distance " << c.distance;
        EXPECT_EQ(shots.size(), c.bullets) << "distance " << c.distance;
    }
}

TEST_F(FightTest, SpreadVolleyDropsTheMiddleBulletForACloseHit) {
    Weapon w = Pistol();
    w.bulletBurst = 5;
    w.bulletSpread = 30;
    w.timeBetweenBullets = 0;
    Dummy& guard = AddDummy({0, 0.0f, 1.0f});
    AddNinja(w);
    StepSeconds(0.3f);
    EXPECT_THAT(guard.hitTimes, SizeIs(1));
    EXPECT_EQ(shots.size(), 4u);
}

TEST_F(FightTest, DeflectionCountsDownAndReloadsOnlyAfterABulletGetsThrough) {
    Weapon w = Sword();
    w.canDeflect = true;
    w.deflectAmount = 3;
    w.deflectCooldown = 1;
    PlayerCombat& c = AddNinja(w);
    std::vector<bool> answers;
    for (int i = 0; i < 4; ++i) answers.push_back(c.CheckDeflect());
    EXPECT_THAT(answers, ElementsAre(true, true, true, false));
    StepSeconds(0.5f);
    EXPECT_FALSE(c.CheckDeflect());  // still reloading
    StepSeconds(0.6f);
    answers.clear();
    for (int i = 0; i < 4; ++i) answers.push_back(c.CheckDeflect());
    EXPECT_THAT(answers, ElementsAre(true, true, true, false));
    // Time alone never reloads a partly used count.
    StepSeconds(1.1f);
    EXPECT_TRUE(c.CheckDeflect());
    EXPECT_TRUE(c.CheckDeflect());
    EXPECT_TRUE(c.CheckDeflect());
    StepSeconds(3.0f);
    EXPECT_FALSE(c.CheckDeflect());
}

class WeaponLoadTest : public FightTest {
  protected:
    void SetUp() override {
        FightTest::SetUp();
        world->AddSystem<AssetSystem>(*world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
    }
    void TearDown() override {
        ObjectTemplate::ClearCache();
        FightTest::TearDown();
    }
    std::shared_ptr<const ItemObject> Item(const std::string& address) {
        auto r = AssetSystem::Instance()->Database().Load<ItemObject>(address);
        EXPECT_TRUE(r) << address << ": " << r.error;
        return r.value;
    }
};

TEST_F(WeaponLoadTest, OverlappingLoadsMakeOneModelOfTheNewestWeapon) {
    GameObject& g = world->CreateGameObject("ninja");
    PlayerCombat& c = g.AddComponent<PlayerCombat>();
    c.LoadWeapon(Item("content/items/sword"));  // in flight until the next frame's pump
    c.LoadWeapon(Item("content/items/pistol"));
    c.LoadWeapon(Item("content/items/shotgun"));
    for (int i = 0; i < 10 && (c.WeaponLoading() || !c.WeaponLoaded()); ++i) Step();
    ASSERT_TRUE(c.WeaponLoaded());
    EXPECT_EQ(c.WeaponItem()->Address(), "content/items/shotgun");
    EXPECT_EQ(c.CurrentWeapon().bulletBurst, 5);
    EXPECT_EQ(c.ModelsMade(), 1);
    int models = 0;
    for (Transform* child : g.GetTransform().Children())
        if (!child->GetGameObject().IsDestroyed()) ++models;
    EXPECT_EQ(models, 1);
    ASSERT_NE(c.WeaponObject(), nullptr);
    EXPECT_EQ(c.WeaponObject()->Layer(), g.Layer());

    // A later load replaces the model rather than adding one.
    c.LoadWeapon(Item("content/items/sword"));
    for (int i = 0; i < 10 && c.WeaponLoading(); ++i) Step();
    Step();  // destruction is deferred to the end of a frame
    models = 0;
    for (Transform* child : g.GetTransform().Children())
        if (!child->GetGameObject().IsDestroyed()) ++models;
    EXPECT_EQ(models, 1);
    EXPECT_EQ(c.CurrentWeapon().type, Weapon::Type::melee);
}

TEST_F(WeaponLoadTest, EveryShippedWeaponItemLoadsItsWeapon) {
    GameObject& g = world->CreateGameObject("ninja");
    PlayerCombat& c = g.AddComponent<PlayerCombat>();
    for (const char* item :
         {"content/items/sword", "content/items/heavy-blade", "content/items/pistol",
          "content/items/burst-rifle", "content/items/shotgun", "content/items/shuriken"}) {
        c.LoadWeapon(Item(item));
        for (int i = 0; i < 10 && c.WeaponLoading(); ++i) Step();
        ASSERT_TRUE(c.WeaponLoaded()) << item;
        EXPECT_GT(c.CurrentWeapon().attackRadius, 0) << item;
        EXPECT_NE(c.WeaponObject(), nullptr) << item;
    }
    EXPECT_EQ(c.ModelsMade(), 6);
}

}  // namespace
}  // namespace vantora::game::testing
