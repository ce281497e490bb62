// Objects switched off and on again, as pools do: their colliders and bodies stay parked in the
// physics world while off, and that must not show. Also the shapes set off their object's origin,
// which are built as hulls around their centre.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

using namespace vantora;

namespace {
std::vector<std::string>* gLog = nullptr;

// Records contact callbacks as "<object>.<hook>:<other object>".
struct Listener : Component {
    void Rec(const char* hook, const Collider& other) {
        if (gLog) gLog->push_back(GetGameObject().Name() + "." + hook + ":" + other.GetGameObject().Name());
    }
    void OnTriggerEnter(Collider& o) override { Rec("TriggerEnter", o); }
    void OnTriggerExit(Collider& o) override { Rec("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override { Rec("CollisionEnter", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Rec("CollisionExit", *c.collider); }
};

using Calls = std::vector<std::string>;

class SwitchOff : public ::testing::Test {
  protected:
    World world;
    std::vector<std::string> log;
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    Calls Take() { return std::exchange(log, {}); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.02f);
    }
    PhysicsWorld& Physics() { return PhysicsSystem::Get(world).GetPhysicsWorld(); }

    // A 2 m trigger box around `at` (no body of its own, as a level's zones are).
    GameObject& Zone(const char* name, Vector3 at) {
        GameObject& g = world.CreateGameObject(name);
        g.GetTransform().SetPosition(at);
        auto& box = g.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.SetSize({2, 2, 2});
        g.AddComponent<Listener>();
        return g;
    }
    // A pooled shot: a small kinematic trigger sphere.
    GameObject& Shot(Vector3 at) {
        GameObject& g = world.CreateGameObject("shot");
        g.GetTransform().SetPosition(at);
        g.AddComponent<SphereCollider>().isTrigger = true;
        g.GetComponent<SphereCollider>()->SetRadius(0.1f);
        g.AddComponent<Rigidbody>().isKinematic = true;
        g.AddComponent<Listener>();
        return g;
    }
};
}  // namespace

TEST_F(SwitchOff, MidContactGivesOneExitAndSwitchingOnFindsOnlyWhatIsThere) {
    Zone("zone", {0, 1, 0});
    GameObject& shot = Shot({0, 1, 0});
    Steps(1);
    EXPECT_EQ(Take(), (Calls{"zone.TriggerEnter:shot", "shot.TriggerEnter:zone"}));

    shot.SetActive(false);  // mid-contact: the zone hears at once, and once
    EXPECT_EQ(Take(), (Calls{"zone.TriggerExit:shot"}));
    Steps(5);
    EXPECT_EQ(Take(), Calls{}) << "a parked shot meets nothing";

    shot.SetActive(true);  // back where it was: the contact begins again
    Steps(1);
    EXPECT_EQ(Take(), (Calls{"zone.TriggerEnter:shot", "shot.TriggerEnter:zone"}));

    // Off, moved, on: it is where it was moved to and never where it was.
    shot.SetActive(false);
    Take();
    shot.GetTransform().SetPosition({10, 1, 0});
    shot.SetActive(true);
    Steps(3);
    EXPECT_EQ(Take(), Calls{});
    EXPECT_EQ(shot.GetTransform().Position(), (Vector3{10, 1, 0}));

    // A move asked for before switching off is dropped: back on, the shot does not sweep
    // from its old place through the zone to the target.
    shot.GetComponent<Rigidbody>()->MovePosition({-10, 1, 0});
    shot.SetActive(false);
    shot.SetActive(true);
    Steps(2);
    EXPECT_EQ(Take(), Calls{});
    EXPECT_EQ(shot.GetTransform().Position(), (Vector3{10, 1, 0}));

    // Only the collider switched off, the body left on: the same single exit.
    shot.GetTransform().SetPosition({0, 1, 0});
    Steps(1);
    Take();
    shot.GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(Take(), (Calls{"zone.TriggerExit:shot", "shot.TriggerExit:zone"}));
    Steps(2);
    EXPECT_EQ(Take(), Calls{});
    shot.GetComponent<SphereCollider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Take(), (Calls{"zone.TriggerEnter:shot", "shot.TriggerEnter:zone"}));
}

TEST_F(SwitchOff, DynamicBodyComesBackAtRestWithoutItsOldContacts) {
    GameObject& floor = world.CreateGameObject("floor");
    floor.SetStatic(true);
    floor.AddComponent<StaticWallsCollider>().SetBoxes({{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}});
    floor.AddComponent<Listener>();
    GameObject& ball = world.CreateGameObject("ball");
    ball.GetTransform().SetPosition({0, 0.5f, 0});
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    Rigidbody& body = ball.AddComponent<Rigidbody>();
    ball.AddComponent<Listener>();
    Steps(3);
    body.SetVelocity({6, 0, 0});  // rolling on the floor
    Steps(2);
    EXPECT_EQ(Take(), (Calls{"floor.CollisionEnter:ball", "ball.CollisionEnter:floor"}));

    ball.SetActive(false);
    EXPECT_EQ(Take(), (Calls{"floor.CollisionExit:ball"}));
    ball.GetTransform().SetPosition({-5, 5, 3});
    ball.SetActive(true);
    EXPECT_EQ(body.Velocity(), (Vector3{0.0f})) << "no motion kept from before";
    EXPECT_EQ(body.AngularVelocity(), (Vector3{0.0f}));
    Steps(1);
    EXPECT_EQ(Take(), Calls{}) << "in the air, touching nothing";
    const Vector3 p = ball.GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, -5.0f);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
    EXPECT_LT(p.y, 5.0f) << "it falls from rest";
    EXPECT_GT(p.y, 4.98f);
    Steps(100);
    EXPECT_EQ(Take(), (Calls{"floor.CollisionEnter:ball", "ball.CollisionEnter:floor"}));
    EXPECT_NEAR(ball.GetTransform().Position().x, -5.0f, 1e-3f);
}

TEST_F(SwitchOff, SwitchedOffCollidersAreOutOfQueriesAndComeBackWhereTheyAreNow) {
    GameObject& shot = Shot({0, 1, 0});
    auto ray = [](float x) { return Physics::Raycast({x, 1, -5}, {0, 0, 1}, 10); };
    auto near = [](float x) {
        std::vector<Collider*> found = Physics::OverlapSphere({x, 1, 0}, 0.5f);
        return found.size();
    };
    Steps(1);
    ASSERT_TRUE(ray(0).has_value());
    EXPECT_EQ(near(0), 1u);
    shot.SetActive(false);
    EXPECT_FALSE(ray(0).has_value());
    EXPECT_EQ(near(0), 0u);
    EXPECT_FALSE(
        Physics::BoxCast({0, 1, -5}, Vector3{0.3f}, {0, 0, 1}, Quaternion{1, 0, 0, 0}, 10).has_value());
    shot.GetTransform().SetPosition({4, 1, 0});
    shot.SetActive(true);
    EXPECT_FALSE(ray(0).has_value());
    ASSERT_TRUE(ray(4).has_value());
    EXPECT_NEAR(ray(4)->distance, 4.9f, 1e-4f);
    EXPECT_EQ(near(4), 1u);

    // Destroyed while switched off, it leaves the world for good.
    const int before = Physics().ColliderCount();
    shot.SetActive(false);
    world.Destroy(shot);
    Steps(1);
    EXPECT_EQ(Physics().ColliderCount(), before - 1);
}

namespace {
// A shape set off its object's origin, and rays that hit one of its faces square on.
struct OffsetCase {
    const char* name;
    ShapeDesc shape;
    Vector3 faceCentre;  // where the ray from +X should enter, in the object's frame
};
ShapeDesc Offset(ShapeDesc::Type type, Vector3 center) {
    ShapeDesc s;
    s.type = type;
    s.center = center;
    s.size = {1, 2, 0.6f};
    s.radius = 0.4f;
    s.height = 1.8f;
    return s;
}
}  // namespace

TEST(OffsetShapes, BulletSeesThemWhereTheExactTestsDo) {
    const OffsetCase cases[] = {
        {"box", Offset(ShapeDesc::Type::Box, {0.3f, 1, 0.2f}), {0.8f, 1, 0.2f}},
        {"sphere", Offset(ShapeDesc::Type::Sphere, {0.3f, 1, 0.2f}), {0.7f, 1, 0.2f}},
        {"capsule", Offset(ShapeDesc::Type::Capsule, {0.3f, 0.9f, 0.2f}), {0.7f, 1.4f, 0.2f}},
    };
    const Quaternion turned = QuaternionFromYaw(90);
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        const Vector3 at{2, 0, 1};
        const ColliderId id = w.AddCollider(c.shape, at, turned, 0, false, nullptr);
        // The face turns with the object; a ray toward it along the turned +X axis.
        const Vector3 axis = turned * Vector3{1, 0, 0};
        const Vector3 face = at + turned * c.faceCentre;
        const Vector3 origin = face + axis * 3.0f;
        PhysicsHit exact, bullet;
        ASSERT_TRUE(w.Raycast(origin, -axis, 10, ~0u, QueryTriggerInteraction::Collide, exact));
        ASSERT_TRUE(w.RaycastBullet(origin, -axis, 10, ~0u, QueryTriggerInteraction::Collide, bullet));
        EXPECT_EQ(bullet.collider, id);
        EXPECT_NEAR(exact.distance, 3.0f, 1e-4f);
        EXPECT_NEAR(bullet.distance, 3.0f, 2e-3f);
        // Nothing where the shape would be without its offset.
        std::vector<ColliderId> found;
        w.OverlapSphere(at + turned * (c.faceCentre + Vector3{0.25f, 0, 0}), 0.2f, ~0u,
                        QueryTriggerInteraction::Collide, found);
        EXPECT_TRUE(found.empty());
        w.OverlapSphere(face - axis * 0.1f, 0.05f, ~0u, QueryTriggerInteraction::Collide, found);
        EXPECT_EQ(found, std::vector<ColliderId>{id});
    }
}

TEST_F(SwitchOff, BoxSetAboveItsOriginRestsOnTheFloorByItsBottom) {
    GameObject& floor = world.CreateGameObject("floor");
    floor.SetStatic(true);
    floor.AddComponent<StaticWallsCollider>().SetBoxes({{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}});
    GameObject& crate = world.CreateGameObject("crate");
    crate.GetTransform().SetPosition({0, 2, 0});
    auto& box = crate.AddComponent<BoxCollider>();
    box.SetSize({0.8f, 0.8f, 0.8f});
    box.SetCenter({0, 0.4f, 0});
    crate.AddComponent<Rigidbody>();
    Steps(150);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.0f, 0.02f);
}
