// Bullets: contact rules as sequences, flight, deflection, jumps between opponents, and the end
// of misses (lifetime, level bounds) so pooled bullets come back.
#include <gtest/gtest.h>

#include "game/combat/DedicatedObjectPooler.h"
#include "game/player/PlayerCombat.h"
#include "tests/support/ArenaFixture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::game::testing;

namespace {

// Solid contacts go to SolidContact together with a surface normal, trigger contacts to
// TriggerContact without one.
enum class Contact { SolidWall, TriggerWall, TriggerEnemy, TriggerOther };

struct Step {
    Contact contact;
    bool aliveAfter;
    // Checked after the bullet has ended too, where it must keep its last value.
    float dirZAfter;  // +1 flying on, -1 mirrored by the wall
};

// One bullet's settings and the contacts it meets in order. The amount is the number of bounces it
// may make. The rows leave enemies false; jumps between opponents are tried in BulletPhysics.
struct SequenceCase {
    const char* name;
    bool walls, enemies, pierce, explosive;
    int amount;
    std::vector<Step> steps;
    int enemyHits;
};

// Contacts are handed to the bullet by direct calls, so their order is exact and does not depend
// on the physics step.
class BulletContacts : public ArenaTest {};

TEST_F(BulletContacts, SequencesOfContactsBounceJumpPierceAndEnd) {
    // In the first row the amount of 2 pays for two mirrored contacts, -1 and then +1. The third
    // solid contact finds nothing left and changes nothing, and the trigger after it ends the
    // bullet. Trigger contacts spend no bounce, so in the third row the solid contact can still
    // use the only one. Steps listed after an ending check that a finished bullet ignores further
    // contacts.
    const std::vector<SequenceCase> cases = {
        {"two wall bounces, the third solid contact is not mirrored",
         true,
         false,
         false,
         false,
         2,
         {{Contact::SolidWall, true, -1},
          {Contact::SolidWall, true, 1},
          {Contact::SolidWall, true, 1},
          {Contact::TriggerWall, false, 1}},
         0},
        {"trigger contacts fly on while bounces are left",
         true,
         false,
         false,
         false,
         2,
         {{Contact::TriggerWall, true, 1},
          {Contact::TriggerOther, true, 1},
          {Contact::SolidWall, true, -1},
          {Contact::SolidWall, true, 1},
          {Contact::TriggerWall, false, 1}},
         0},
        // The physics step reports triggers before solids: one wall giving both in one step.
        {"a wall's trigger and solid contact in one step, last bounce",
         true,
         false,
         false,
         false,
         1,
         {{Contact::TriggerWall, true, 1}, {Contact::SolidWall, true, -1}, {Contact::TriggerWall, false, -1}},
         0},
        {"after hitting an opponent it bounces no more",
         true,
         false,
         false,
         false,
         3,
         {{Contact::TriggerEnemy, false, 1}, {Contact::SolidWall, false, 1}},
         1},
        {"piercing passes the first opponent and ends at the next contact",
         false,
         false,
         true,
         false,
         1,
         {{Contact::TriggerEnemy, true, 1}, {Contact::TriggerEnemy, false, 1}},
         2},
        {"a plain bullet ends at its first contact",
         false,
         false,
         false,
         false,
         1,
         {{Contact::TriggerWall, false, 1}, {Contact::TriggerEnemy, false, 1}},
         0},
        {"an explosive wall-bouncer explodes and ends at once",
         true,
         false,
         false,
         true,
         3,
         {{Contact::TriggerEnemy, false, 1}},
         1},
    };
    // Only the wall has the obstacle layer. The crate keeps the default one, yet its trigger
    // contact passes as well while bounces are left.
    GameObject& wall = world.CreateGameObject("wall");
    wall.SetLayer(L("Obstacle"));
    GameObject& other = world.CreateGameObject("crate");
    Target& enemy = Enemy({0, 0, 50});
    int explosions = 0;
    Bullet::OnExplosion.Subscribe([&](Vector3, float r) {
        EXPECT_FLOAT_EQ(r, 2.5f);
        ++explosions;
    });
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        enemy.hits.clear();
        explosions = 0;
        Bullet& b = MakeBullet({0, 1, 0});
        // In order: direction, speed, damage, whether an opponent fired it, a value this test does
        // not check, explosive, explosion radius, bouncing off walls, jumping between opponents,
        // jump radius, piercing and amount.
        b.Set({0, 0, 1}, 10, 7, false, 1, c.explosive, 2.5f, c.walls, c.enemies, 5, c.pierce, c.amount);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            switch (s.contact) {
                case Contact::SolidWall:
                    // The normal faces the incoming bullet, so mirroring turns a z of +1 into -1.
                    // On the way back the same normal still turns it around.
                    b.SolidContact(wall, {0, 0, -1});
                    break;
                case Contact::TriggerWall:
                    b.TriggerContact(wall);
                    break;
                case Contact::TriggerEnemy:
                    b.TriggerContact(enemy.GetGameObject());
                    break;
                case Contact::TriggerOther:
                    b.TriggerContact(other);
                    break;
            }
            EXPECT_EQ(b.isSet, s.aliveAfter);
            EXPECT_EQ(b.GetGameObject().ActiveSelf(), s.aliveAfter);
            EXPECT_FLOAT_EQ(b.direction.z, s.dirZAfter);
        }
        EXPECT_EQ(static_cast<int>(enemy.hits.size()), c.enemyHits);
        // An explosive bullet must raise the event exactly once, and the others not at all.
        EXPECT_EQ(explosions, c.explosive ? 1 : 0);
    }
}

TEST_F(BulletContacts, OpponentsBulletsPassOpponentsAndIgnoredLayersAndHurtTheNinja) {
    Target& enemy = Enemy({0, 0, 5});
    PlayerController& ninja = Ninja({0, 1, 10});
    Frames(1);
    GameObject& corpse = world.CreateGameObject("corpse");
    corpse.SetLayer(L("Ignore Player"));
    Bullet& b = MakeBullet({0, 1, 0});
    // The damage of 30 takes the ninja from 100 to 70. The same bullet first passes the opponent
    // and the ignored layer, which shows that neither contact used it up.
    b.Set({0, 0, 1}, 10, 30, true, 1, false, 0, false, false, 0, false, 1);
    b.TriggerContact(enemy.GetGameObject());
    b.TriggerContact(corpse);
    EXPECT_TRUE(b.isSet);
    EXPECT_TRUE(enemy.hits.empty());
    b.TriggerContact(ninja.GetGameObject());
    EXPECT_FALSE(b.isSet);
    EXPECT_EQ(ninja.HealthPoints(), 70);

    // An unarmed bullet (just taken from its pool) ignores every contact.
    Bullet& idle = MakeBullet({0, 1, 0});
    idle.TriggerContact(ninja.GetGameObject());
    EXPECT_EQ(ninja.HealthPoints(), 70);
    EXPECT_TRUE(idle.GetGameObject().ActiveSelf());

    // The ninja's own shot starts inside the ninja and flies on.
    Bullet& own = MakeBullet({0, 1, 10});
    own.Set({0, 0, -1}, 10, 30, false, 1, false, 0, false, false, 0, false, 1);
    own.TriggerContact(ninja.GetGameObject());
    EXPECT_TRUE(own.isSet);
    EXPECT_EQ(ninja.HealthPoints(), 70);
}

TEST_F(BulletContacts, ADeflectingWeaponTurnsBackThreeBulletsAndTheFourthHurts) {
    // The ninja's own combat component answers the bullet: a weapon that deflects three.
    PlayerController& ninja = Ninja({0, 1, 10});
    Frames(1);
    Weapon deflecting;
    deflecting.canDeflect = true;
    deflecting.deflectAmount = 3;
    // Equipped once, before the loop, because the three deflections belong to the weapon and are
    // shared by the four bullets.
    ninja.GetGameObject().GetComponent<PlayerCombat>()->EquipWeapon(deflecting);
    Target& shooter = Enemy({0, 0, 0});
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Bullet& b = MakeBullet({0, 1, 9});
        b.Set({0, 0, 1}, 10, 10, true, 1, false, 0, false, false, 0, false, 1);
        b.TriggerContact(ninja.GetGameObject());
        if (i < 3) {
            // A deflected bullet stays armed, flies the other way and changes sides. The change of
            // sides is what lets it hurt the shooter on the next contact.
            EXPECT_TRUE(b.isSet);
            EXPECT_FALSE(b.isEnemy);
            EXPECT_FLOAT_EQ(b.direction.z, -1);
            EXPECT_EQ(ninja.HealthPoints(), 100);
            // Now the ninja's: it hurts the opponent it reaches.
            b.TriggerContact(shooter.GetGameObject());
            EXPECT_FALSE(b.isSet);
        } else {
            EXPECT_FALSE(b.isSet);
            EXPECT_EQ(ninja.HealthPoints(), 90);
        }
    }
    EXPECT_EQ(shooter.hits.size(), 3u);
}

TEST_F(BulletContacts, DisintegratingBulletsDissolveTheirVictimAndPooledBulletsForgetIt) {
    Target& enemy = Enemy({0, 0, 5});
    Bullet& b = MakeBullet({0, 1, 0});
    b.Set({0, 0, 1}, 10, 5, false, 1, false, 0, false, false, 0, false, 1);
    // The payload is added after arming. Its delay of 0.7 reaches the victim along with the hit.
    b.SetDisintegrate(true, nullptr, 0.7f);
    b.TriggerContact(enemy.GetGameObject());
    ASSERT_EQ(enemy.hits.size(), 1u);
    EXPECT_TRUE(enemy.hits[0].payload);
    EXPECT_EQ(enemy.dissolves, 1);
    EXPECT_FLOAT_EQ(enemy.dissolveDelay, 0.7f);

    // The same object reused by an opponent's shot, then by a plain shot of the ninja's.
    b.GetGameObject().SetActive(true);
    b.Set({0, 0, 1}, 10, 5, false, 1, false, 0, false, false, 0, false, 1);
    // Arming a reused bullet must leave no payload from its earlier flight, or an ordinary shot
    // would dissolve its victim.
    EXPECT_FALSE(b.disintegrate);
    b.TriggerContact(enemy.GetGameObject());
    ASSERT_EQ(enemy.hits.size(), 2u);
    EXPECT_FALSE(enemy.hits[1].payload);
    EXPECT_EQ(enemy.dissolves, 1);
}

// The bullets here move by stepped frames, and no opponent is in their way.
class BulletFlight : public ArenaTest {};

TEST_F(BulletFlight, MovesBySpeedEachStepAndFlattensAboveOneAndAHalfMetres) {
    Bullet& b = MakeBullet({0, 1.4f, 0});
    // Normalised, this is about 0.196 up and 0.981 forward. A step of 0.02 s at speed 10 covers
    // 0.2 m, so the height goes 1.439, 1.478, 1.518. The third step crosses 1.5 and the climb
    // stops there.
    const Vector3 up = glm::normalize(Vector3{0, 0.2f, 1});
    b.Set(up, 10, 1, true, 0, false, 0, false, false, 0, false, 1);
    Frames(1);
    const Vector3 p1 = b.GetTransform().Position();
    EXPECT_NEAR(p1.z, up.z * 10 * 0.02f, 1e-4f);
    EXPECT_NEAR(p1.y, 1.4f + up.y * 0.2f, 1e-4f);
    Frames(5);
    EXPECT_FLOAT_EQ(b.direction.y, 0);
    EXPECT_FLOAT_EQ(b.direction.z, up.z);  // not renormalised
    const float y = b.GetTransform().Position().y;
    Frames(5);
    EXPECT_NEAR(b.GetTransform().Position().y, y, 1e-4f);
    EXPECT_GT(y, 1.5f);
    // The height can exceed 1.5 by one step's climb at most, because the limit is noticed only
    // after it has been crossed.
    EXPECT_LT(y, 1.5f + up.y * 0.2f + 1e-4f);
}

TEST_F(BulletFlight, AReusedBulletFliesFromWhereItsShooterPlacedIt) {
    Bullet& b = MakeBullet({0, 1, 0});
    b.Set({0, 0, 1}, 10, 1, true, 0, false, 0, false, false, 0, false, 1);
    // Three steps take the bullet to about z = 0.6. A reuse that continued from the old place
    // would show up in the z check below.
    Frames(3);
    b.End();
    Frames(1);
    // Taken again: switched on, placed, armed, as the shooters do.
    b.GetGameObject().SetActive(true);
    b.GetTransform().SetPosition({10, 1, 0});
    b.Set({1, 0, 0}, 10, 1, true, 0, false, 0, false, false, 0, false, 1);
    Frames(1);
    const Vector3 p = b.GetTransform().Position();
    // One step of 0.2 m from x = 10, with nothing skipped or doubled on the first frame after
    // reuse.
    EXPECT_NEAR(p.x, 10.2f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    Frames(1);
    EXPECT_NEAR(b.GetTransform().Position().x, 10.4f, 1e-3f);
}

TEST_F(BulletFlight, AMissEndsAfterItsLifetimeOrOutsideTheLevelAndReturnsToItsPool) {
    // Into open space, no walls: only the lifetime ends it.
    Bullet& slow = MakeBullet({0, 1, 0});
    slow.maxLifetime = 1.0f;
    slow.Set({0, 0, 1}, 1, 1, true, 0, false, 0, false, false, 0, false, 1);
    // Checked on both sides of the one-second limit, at 0.9 s and at 1.1 s. At 1 m/s the bullet
    // barely moves, so distance plays no part.
    Seconds(0.9f);
    EXPECT_TRUE(slow.isSet);
    Seconds(0.2f);
    EXPECT_FALSE(slow.isSet);
    EXPECT_FALSE(slow.GetGameObject().ActiveSelf());

    // A level 40 m wide: a fast bullet leaving it ends long before its lifetime.
    Floor();
    Bullet& fast = MakeBullet({0, 1, 0});
    fast.Set({1, 0, 0}, 50, 1, true, 0, false, 0, false, false, 0, false, 1);
    Seconds(0.3f);  // 15 m: inside the floor's 20 m half width
    EXPECT_TRUE(fast.isSet);
    // The limit is 20 + 5 = 25 m, and 50 m/s for 0.6 s gives 30.
    Seconds(0.3f);  // 30 m: past the 5 m margin
    EXPECT_FALSE(fast.isSet);
    EXPECT_LT(fast.Age(), 1.0f);
}

TEST_F(BulletFlight, PooledBulletsComeBackAfterMissing) {
    Floor();
    // The pool calls this whenever it needs another object. The collider and the body are added
    // before the bullet component, and the body is kinematic without gravity because the bullet
    // moves itself.
    auto bulletTemplate = std::make_shared<ObjectTemplate>("Bullet", [this](World& w, Transform* parent) {
        GameObject& g = w.CreateGameObject("Bullet", parent);
        (void)this;
        g.SetLayer(Layers::NameToLayer("Bullet"));
        g.AddComponent<SphereCollider>().isTrigger = true;
        auto& rb = g.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        g.AddComponent<Bullet>();
        return &g;
    });
    // Deferred so that the pool has its key and template before it wakes.
    GameObject& holder = world.CreateGameObjectDeferred("pools");
    auto& pool = holder.AddComponent<DedicatedObjectPooler>();
    pool.key = "BulletPool";
    pool.objectReference = bulletTemplate;
    world.ActivateDeferred(holder);
    // A shot every 0.25 s at 40 m/s leaves the bullets 10 m apart, so few are in the air together.
    // If misses did not come back, twenty shots would need far more than four objects.
    for (int shot = 0; shot < 20; ++shot) {
        GameObject* g = pool.GetObject(true, true);
        ASSERT_NE(g, nullptr);
        g->GetTransform().SetPosition({0, 1, 0});
        g->GetComponent<Bullet>()->Set({0, 0, -1}, 40, 1, true, 0, false, 0, false, false, 0, false, 1);
        Seconds(0.25f);
    }
    // Gives the last shots time to leave the level before every pooled object is checked for being
    // off.
    Seconds(1.0f);
    // Every miss ended, so the pool never needed more than the few bullets flying at once.
    EXPECT_LE(pool.PooledObjects().size(), 4u);
    for (const auto& h : pool.PooledObjects()) EXPECT_FALSE(h->ActiveSelf());
}

// Here the physics step finds the contacts itself, so walls and opponents must really stand in the
// bullet's path.
class BulletPhysics : public ArenaTest {};

TEST_F(BulletPhysics, ABulletStopsAtAWallAndABouncingOneComesBack) {
    Floor({{{0, 1.25f, 5}, {3, 1.25f, 0.1f}, 0}});
    Bullet& plain = MakeBullet({0, 1, 0});
    plain.Set({0, 0, 1}, 20, 1, true, 0, false, 0, false, false, 0, false, 1);
    // Without the wall at z = 5 the bullet would be at z = 10 after half a second at 20 m/s.
    Seconds(0.5f);
    EXPECT_FALSE(plain.isSet);
    EXPECT_LT(plain.GetTransform().Position().z, 5.2f);

    Bullet& bouncing = MakeBullet({0, 1, 0});
    bouncing.Set({0, 0, 1}, 20, 1, false, 0, false, 0, true, false, 0, false, 1);
    Seconds(0.5f);
    EXPECT_TRUE(bouncing.isSet);
    EXPECT_FLOAT_EQ(bouncing.direction.z, -1);
    // The single bounce has been spent, but the bullet flies on until its next contact or the end
    // of its range.
    EXPECT_EQ(bouncing.ricochetAmount, 0);
    EXPECT_LT(bouncing.GetTransform().Position().z, 4.9f);
}

TEST_F(BulletPhysics, AnOpponentsBulletFlyingIntoTheNinjaHurtsIt) {
    Floor();
    PlayerController& ninja = Ninja({0, 0.95f, 6});
    Frames(1);
    Bullet& shot = MakeBullet({0, 1, 0});
    shot.Set({0, 0, 1}, 20, 25, true, 0, false, 0, false, false, 0, false, 1);
    // In this time the bullet could cover 10 m, well past the ninja at 6, and the hit of 25 must
    // be counted once.
    Seconds(0.5f);
    EXPECT_FALSE(shot.isSet);
    EXPECT_EQ(ninja.HealthPoints(), 75);
}

TEST_F(BulletPhysics, AJumpingBulletGoesFromAToTheNearestOtherOpponentAndEndsAfterC) {
    Floor();
    Target& a = Enemy({0, 0, 4}, "A");
    Target& b = Enemy({3, 0, 4}, "B");          // 3 m from A
    Target& c = Enemy({5, 0, 4}, "C");          // 5 m from A, 2 m from B
    Target& far = Enemy({-5.8f, 0, 4}, "far");  // beyond the 5 m radius from A
    Frames(1);
    Bullet& bullet = MakeBullet({0, 1, 0});
    // Two jumps within 5 m. From A the nearest is B at 3 m, from B it is C at 2 m, and at C no
    // jump is left, so the bullet ends. The path of about 9 m fits easily into 1.5 s at 15 m/s.
    bullet.Set({0, 0, 1}, 15, 10, false, 0, false, 0, false, true, 5, false, 2);
    Seconds(1.5f);
    EXPECT_FALSE(bullet.isSet);
    EXPECT_EQ(a.hits.size(), 1u);
    EXPECT_EQ(b.hits.size(), 1u);
    EXPECT_EQ(c.hits.size(), 1u);
    EXPECT_EQ(far.hits.size(), 0u);
    EXPECT_EQ(bullet.ricochetAmount, 0);
}

TEST_F(BulletPhysics, AJumpThatFindsOnlyTheOpponentJustHitEndsTheBullet) {
    Floor();
    Target& a = Enemy({0, 0, 4}, "A");
    Frames(1);
    Bullet& bullet = MakeBullet({0, 1, 0});
    bullet.Set({0, 0, 1}, 15, 10, false, 0, false, 0, false, true, 5, false, 2);
    Seconds(0.5f);
    EXPECT_FALSE(bullet.isSet);
    EXPECT_EQ(a.hits.size(), 1u);
    // The opponent just hit is not a target for the jump, otherwise the bullet would strike it
    // again. As no jump took place, the amount keeps its full 2.
    EXPECT_EQ(bullet.ricochetAmount, 2);
}

}  // namespace
