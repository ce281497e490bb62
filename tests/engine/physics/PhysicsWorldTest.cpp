#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "tests/support/WallLevel.h"

using namespace vantora;

namespace {
constexpr int kDefault = 0, kPlayer = 3, kEnemy = 4, kObstacle = 5, kBullet = 6;
constexpr std::uint32_t Bit(int l) {
    return 1u << l;
}
const Quaternion kId{1, 0, 0, 0};

ShapeDesc Box(Vector3 size) {
    ShapeDesc s;
    s.type = ShapeDesc::Type::Box;
    s.size = size;
    return s;
}
ShapeDesc Sphere(float r) {
    ShapeDesc s;
    s.type = ShapeDesc::Type::Sphere;
    s.radius = r;
    return s;
}

void* User(int i) {
    static int tags[64];
    tags[i] = i;
    return &tags[i];
}

// Names of the events of the last step touching `id`, like "TriggerEnter".
std::vector<std::string> Kinds(const PhysicsWorld& w, ColliderId id) {
    static const char* names[] = {"TriggerEnter",   "TriggerStay",   "TriggerExit",
                                  "CollisionEnter", "CollisionStay", "CollisionExit"};
    std::vector<std::string> out;
    for (const ContactEvent& e : w.Events())
        if (e.a == id || e.b == id) out.push_back(names[static_cast<int>(e.kind)]);
    return out;
}
using Names = std::vector<std::string>;

// A 0.2 m thick wall across x = 5 (x in [4.9, 5.1]) on the floor.
ColliderId AddWallAndFloor(PhysicsWorld& w) {
    const WallBox boxes[] = {{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}, {{5, 1.25f, 0}, {0.1f, 1.25f, 5}, 0}};
    return w.AddStaticWalls(boxes, kObstacle, User(1));
}
}  // namespace

TEST(PhysicsWorld, RaycastMergesWallsAndMovingBodiesWithMaskAndTriggers) {
    PhysicsWorld w;
    const ColliderId walls = AddWallAndFloor(w);
    const ColliderId crate = w.AddCollider(Box({1, 1, 1}), {3, 1, 0}, kId, kObstacle, false, User(2));
    const ColliderId beyond = w.AddCollider(Box({1, 1, 1}), {8, 1, 0}, kId, kObstacle, false, User(3));
    const ColliderId zone = w.AddCollider(Box({1, 2, 4}), {1.5f, 1, 0}, kId, kDefault, true, User(4));
    (void)beyond;
    struct Case {
        const char* what;
        std::uint32_t mask;
        QueryTriggerInteraction triggers;
        float maxDistance;
        ColliderId expect;  // invalid: no hit
        float distance;
    };
    const auto all = 0xFFFFFFFFu;
    const Case cases[] = {
        {"crate before the wall", Bit(kObstacle), QueryTriggerInteraction::Ignore, 20, crate, 2.5f},
        {"trigger counts when asked", all, QueryTriggerInteraction::Collide, 20, zone, 1.0f},
        {"trigger skipped when not", all, QueryTriggerInteraction::Ignore, 20, crate, 2.5f},
        {"mask without obstacles", Bit(kEnemy), QueryTriggerInteraction::Collide, 20, {}, 0},
        {"too short for the crate", Bit(kObstacle), QueryTriggerInteraction::Ignore, 2.4f, {}, 0},
    };
    for (const Case& c : cases) {
        PhysicsHit h;
        const bool hit = w.Raycast({0, 1, 0}, {1, 0, 0}, c.maxDistance, c.mask, c.triggers, h);
        EXPECT_EQ(hit, c.expect.Valid()) << c.what;
        if (!hit || !c.expect.Valid()) continue;
        EXPECT_EQ(h.collider, c.expect) << c.what;
        EXPECT_NEAR(h.distance, c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(h.point.x, c.distance, 1e-4f) << c.what;
    }
    // With the crate switched off the wall is the first hit, from the fast wall path.
    w.SetColliderEnabled(crate, false);
    PhysicsHit h;
    ASSERT_TRUE(w.Raycast({0, 1, 0}, {1, 0, 0}, 20, Bit(kObstacle), QueryTriggerInteraction::Ignore, h));
    EXPECT_EQ(h.collider, walls);
    EXPECT_NEAR(h.distance, 4.9f, 1e-4f);
    EXPECT_EQ(h.user, User(1));
    EXPECT_NEAR(h.normal.x, -1.0f, 1e-5f);

    // All hits: zone, wall, the box beyond; sorted; a small buffer keeps the nearest.
    std::vector<PhysicsHit> hits;
    w.RaycastAll({0, 1, 0}, {1, 0, 0}, 20, all, QueryTriggerInteraction::Collide, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, zone);
    EXPECT_EQ(hits[1].collider, walls);
    EXPECT_NEAR(hits[2].distance, 7.5f, 1e-4f);
    PhysicsHit buffer[2];
    EXPECT_EQ(w.RaycastNonAlloc({0, 1, 0}, {1, 0, 0}, 20, all, QueryTriggerInteraction::Collide, buffer), 2);
    EXPECT_EQ(buffer[1].collider, walls);
}

TEST(PhysicsWorld, FallingBodyEntersStaysAndExitsFloorContactOnce) {
    PhysicsWorld w;
    const ColliderId walls = AddWallAndFloor(w);
    const ColliderId ball = w.AddCollider(Sphere(0.25f), {0, 1, 0}, kId, kDefault, false, User(2));
    const BodyId body = w.AddBody(BodyDesc{}, ball, {0, 1, 0}, kId, nullptr);
    int enters = 0, stays = 0, exits = 0;
    Vector3 normalAtEnter{0};
    for (int i = 0; i < 100; ++i) {
        w.Step(0.02f);
        for (const ContactEvent& e : w.Events()) {
            ASSERT_TRUE((e.a == walls && e.b == ball) || (e.a == ball && e.b == walls));
            if (e.kind == ContactEvent::Kind::CollisionEnter)
                ++enters, normalAtEnter = e.a == ball ? e.normal : -e.normal;
            if (e.kind == ContactEvent::Kind::CollisionStay) ++stays;
            if (e.kind == ContactEvent::Kind::CollisionExit) ++exits;
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_GT(stays, 50);
    EXPECT_EQ(exits, 0);
    EXPECT_NEAR(normalAtEnter.y, 1.0f, 1e-3f);  // from the floor toward the ball
    EXPECT_NEAR(w.Position(body).y, 0.25f, 0.02f);
    w.SetPose(body, {0, 3, 0}, kId);
    w.Step(0.02f);
    EXPECT_EQ(Kinds(w, ball), (Names{"CollisionExit"}));
    w.Step(0.02f);
    EXPECT_TRUE(Kinds(w, ball).empty());
}

TEST(PhysicsWorld, FastKinematicBulletNeverPassesAThinWall) {
    struct Case {
        const char* what;
        bool bulletIsTrigger;
        Names expected;
    };
    const Case cases[] = {{"solid bullet stops at the wall", false, {"CollisionEnter"}},
                          {"trigger bullet reports the wall", true, {"TriggerEnter"}}};
    for (const Case& c : cases) {
        PhysicsWorld w;
        const ColliderId walls = AddWallAndFloor(w);
        const ColliderId shot =
            w.AddCollider(Sphere(0.05f), {0, 1, 0.3f}, kId, kBullet, c.bulletIsTrigger, User(2));
        BodyDesc d;
        d.isKinematic = true;
        const BodyId body = w.AddBody(d, shot, {0, 1, 0.3f}, kId, nullptr);
        Names seen;
        float maxX = 0;
        for (int i = 0; i < 20; ++i) {  // 60 m/s: 1.2 m per step, six times the wall's thickness
            w.MovePosition(body, w.Position(body) + Vector3{60 * 0.02f, 0, 0});
            w.Step(0.02f);
            maxX = std::max(maxX, w.Position(body).x);
            for (const ContactEvent& e : w.Events())
                if ((e.a == shot && e.b == walls) || (e.b == shot && e.a == walls)) {
                    const auto n = Kinds(w, shot);
                    seen.insert(seen.end(), n.begin(), n.end());
                    if (seen.size() == 1) {
                        EXPECT_NEAR(e.a == shot ? e.normal.x : -e.normal.x, -1.0f, 1e-3f) << c.what;
                        EXPECT_NEAR(e.point.x, 4.9f, 0.06f) << c.what;
                    }
                    break;
                }
            if (!seen.empty()) break;
        }
        EXPECT_EQ(seen, c.expected) << c.what;
        if (!c.bulletIsTrigger) {
            EXPECT_LT(maxX, 4.9f - 0.05f + 1e-3f) << c.what;
        }
    }
}

TEST(PhysicsWorld, FastDynamicBodyUsesContinuousCollision) {
    PhysicsWorld w;
    AddWallAndFloor(w);
    const ColliderId shot = w.AddCollider(Sphere(0.05f), {0, 1, 0}, kId, kBullet, false, nullptr);
    BodyDesc d;
    d.useGravity = false;
    d.mass = 0.05f;
    const BodyId body = w.AddBody(d, shot, {0, 1, 0}, kId, nullptr);
    w.SetVelocity(body, {60, 0, 0});
    for (int i = 0; i < 20; ++i) w.Step(0.02f);
    EXPECT_LT(w.Position(body).x, 4.9f);
}

// Drag takes the same share of a free body's speed every second: after one second it keeps
// e^-drag of it, whatever the step (a heavy drag such as a barrel's 2 must not stop it dead).
TEST(PhysicsWorld, DragDecaysSpeedByItsRatePerSecond) {
    for (const float drag : {0.0f, 0.5f, 2.0f, 6.0f}) {
        for (const float dt : {0.02f, 0.005f}) {
            PhysicsWorld w;
            const ColliderId ball = w.AddCollider(Sphere(0.2f), {0, 5, 0}, kId, kDefault, false, nullptr);
            BodyDesc d;
            d.useGravity = false;
            d.drag = drag;
            const BodyId body = w.AddBody(d, ball, {0, 5, 0}, kId, nullptr);
            w.SetVelocity(body, {10, 0, 0});
            for (int i = 0; i < static_cast<int>(std::lround(1.0f / dt)); ++i) w.Step(dt);
            const float expected = 10.0f * std::exp(-drag);
            EXPECT_NEAR(w.Velocity(body).x, expected, expected * 0.02f + 1e-4f)
                << "drag " << drag << ", step " << dt;
        }
    }
}

TEST(PhysicsWorld, TriggerEnterAndExitOnceWhileWalkingThrough) {
    PhysicsWorld w;
    AddWallAndFloor(w);
    const ColliderId zone = w.AddCollider(Box({2, 2, 2}), {0, 1, 3}, kId, kDefault, true, User(2));
    const ColliderId walker = w.AddCollider(Box({0.5f, 1.8f, 0.5f}), {0, 1, 0}, kId, kPlayer, false, User(3));
    BodyDesc d;
    d.isKinematic = true;
    const BodyId body = w.AddBody(d, walker, {0, 1, 0}, kId, nullptr);
    Names all;
    for (int i = 0; i < 100; ++i) {
        w.MovePosition(body, {0, 1, 0.06f * static_cast<float>(i)});
        w.Step(0.02f);
        for (const auto& n : Kinds(w, zone))
            if (n != "TriggerStay") all.push_back(n);
    }
    EXPECT_EQ(all, (Names{"TriggerEnter", "TriggerExit"}));
}

TEST(PhysicsWorld, TriggerEventsComeBeforeSolidOnesInAStep) {
    PhysicsWorld w;
    AddWallAndFloor(w);
    // A falling ball that reaches the floor inside a trigger volume in the same step.
    w.AddCollider(Box({4, 0.4f, 4}), {0, 0.2f, 0}, kId, kDefault, true, nullptr);
    const ColliderId ball = w.AddCollider(Sphere(0.25f), {0, 0.245f, 0}, kId, kDefault, false, nullptr);
    w.AddBody(BodyDesc{}, ball, {0, 0.245f, 0}, kId, nullptr);
    w.Step(0.02f);
    const Names kinds = Kinds(w, ball);
    ASSERT_EQ(kinds.size(), 2u) << (kinds.empty() ? "" : kinds[0]);
    EXPECT_EQ(kinds[0], "TriggerEnter");
    EXPECT_EQ(kinds[1], "CollisionEnter");
}

TEST(PhysicsWorld, DisablingAColliderEndsItsContactsAtOnce) {
    PhysicsWorld w;
    const ColliderId zone = w.AddCollider(Box({2, 2, 2}), {0, 1, 0}, kId, kDefault, true, User(2));
    const ColliderId guest = w.AddCollider(Sphere(0.3f), {0, 1, 0}, kId, kPlayer, false, User(3));
    BodyDesc d;
    d.isKinematic = true;
    w.AddBody(d, guest, {0, 1, 0}, kId, nullptr);
    w.Step(0.02f);
    EXPECT_EQ(Kinds(w, zone), (Names{"TriggerEnter"}));
    w.SetColliderEnabled(zone, false);
    const auto removed = w.TakeRemovalEvents();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].kind, ContactEvent::Kind::TriggerExit);
    w.Step(0.02f);
    EXPECT_TRUE(Kinds(w, guest).empty());  // no second exit
    w.SetColliderEnabled(zone, true);
    w.Step(0.02f);
    EXPECT_EQ(Kinds(w, zone), (Names{"TriggerEnter"}));
}

TEST(PhysicsWorld, LayerMatrixStopsContacts) {
    PhysicsWorld w;
    w.IgnoreLayerCollision(kBullet, kEnemy);
    EXPECT_TRUE(w.GetIgnoreLayerCollision(kEnemy, kBullet));
    const ColliderId enemy = w.AddCollider(Box({1, 2, 1}), {0, 1, 0}, kId, kEnemy, true, nullptr);
    const ColliderId shot = w.AddCollider(Sphere(0.1f), {0, 1, 0}, kId, kBullet, false, nullptr);
    BodyDesc d;
    d.isKinematic = true;
    w.AddBody(d, shot, {0, 1, 0}, kId, nullptr);
    w.Step(0.02f);
    EXPECT_TRUE(Kinds(w, enemy).empty());
    w.IgnoreLayerCollision(kBullet, kEnemy, false);
    w.Step(0.02f);
    EXPECT_EQ(Kinds(w, enemy), (Names{"TriggerEnter"}));
}

TEST(PhysicsWorld, BoxCastThatStartsInsideAColliderReportsOnlyWhatItMovesInto) {
    PhysicsWorld w;
    const ColliderId near = w.AddCollider(Box({1, 2, 1}), {0, 1, 0}, kId, kObstacle, false, nullptr);
    const ColliderId far = w.AddCollider(Box({1, 2, 1}), {0, 1, 5}, kId, kObstacle, false, nullptr);
    PhysicsHit h;
    // Starting inside `near`: it passes out of it and reports `far`, 4.5 - 0.25 m ahead.
    ASSERT_TRUE(w.BoxCast({0, 1, 0}, Vector3{0.25f}, kId, {0, 0, 1}, 10, Bit(kObstacle),
                          QueryTriggerInteraction::Ignore, h));
    EXPECT_EQ(h.collider, far);
    EXPECT_NEAR(h.distance, 4.25f, 0.02f);
    EXPECT_NEAR(h.normal.z, -1.0f, 1e-3f);
    // From outside both, the near one is hit first.
    ASSERT_TRUE(w.BoxCast({0, 1, -3}, Vector3{0.25f}, kId, {0, 0, 1}, 10, Bit(kObstacle),
                          QueryTriggerInteraction::Ignore, h));
    EXPECT_EQ(h.collider, near);
    EXPECT_NEAR(h.distance, 2.25f, 0.02f);
    // Too short, or masked out: nothing.
    EXPECT_FALSE(w.BoxCast({0, 1, -3}, Vector3{0.25f}, kId, {0, 0, 1}, 2.0f, Bit(kObstacle),
                           QueryTriggerInteraction::Ignore, h));
    EXPECT_FALSE(w.BoxCast({0, 1, -3}, Vector3{0.25f}, kId, {0, 0, 1}, 10, Bit(kEnemy),
                           QueryTriggerInteraction::Ignore, h));
    // A turned box is wider along the way: 45 degrees makes its half width 0.25 * sqrt 2.
    ASSERT_TRUE(w.BoxCast({0, 1, -3}, Vector3{0.25f}, QuaternionFromYaw(45), {0, 0, 1}, 10, Bit(kObstacle),
                          QueryTriggerInteraction::Ignore, h));
    EXPECT_NEAR(h.distance, 2.5f - 0.25f * std::sqrt(2.0f), 0.02f);
}

TEST(PhysicsWorld, OverlapSphereFindsEachColliderOnceWithMaskAndTriggers) {
    PhysicsWorld w;
    AddWallAndFloor(w);  // floor and wall are one collider made of two boxes
    const ColliderId a = w.AddCollider(Sphere(0.5f), {4, 1, 0}, kId, kEnemy, false, nullptr);
    const ColliderId trig = w.AddCollider(Sphere(0.5f), {3, 1, 0}, kId, kEnemy, true, nullptr);
    w.AddCollider(Sphere(0.5f), {0, 1, 0}, kId, kEnemy, false, nullptr);  // out of reach
    std::vector<ColliderId> out;
    w.OverlapSphere({4, 1, 0}, 1.5f, 0xFFFFFFFFu, QueryTriggerInteraction::Collide, out);
    EXPECT_EQ(out.size(), 3u);  // walls once, a, trig
    w.OverlapSphere({4, 1, 0}, 1.5f, Bit(kEnemy), QueryTriggerInteraction::Ignore, out);
    EXPECT_EQ(out, (std::vector<ColliderId>{a}));
    w.OverlapSphere({4, 1, 0}, 1.5f, Bit(kEnemy), QueryTriggerInteraction::Collide, out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_NE(std::find(out.begin(), out.end(), trig), out.end());
    // Touching distance: centres 1.0 apart, radii 0.5 + 0.49 do not meet.
    w.OverlapSphere({3, 1, 0}, 0.49f, Bit(kEnemy), QueryTriggerInteraction::Ignore, out);
    EXPECT_TRUE(out.empty());
    ColliderId one[1];
    EXPECT_EQ(w.OverlapSphereNonAlloc({4, 1, 0}, 1.5f, Bit(kEnemy), QueryTriggerInteraction::Collide, one),
              1);
}

TEST(PhysicsWorld, RagdollHangsWhileKinematicAndFallsJoinedWhenReleased) {
    PhysicsWorld w;
    AddWallAndFloor(w);
    BodyDesc d;
    d.isKinematic = true;
    const ColliderId c1 = w.AddCollider(Box({0.3f, 0.6f, 0.3f}), {0, 1.5f, 0}, kId, kDefault, false, nullptr);
    const ColliderId c2 =
        w.AddCollider(Box({0.3f, 0.6f, 0.3f}), {0, 0.85f, 0}, kId, kDefault, false, nullptr);
    const BodyId torso = w.AddBody(d, c1, {0, 1.5f, 0}, kId, nullptr);
    const BodyId leg = w.AddBody(d, c2, {0, 0.85f, 0}, kId, nullptr);
    ASSERT_TRUE(w.AddJoint(torso, leg, {0, 1.175f, 0}, 30, 10).Valid());
    for (int i = 0; i < 25; ++i) w.Step(0.02f);
    EXPECT_NEAR(w.Position(torso).y, 1.5f, 1e-5f);  // animated bodies stay where they are put
    w.SetKinematic(torso, false);
    w.SetKinematic(leg, false);
    w.AddForce(torso, {3, 0, 0}, ForceMode::VelocityChange);
    for (int i = 0; i < 150; ++i) w.Step(0.02f);
    EXPECT_LT(w.Position(torso).y, 0.6f);  // fell over
    // The joint held: the anchor points of both bodies still meet.
    const Vector3 anchorOnTorso = w.Position(torso) + w.Rotation(torso) * Vector3{0, -0.325f, 0};
    const Vector3 anchorOnLeg = w.Position(leg) + w.Rotation(leg) * Vector3{0, 0.325f, 0};
    EXPECT_LT(glm::length(anchorOnTorso - anchorOnLeg), 0.05f);
}

TEST(PhysicsWorld, BodyFlagsGravityFreezeAndForces) {
    PhysicsWorld w;
    const ColliderId c = w.AddCollider(Sphere(0.5f), {0, 10, 0}, kId, kDefault, false, nullptr);
    BodyDesc d;
    d.mass = 2;
    const BodyId b = w.AddBody(d, c, {0, 10, 0}, kId, nullptr);
    w.SetUseGravity(b, false);
    w.AddForce(b, {4, 0, 0}, ForceMode::Impulse);  // 2 m/s on 2 kg
    w.Step(0.5f);
    EXPECT_NEAR(w.Velocity(b).x, 2.0f, 1e-4f);
    EXPECT_NEAR(w.Position(b).y, 10.0f, 1e-4f);
    w.SetConstraints(b, kFreezePositionX | kFreezeRotation);
    EXPECT_NEAR(w.Velocity(b).x, 0.0f, 1e-6f);
    w.SetUseGravity(b, true);
    w.AddTorque(b, {0, 5, 0}, ForceMode::Impulse);
    w.Step(0.1f);
    EXPECT_LT(w.Velocity(b).y, -0.9f);
    EXPECT_NEAR(w.Position(b).x, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(w.AngularVelocity(b)), 0.0f, 1e-6f);
}

// The merged ray (wall index + exact tests of moving bodies) with few moving bodies (tested
// one by one) and many (found through Bullet's broadphase), checked against the geometry
// itself: the hit point lies on the surface of the collider reported, and no point of the
// ray before it lies inside any body. With walls too, the answer is the nearer of the two.
// Bullet's own ray test is iterative and misses the surface by up to a few centimetres at
// grazing angles, so it only has to agree on hit or miss.
TEST(PhysicsWorld, MergedRaycastFindsTheFirstMovingBodyExactly) {
    struct Body {
        Vector3 p;
        bool sphere;
    };
    const Vector3 half{0.3f, 0.6f, 0.3f};
    const float radius = 0.4f;
    auto inside = [&](const Body& b, const Vector3& q, float grow) {
        const Vector3 d = q - b.p;
        if (b.sphere) return glm::length(d) < radius + grow;
        return std::abs(d.x) < half.x + grow && std::abs(d.y) < half.y + grow &&
               std::abs(d.z) < half.z + grow;
    };
    for (int moving : {10, 80}) {
        PhysicsWorld w;
        const auto boxes = testlevel::MakeLevel(3);
        w.AddStaticWalls(boxes, kObstacle, nullptr);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> pos(-13.0f, 13.0f);
        std::vector<Body> bodies;
        std::vector<int> tags(static_cast<std::size_t>(moving));  // user pointers name the body
        for (int i = 0; i < moving; ++i) {
            tags[static_cast<std::size_t>(i)] = i;
            const Body b{{pos(rng), 1.0f, pos(rng)}, i % 2 == 1};
            bodies.push_back(b);
            const ColliderId c = w.AddCollider(b.sphere ? Sphere(radius) : Box(half * 2.0f), b.p, kId,
                                               kDefault, false, &tags[static_cast<std::size_t>(i)]);
            if (i % 3 == 0) {
                BodyDesc d;
                d.isKinematic = true;
                w.AddBody(d, c, b.p, kId, nullptr);
            }
        }
        int hits = 0, bulletDisagrees = 0, rays = 0;
        std::vector<const Body*> near;
        for (const auto& r : testlevel::MakeRays(boxes, 3000, 17)) {
            if (std::any_of(bodies.begin(), bodies.end(),
                            [&](const Body& b) { return inside(b, r.origin, 0); }))
                continue;  // starts inside a body: not reported by design
            ++rays;
            const auto none = QueryTriggerInteraction::Ignore;
            PhysicsHit h, walls, both, bullet;
            const bool hit = w.Raycast(r.origin, r.direction, 10, Bit(kDefault), none, h);
            const float reach = hit ? h.distance : 10.0f;
            near.clear();
            for (const Body& b : bodies)
                if (glm::length(b.p - r.origin) < reach + 1.0f) near.push_back(&b);
            for (float t = 0; t < reach - 2e-3f; t += 0.01f)
                for (const Body* b : near) ASSERT_FALSE(inside(*b, r.origin + r.direction * t, -1e-4f)) << t;
            if (hit) {
                ++hits;
                const Body& b = bodies[static_cast<std::size_t>(*static_cast<int*>(h.user))];
                EXPECT_TRUE(inside(b, h.point, 1e-4f) && !inside(b, h.point, -1e-4f)) << "not on its surface";
            }
            if (hit != w.RaycastBullet(r.origin, r.direction, 10, Bit(kDefault), none, bullet))
                ++bulletDisagrees;
            const bool hw = w.Raycast(r.origin, r.direction, 10, Bit(kObstacle), none, walls);
            ASSERT_EQ(w.Raycast(r.origin, r.direction, 10, Bit(kObstacle) | Bit(kDefault), none, both),
                      hit || hw);
            if (hit || hw) {
                EXPECT_FLOAT_EQ(both.distance, std::min(hit ? h.distance : 1e9f, hw ? walls.distance : 1e9f));
            }
        }
        EXPECT_GT(hits, 80) << moving << " moving bodies";
        EXPECT_LE(bulletDisagrees, rays / 100) << moving << " moving bodies";
    }
}

// Rays in a run from one spot test the other colliders nearest it first: equal hits still go
// to the first in the layer's own order, and a collider moved between two rays of the run is
// met where it now is.
TEST(PhysicsWorld, RaysInARunFromOneSpotMeetWhatALoneRayMeetsAndFollowMoves) {
    PhysicsWorld w;
    const auto none = QueryTriggerInteraction::Ignore;
    // Two crates entered at once through the corner they share (the nearer one on the floor
    // plan comes later in the layer's order), and more crates aside of the path.
    const ColliderId later = w.AddCollider(Box(Vector3{2}), {5, 1, 5}, kId, kObstacle, false, User(2));
    const ColliderId first = w.AddCollider(Box(Vector3{2}), {5, 1, 3}, kId, kObstacle, false, User(3));
    for (int k = 0; k < 6; ++k)
        w.AddCollider(Box(Vector3{0.6f}), {static_cast<float>(k), 1, 11}, kId, kObstacle, false,
                      User(10 + k));
    const float s = 0.70710678f;
    const Vector3 o{0, 1, 8}, corner{s, 0, -s};
    auto cast = [&](const Vector3& from, const Vector3& d, PhysicsHit& h) {
        return w.Raycast(from, d, 20, Bit(kObstacle), none, h);
    };
    PhysicsHit lone, inRun, scratch;
    cast(o + Vector3{50, 0, 0}, {1, 0, 0}, scratch);
    ASSERT_TRUE(cast(o, corner, lone));
    cast(o, {0, 0, 1}, scratch);
    ASSERT_TRUE(cast(o, corner, inRun));
    EXPECT_EQ(lone.collider, first);
    EXPECT_EQ(inRun.collider, lone.collider);
    EXPECT_EQ(inRun.distance, lone.distance);
    EXPECT_EQ(inRun.normal, lone.normal);

    // Within one run from another spot: the crate starts out of the way, then moves into it.
    const Vector3 east{1, 0, 0};
    const Vector3 from{0, 1, 3};
    w.SetColliderPose(first, {5, 1, -3}, kId);
    EXPECT_FALSE(cast(from, east, scratch));
    EXPECT_FALSE(cast(from, east, scratch));
    w.SetColliderPose(first, {8, 1, 3}, kId);
    ASSERT_TRUE(cast(from, east, inRun)) << "missed the crate moved into the path";
    EXPECT_EQ(inRun.collider, first);
    EXPECT_NEAR(inRun.distance, 7, 1e-4f);
    EXPECT_NE(later, first);
}
