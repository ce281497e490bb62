/*
 * Drives physics through scene objects and their components instead of through the low-level
 * physics world. A test builds objects in the fixture's world, advances it with steps of 0.02 s,
 * then checks transforms, queries or the callbacks that components received. Recorder components
 * write those callbacks into the fixture's log through a file-wide pointer, and a test drains that
 * log between phases so each check sees only new events. The static queries take no world
 * argument.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

using namespace vantora;

namespace {
// Points at the running test's log and is null outside a test. Recorders reach the log this way,
// without a reference to the fixture.
std::vector<std::string>* gLog = nullptr;

// Records contact callbacks as "<id>.<hook>:<other object>".
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    // The null check lets a callback that arrives when no fixture log is set pass without effect.
    void Rec(const char* hook, const Collider& other) {
        if (gLog) gLog->push_back(id + "." + hook + ":" + other.GetGameObject().Name());
    }
    void OnTriggerEnter(Collider& o) override { Rec("TriggerEnter", o); }
    void OnTriggerExit(Collider& o) override { Rec("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override { Rec("CollisionEnter", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Rec("CollisionExit", *c.collider); }
};

// A kinematic shot moved by position every fixed step; it bounces off what it hits.
struct Shot : Component {
    Vector3 direction{1, 0, 0};
    float speed = 60;
    int bounces = 0;
    // Starts far below any real position so the first Update always replaces it.
    float farthestX = -1e9f;
    Vector3 firstNormal{0};
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        // At 60 m/s and a 0.02 s step this asks for 1.2 m at a time, far more than the wall's 0.2
        // m thickness, so testing only the end positions could miss the wall.
        rb->MovePosition(rb->Position() + direction * speed * Time::FixedDeltaTime());
    }
    void Update() override { farthestX = std::max(farthestX, GetTransform().Position().x); }
    void OnCollisionEnter(const Collision& c) override {
        // The post-increment makes only the first contact store its normal, while later ones still
        // count.
        if (bounces++ == 0) firstNormal = c.normal;
        // Mirrors the travel direction for the next FixedUpdate: (1, 0, 0) against normal (-1, 0,
        // 0) gives (-1, 0, 0). A normal of the opposite sign would give the same result, which is
        // why the test checks firstNormal separately.
        direction = glm::reflect(direction, c.normal);
    }
};

// Empty marker type that gives FindOwner something to look for on a parent object.
struct Owner : Component {};

class PhysicsComponents : public ::testing::Test {
  protected:
    World world;
    std::vector<std::string> log;
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    // Returns the entries so far and leaves the log empty, so an event is matched by one check
    // only.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    // Floor and a 0.2 m wall across x = 5.
    GameObject& Level() {
        GameObject& g = world.CreateGameObject("walls");
        g.SetLayer(Layers::NameToLayer("Obstacle"));
        g.SetStatic(true);
        // Each box is given as centre and half extents: the floor's top is at y = 0, and the wall
        // spans x from 4.9 to 5.1 and y from 0 to 2.5.
        g.AddComponent<StaticWallsCollider>().SetBoxes(
            {{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}, {{5, 1.25f, 0}, {0.1f, 1.25f, 5}, 0}});
        return g;
    }
};
using Calls = std::vector<std::string>;
}  // namespace

TEST_F(PhysicsComponents, TriggerEnterAndExitReachBothObjectsOnceAndSwitchingOffEndsTheContact) {
    GameObject& zone = world.CreateGameObject("zone");
    zone.GetTransform().SetPosition({0, 1, 3});
    zone.AddComponent<BoxCollider>().isTrigger = true;
    zone.GetComponent<BoxCollider>()->SetSize({2, 2, 2});
    zone.AddComponent<Recorder>("zone");
    GameObject& walker = world.CreateGameObject("walker");
    walker.AddComponent<Rigidbody>().SetIsKinematic(true);
    walker.AddComponent<CapsuleCollider>().SetRadiusAndHeight(0.3f, 1.8f);
    walker.AddComponent<Recorder>("walker");
    walker.GetTransform().SetPosition({0, 1, 0});

    // 40 moves of 0.06 m end at z = 2.4. The zone spans z from 2 to 4 and the capsule's radius is
    // 0.3, so contact begins near z = 1.7 and the walker is still inside when the loop ends.
    for (int i = 0; i < 40; ++i) {  // walks through at 3 m/s
        walker.GetTransform().Translate({0, 0, 0.06f});
        world.Step(0.02f);
    }
    EXPECT_EQ(Take(), (Calls{"zone.TriggerEnter:walker", "walker.TriggerEnter:zone"}));
    // 60 more moves end at z = 6, past the 4.3 where the capsule leaves the zone.
    for (int i = 0; i < 60; ++i) {
        walker.GetTransform().Translate({0, 0, 0.06f});
        world.Step(0.02f);
    }
    EXPECT_EQ(Take(), (Calls{"zone.TriggerExit:walker", "walker.TriggerExit:zone"}));

    // Back inside, then the zone's object is switched off: the walker hears of it at once.
    walker.GetTransform().SetPosition({0, 1, 3});
    world.Step(0.02f);
    // Discards the new enter events so that the next check sees only what switching off causes.
    Take();
    zone.SetActive(false);
    // No step has run since SetActive, so the exit came from the call itself. The zone's own
    // recorder is switched off with its object and logs nothing.
    EXPECT_EQ(Take(), (Calls{"walker.TriggerExit:zone"}));
    // A further step must not report the same exit again.
    world.Step(0.02f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsComponents, ShotAtSixtyMetresPerSecondBouncesOffAThinWall) {
    Level();
    GameObject& shot = world.CreateGameObject("shot");
    shot.SetLayer(Layers::NameToLayer("Bullet"));
    shot.GetTransform().SetPosition({0, 1, 0.3f});
    shot.AddComponent<Rigidbody>().isKinematic = true;
    shot.AddComponent<SphereCollider>().radius = 0.05f;
    Shot& s = shot.AddComponent<Shot>();
    // The wall is met during the fifth move, since four reach only x = 4.8. The remaining ten
    // carry the shot about 12 m back, well past x = 0.
    for (int i = 0; i < 15; ++i) world.Step(0.02f);
    EXPECT_EQ(s.bounces, 1);
    EXPECT_NEAR(s.firstNormal.x, -1.0f, 1e-3f);
    // The centre may reach the near face less the radius, 4.9 - 0.05 = 4.85, with 1 mm of
    // tolerance.
    EXPECT_LT(s.farthestX, 4.9f - 0.05f + 1e-3f);       // never inside or past the wall
    EXPECT_LT(shot.GetTransform().Position().x, 0.0f);  // and on its way back
}

TEST_F(PhysicsComponents, DynamicBodyDrivesItsTransformAndCollisionsReachComponents) {
    Level();
    GameObject& crate = world.CreateGameObject("crate");
    crate.GetTransform().SetPosition({0, 2, 0});
    crate.AddComponent<BoxCollider>().size = Vector3{0.5f};
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<Recorder>("crate");
    for (int i = 0; i < 60; ++i) world.Step(0.02f);
    // Resting height is half of the 0.5 m box above the floor at y = 0.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.25f, 0.03f);
    // One enter is expected although the crate rests on the floor for many steps.
    EXPECT_EQ(Take(), (Calls{"crate.CollisionEnter:walls"}));
    // Moving the transform teleports the body; it falls again from there.
    crate.GetTransform().SetPosition({2, 3, 0});
    world.Step(0.02f);
    EXPECT_EQ(Take(), (Calls{"crate.CollisionExit:walls"}));
    EXPECT_NEAR(crate.GetTransform().Position().x, 2.0f, 1e-4f);
    EXPECT_LT(crate.GetTransform().Position().y, 3.0f);
}

TEST_F(PhysicsComponents, QueriesNameCollidersAndReachTheirOwners) {
    Level();
    GameObject& guard = world.CreateGameObject("guard");
    guard.AddComponent<Owner>();
    guard.GetTransform().SetPosition({2, 0, 0});
    GameObject& hitbox = world.CreateGameObject("hitbox", &guard.GetTransform());
    hitbox.SetLayer(Layers::NameToLayer("Enemy"));
    hitbox.GetTransform().SetLocalPosition({0, 1, 0});
    hitbox.AddComponent<CapsuleCollider>().radius = 0.3f;
    world.Step(0.02f);

    auto hit = Physics::Raycast({0, 1, 0}, {2, 0, 0}, 10);  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->GetGameObject(), &hitbox);
    // The distance is in metres, not in multiples of the direction's length of 2: the capsule's
    // axis is at x = 2 and its radius is 0.3, which leaves 1.7.
    EXPECT_NEAR(hit->distance, 1.7f, 1e-4f);
    // The collider sits on the child, so the search has to climb to the guard to find the Owner.
    EXPECT_EQ(hit->collider->FindOwner<Owner>(), guard.GetComponent<Owner>());
    // The mask leaves out the hitbox's layer, so the ray goes through it to the wall's near face
    // at 4.9.
    hit = Physics::Raycast({0, 1, 0}, {1, 0, 0}, 10, Layers::GetMask({"Obstacle"}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.9f, 1e-4f);
    // A zero direction counts as no hit, even with colliders around.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 0}, 10));

    Collider* found[4];
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({2, 1, 0}, 1.0f, found, Layers::GetMask({"Enemy"})), 1);
    EXPECT_EQ(found[0], hitbox.GetComponent<Collider>());
    // A switched-off object leaves the world.
    hitbox.SetActive(false);
    // No step runs between SetActive and this query, so removal must take effect immediately.
    EXPECT_TRUE(Physics::OverlapSphere({2, 1, 0}, 1.0f, Layers::GetMask({"Enemy"})).empty());
    // Layer changes made on the object are picked up at the next step.
    hitbox.SetActive(true);
    hitbox.SetLayer(Layers::NameToLayer("Ignore Player"));
    world.Step(0.02f);
    EXPECT_TRUE(Physics::OverlapSphere({2, 1, 0}, 1.0f, Layers::GetMask({"Enemy"})).empty());
    EXPECT_EQ(Physics::OverlapSphere({2, 1, 0}, 1.0f, Layers::GetMask({"Ignore Player"})).size(), 1u);

    auto box = Physics::BoxCast({0, 1, 0}, Vector3{0.25f}, {1, 0, 0}, QuaternionFromYaw(90), 10,
                                Layers::GetMask({"Obstacle"}));
    ASSERT_TRUE(box);
    // The box's half width of 0.25 stops it short of the wall: 4.9 - 0.25 = 4.65. The 90 degree
    // turn leaves a cube's reach unchanged.
    EXPECT_NEAR(box->distance, 4.65f, 0.02f);
}

TEST_F(PhysicsComponents, RagdollHangsAnimatedAndFallsJoinedWhenSimulated) {
    Level();
    GameObject& guard = world.CreateGameObject("guard");
    Ragdoll& ragdoll = guard.AddComponent<Ragdoll>();
    GameObject& torso = world.CreateGameObject("torso", &guard.GetTransform());
    torso.SetLayer(Layers::NameToLayer("Ignore Player"));
    torso.GetTransform().SetPosition({0, 1.5f, 0});
    torso.AddComponent<BoxCollider>().size = {0.4f, 0.6f, 0.3f};
    Rigidbody& torsoBody = torso.AddComponent<Rigidbody>();
    GameObject& leg = world.CreateGameObject("leg", &guard.GetTransform());
    leg.SetLayer(Layers::NameToLayer("Ignore Player"));
    leg.GetTransform().SetPosition({0, 0.85f, 0});
    leg.AddComponent<BoxCollider>().size = {0.2f, 0.6f, 0.2f};
    leg.AddComponent<Rigidbody>();
    CharacterJoint& joint = leg.AddComponent<CharacterJoint>();
    joint.connectedBody = &torsoBody;
    // In the leg's space, so at y = 0.85 + 0.325 = 1.175, the middle of the 0.05 m gap between the
    // torso's bottom at 1.2 and the leg's top at 1.15.
    joint.anchor = {0, 0.325f, 0};
    // Called after both limbs exist, because the Ragdoll component was added before its children
    // and must still find their two bodies.
    ragdoll.SetSimulated(false);
    EXPECT_EQ(ragdoll.Bodies().size(), 2u);
    const auto mask = Layers::GetMask({"Ignore Player"});
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_NEAR(torso.GetTransform().Position().y, 1.5f, 1e-5f);            // animated: stays put
    EXPECT_TRUE(Physics::OverlapSphere({0, 1.2f, 0}, 1.0f, mask).empty());  // colliders off while alive

    ragdoll.SetSimulated(true);
    // The sideways push makes the upright pair topple instead of only dropping.
    ragdoll.AddForce({2, 0, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(Physics::OverlapSphere({0, 1.2f, 0}, 1.0f, mask).size(), 2u);
    for (int i = 0; i < 150; ++i) world.Step(0.02f);
    EXPECT_LT(torso.GetTransform().Position().y, 0.6f);  // fell over
    EXPECT_GT(torso.GetTransform().Position().y, 0.0f);  // onto the floor, not through it
    // The joint's anchor seen from the torso: 1.5 - 0.325 is the same 1.175 as the leg's anchor,
    // so the two points coincide at the start and must stay close.
    const Vector3 a = torso.GetTransform().TransformPoint({0, -0.325f, 0});
    const Vector3 b = leg.GetTransform().TransformPoint({0, 0.325f, 0});
    EXPECT_LT(glm::length(a - b), 0.05f);  // still joined
}

TEST_F(PhysicsComponents, BadShapesAndJointsAreReportedByObjectAndFieldAndPlayGoesOn) {
    std::vector<std::string> messages;
    // Registered before the bad values are set, so a message is caught whether it comes from the
    // setter or from the step.
    const int listener = Log::AddListener([&](Log::Level, const std::string& m) { messages.push_back(m); });
    GameObject& crate = world.CreateGameObject("crate");
    crate.AddComponent<BoxCollider>().SetSize({0, 1, 1});
    GameObject& ball = world.CreateGameObject("ball");
    ball.AddComponent<SphereCollider>().SetRadius(-1);
    GameObject& arm = world.CreateGameObject("arm");
    arm.AddComponent<Rigidbody>();
    arm.AddComponent<CharacterJoint>();
    world.Step(0.02f);
    // The listener holds a reference to the local messages vector, so it must be removed before
    // the test returns.
    Log::RemoveListener(listener);
    auto said = [&](const std::string& part) {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const std::string& m) { return m.find(part) != m.npos; });
    };
    EXPECT_TRUE(said("BoxCollider on 'crate': size must be positive"));
    EXPECT_TRUE(said("SphereCollider on 'ball': radius must be positive"));
    EXPECT_TRUE(said("CharacterJoint on 'arm': connectedBody is not set"));
    // Crate and ball both sit at the origin; the arm has no collider and is not counted.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f).size(), 2u);  // still in the world, clamped
}
