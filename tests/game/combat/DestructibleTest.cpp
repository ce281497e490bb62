// Breakables and barrels: blast radii, chains with each barrel exploding once, clean-up timing,
// attached objects, bump flags, and ragdoll bones reporting wall hits.
#include <gtest/gtest.h>

#include "game/combat/Attachable.h"
#include "game/combat/Destructible.h"
#include "game/combat/ExplosiveBarrel.h"
#include "game/combat/RagdollReceiver.h"
#include "tests/support/ArenaFixture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::game::testing;

namespace {

// Fixture that logs the two static events into vectors the tests read back. Breakable builds a
// crate-like object from a solid model and a hidden set of pieces; Barrel puts an explosive part
// on top of such a breakable, so a barrel can also break.
class Destructibles : public ArenaTest {
  protected:
    std::vector<std::pair<Vector3, bool>> breaks;
    std::vector<std::pair<float, Vector3>> barrelBlasts;  // game time, position

    void SetUp() override {
        ArenaTest::SetUp();
        // The events are static and outlive a test, so handlers left by earlier tests go first.
        // This has to happen before a test builds its objects: they react to these events too, and
        // clearing later would cut them off.
        ExplosiveBarrel::OnExplosion.Clear();
        Destructible::OnDestructibleDestroyed.Clear();
        Destructible::OnDestructibleDestroyed.Subscribe([this](Vector3 at, bool ignorable) {
            breaks.push_back({at, ignorable});
        });
        ExplosiveBarrel::OnExplosion.Subscribe([this](Vector3 at, float) {
            barrelBlasts.push_back({Time::GameTime(), at});
        });
    }
    void TearDown() override {
        // The handlers capture this fixture, which is gone after the test; one left subscribed
        // would write into a dead object.
        ExplosiveBarrel::OnExplosion.Clear();
        Destructible::OnDestructibleDestroyed.Clear();
        ArenaTest::TearDown();
    }

    // A breakable with an intact model and two pieces (one off centre, one at the centre).
    // `activate` false leaves it to the caller to switch it on (after adding more to it).
    Destructible& Breakable(Vector3 at, const char* name = "crate", bool activate = true) {
        // Created deferred, so the object stays off until solidObject and fracturedObject have
        // been set below.
        GameObject& g = world.CreateGameObjectDeferred(name);
        g.GetTransform().SetPosition(at);
        GameObject& solid = world.CreateGameObject("solid", &g.GetTransform());
        GameObject& pieces = world.CreateGameObject("pieces", &g.GetTransform());
        // The order matters to the tests: piece 0 has an offset to fly along, piece 1 sits at the
        // centre and has none.
        for (Vector3 local : {Vector3{0.3f, 0.5f, 0}, Vector3{0, 0, 0}}) {
            GameObject& p = world.CreateGameObject("piece", &pieces.GetTransform());
            p.GetTransform().SetLocalPosition(local);
            p.AddComponent<BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
            // Without gravity the speed measured a frame after the break is still the launch
            // speed.
            p.AddComponent<Rigidbody>().useGravity = false;
        }
        pieces.SetActive(false);
        auto& d = g.AddComponent<Destructible>();
        d.solidObject = &solid;
        d.fracturedObject = &pieces;
        if (activate) world.ActivateDeferred(g);
        return d;
    }
    ExplosiveBarrel& Barrel(Vector3 at) {
        Destructible& d = Breakable(at, "barrel");
        auto& b = d.GetGameObject().AddComponent<ExplosiveBarrel>();
        // The breakable is already active here and the link is set only after the component is
        // added, so tests run a frame before setting a barrel off.
        b.destructible = &d;
        return b;
    }
};

TEST_F(Destructibles, BlastRadiiBreakStrictlyInsideAndSetBarrelsOffOnTheRim) {
    struct Case {
        float distance;
        bool breakableBreaks, barrelSetOff;
    };
    // For a blast of radius 4: at 3.99 both react, at exactly 4.0 the barrel does but the crate
    // does not, at 4.01 neither does.
    const Case cases[] = {{3.99f, true, true}, {4.0f, false, true}, {4.01f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Destructible& crate = Breakable({c.distance, 0, 0});
        // Crate and barrel lie on different axes, each at the full case distance from the blast at
        // the origin.
        ExplosiveBarrel& barrel = Barrel({0, 0, c.distance});
        Frames(1);
        ExplosiveBarrel::OnExplosion.Invoke({0, 0, 0}, 4.0f);
        EXPECT_EQ(crate.broke, c.breakableBreaks);
        EXPECT_EQ(barrel.aboutToExplode, c.barrelSetOff);
        // The crate breaks within the call, while the barrel is only marked; 0.7 s outlasts its
        // longest delay of 0.6 s.
        Seconds(0.7f);
        EXPECT_EQ(barrel.Exploded(), c.barrelSetOff);
        // Both are removed so that the next case's blast meets its own pair alone.
        Destroy(crate.GetGameObject());
        Destroy(barrel.GetGameObject());
        Frames(1);
    }
}

TEST_F(Destructibles, ABulletsBlastBreaksButSetsNoBarrelOffWhileABulletsTouchDoesAtOnce) {
    Destructible& crate = Breakable({1, 0, 0});
    ExplosiveBarrel& barrel = Barrel({-1, 0, 0});
    Frames(1);
    // Both objects are 1 m away, well inside the 3 m radius, so the barrel stays whole because of
    // which event was raised, not because of its distance.
    Bullet::OnExplosion.Invoke({0, 0, 0}, 3.0f);
    EXPECT_TRUE(crate.broke);
    EXPECT_FALSE(barrel.aboutToExplode);
    Seconds(1.0f);
    EXPECT_FALSE(barrel.Exploded());

    Bullet& shot = MakeBullet({-1, 1, 0});
    // The handler is called directly and checked with no frame in between, which shows that a
    // touch skips the chain delay.
    barrel.OnTriggerEnter(*shot.GetGameObject().GetComponent<Collider>());
    EXPECT_TRUE(barrel.Exploded());
    EXPECT_TRUE(barrel.destructible->broke);
    ASSERT_EQ(barrelBlasts.size(), 1u);
}

TEST_F(Destructibles, AChainGoesOffBarrelByBarrelAndEachExplodesOnce) {
    // With 3 m between neighbours the first blast reaches the second barrel but not the third, so
    // the third can only be set off by the second.
    ExplosiveBarrel& first = Barrel({0, 0, 0});
    ExplosiveBarrel& second = Barrel({3, 0, 0});
    ExplosiveBarrel& third = Barrel({6, 0, 0});
    Frames(1);
    const float start = Time::GameTime();
    first.Explode();
    ASSERT_EQ(barrelBlasts.size(), 1u);
    EXPECT_TRUE(second.aboutToExplode);
    EXPECT_FALSE(third.aboutToExplode);  // 6 m from the first

    // During its delay the second barrel is reached by another blast and touched by a bullet.
    Frames(5);
    ExplosiveBarrel::OnExplosion.Invoke({3, 0, -1}, 1.5f);  // reaches the second only
    Bullet& shot = MakeBullet({3, 1, 0});
    second.OnTriggerEnter(*shot.GetGameObject().GetComponent<Collider>());
    // A touch normally explodes a barrel at once, but one already waiting keeps to its running
    // delay.
    EXPECT_FALSE(second.Exploded());
    // The log also caught the blast invoked above, as entry 1. Dropping it leaves entries 1 and 2
    // for the second and third barrels.
    barrelBlasts.erase(barrelBlasts.begin() + 1, barrelBlasts.end());  // the test's own blast

    Seconds(2.0f);
    ASSERT_EQ(barrelBlasts.size(), 3u);
    EXPECT_EQ(barrelBlasts[1].second, (Vector3{3, 0, 0}));
    EXPECT_EQ(barrelBlasts[2].second, (Vector3{6, 0, 0}));
    const float secondDelay = barrelBlasts[1].first - start;
    // The delay lies between 0.5 and 0.6 s; the extra 0.021 s allows for time advancing in steps.
    EXPECT_GE(secondDelay, 0.5f - 0.021f);
    EXPECT_LE(secondDelay, 0.6f + 0.021f);
    // The third barrel's delay counts from the second's blast, not from the first, so the delays
    // add up along the chain.
    EXPECT_GT(barrelBlasts[2].first, barrelBlasts[1].first + 0.45f);
    Seconds(2.0f);
    EXPECT_EQ(barrelBlasts.size(), 3u);
}

TEST_F(Destructibles, PiecesFlyLoseTheirCollidersAfterTwoSecondsAndAllIsOffAfterThree) {
    Destructible& crate = Breakable({0, 0, 0});
    Frames(1);
    crate.Break(3.0f, false);
    GameObject* pieces = crate.fracturedObject.Get();
    ASSERT_TRUE(pieces->ActiveSelf());
    EXPECT_FALSE(crate.solidObject->ActiveSelf());
    ASSERT_EQ(crate.fracturedBodies.size(), 2u);
    Frames(1);
    // The off-centre piece flies along its offset (0.3, 0.5, 0) x 3; the centred one somewhere at 3.
    EXPECT_NEAR(glm::length(crate.fracturedBodies[0]->Velocity()), glm::length(Vector3{0.9f, 1.5f, 0}),
                0.05f);
    EXPECT_NEAR(glm::length(crate.fracturedBodies[1]->Velocity()), 3.0f, 0.05f);
    // The checks straddle the two limits: about 1.9 s after the break the colliders are still on,
    // at 2.1 s they are off while the object stays active, and at 3.1 s the whole object is off.
    Seconds(1.9f);
    EXPECT_TRUE(crate.fracturedColliders[0]->Enabled());
    Seconds(0.2f);
    EXPECT_FALSE(crate.fracturedColliders[0]->Enabled());
    EXPECT_TRUE(crate.GetGameObject().ActiveSelf());
    Seconds(1.0f);
    EXPECT_FALSE(crate.GetGameObject().ActiveSelf());
    crate.Break(false);  // a second break changes nothing
    EXPECT_EQ(breaks.size(), 1u);
}

TEST_F(Destructibles, AttachedObjectsBreakWithTheirCarrier) {
    Destructible& shelf = Breakable({0, 0, 0}, "shelf");
    // Left off until its carrier is set, because an Attachable that finds no carrier removes
    // itself, as the loose one below does.
    Destructible& vase = Breakable({0, 1, 0}, "vase", false);
    vase.GetGameObject().AddComponent<Attachable>().attachtedTo = &shelf;
    world.ActivateDeferred(vase.GetGameObject());
    GameObject& picture = world.CreateGameObjectDeferred("picture");
    picture.AddComponent<Attachable>().attachtedTo = &shelf;
    world.ActivateDeferred(picture);
    GameObject& loose = world.CreateGameObject("loose");
    loose.AddComponent<Attachable>();  // no carrier: removes itself
    Frames(2);
    EXPECT_EQ(loose.GetComponent<Attachable>(), nullptr);
    // The vase has a Destructible, so it breaks and raises its own event; the picture has none and
    // is just switched off. That makes two events, shelf and vase.
    shelf.Break(false);
    EXPECT_TRUE(vase.broke);
    EXPECT_FALSE(picture.ActiveSelf());
    EXPECT_EQ(breaks.size(), 2u);
}

TEST_F(Destructibles, BumpsBreakWithTheFlagOfWhoBumpedAndBulletsByTouch) {
    struct Case {
        const char* layer;
        bool corpseBreak;
        bool breaks, ignorable;
    };
    // The layer decides first: a player's bump is not ignorable, an enemy's is. "Ignore Player"
    // breaks the crate only with corpseBreak set, and "Default" does not break it even then.
    const Case cases[] = {{"Player", false, true, false},
                          {"Enemy", false, true, true},
                          {"Ignore Player", false, false, false},
                          {"Ignore Player", true, true, false},
                          {"Default", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + (c.corpseBreak ? " corpseBreak" : ""));
        breaks.clear();
        Destructible& crate = Breakable({0, 0, 0});
        crate.corpseBreak = c.corpseBreak;
        GameObject& body = world.CreateGameObject("body");
        body.SetLayer(L(c.layer));
        // A hand-made collision carrying just the collider is enough, since the outcome follows
        // from the layer of the collider's object.
        Collision hit;
        hit.collider = &body.AddComponent<SphereCollider>();
        crate.OnCollisionEnter(hit);
        EXPECT_EQ(crate.broke, c.breaks);
        ASSERT_EQ(breaks.size(), c.breaks ? 1u : 0u);
        if (c.breaks) {
            EXPECT_EQ(breaks[0].second, c.ignorable);
        }
    }
    Destructible& glass = Breakable({5, 0, 0});
    glass.OnTriggerEnter(*MakeBullet({5, 1, 0}).GetGameObject().GetComponent<Collider>());
    EXPECT_TRUE(glass.broke);
}

TEST_F(Destructibles, RagdollBonesReportObstacleHitsToTheirOwner) {
    GameObject& guard = world.CreateGameObjectDeferred("guard");
    Target& owner = guard.AddComponent<Target>();
    GameObject& bone = world.CreateGameObject("bone", &guard.GetTransform());
    auto& receiver = bone.AddComponent<RagdollReceiver>();
    // The guard is switched on once the bone hangs below it, so the receiver can find its owner
    // among its parents.
    world.ActivateDeferred(guard);
    GameObject& stray = world.CreateGameObject("stray");
    auto& orphan = stray.AddComponent<RagdollReceiver>();
    // With no owner above it, a receiver turns itself off as soon as it is created.
    EXPECT_FALSE(orphan.Enabled());

    GameObject& wall = world.CreateGameObject("wall");
    wall.SetLayer(L("Obstacle"));
    GameObject& floor = world.CreateGameObject("floor");
    Collision hit;
    hit.collider = &wall.AddComponent<BoxCollider>();
    receiver.OnCollisionEnter(hit);
    // The same collision now points at a floor left on its default layer, so of the two hits only
    // the wall's is counted.
    hit.collider = &floor.AddComponent<BoxCollider>();
    receiver.OnCollisionEnter(hit);
    EXPECT_EQ(owner.ragdollHits, 1);
}

}  // namespace
