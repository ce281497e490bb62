// What ray reuse rests on: the physics world says where colliders changed (and never misses a
// change within a disc), walls answer rays only on their own layer, and a ray focus gives the
// same hits as the plain path.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/physics/ChangeGrid.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/WallLevel.h"

namespace vantora {
namespace {

constexpr int kSight = 5, kFloor = 0, kGuards = 4;
const Quaternion kId{1, 0, 0, 0};

ShapeDesc Box(Vector3 size) {
    ShapeDesc s;
    s.size = size;
    return s;
}

TEST(ChangeGrid, ChangesCountOnlyNearAndOnTheirLayerAndUntrackedHistoryIsUnknown) {
    ChangeGrid g;
    const std::uint32_t sight = 1u << kSight;
    const std::uint64_t s0 = g.Serial();
    EXPECT_FALSE(g.ChangedSince(s0, {0, 0, 0}, 6, sight)) << "nothing happened";
    g.Mark(kSight, 1, 1, 2, 2);  // not tracked yet: only the serial moves
    EXPECT_TRUE(g.ChangedSince(s0, {100, 0, 100}, 6, sight)) << "history before tracking is unknown";
    const std::uint64_t s1 = g.Serial();
    EXPECT_FALSE(g.ChangedSince(s1, {0, 0, 0}, 6, sight));
    g.Mark(kSight, 1, 1, 2, 2);
    g.Mark(kGuards, -1, -1, 1, 1);
    EXPECT_TRUE(g.ChangedSince(s1, {0, 0, 0}, 6, sight));
    EXPECT_TRUE(g.ChangedSince(s1, {7.5f, 0, 1.5f}, 6, sight)) << "the disc reaches the change";
    EXPECT_FALSE(g.ChangedSince(s1, {20, 0, 20}, 6, sight)) << "far away";
    EXPECT_FALSE(g.ChangedSince(g.Serial(), {0, 0, 0}, 6, sight)) << "after the change";
    const std::uint64_t s2 = g.Serial();
    g.Mark(kSight, -1000, -1000, 1000, 1000);  // too large for cells: everywhere
    EXPECT_TRUE(g.ChangedSince(s2, {5000, 0, 5000}, 1, sight));
    const std::uint64_t s3 = g.Serial();
    g.MarkAll(sight);
    EXPECT_TRUE(g.ChangedSince(s3, {-3000, 0, 70}, 1, sight));
}

TEST(ChangeGrid, ChangesSinceListsTheNearChangesBoundsOrSaysTheyAreNotAllKnown) {
    ChangeGrid g;
    const std::uint32_t sight = 1u << kSight;
    std::vector<ChangeGrid::Bounds> out{{9, 9, 9, 9}};
    g.ChangedSince(0, {0, 0, 0}, 6, sight);  // starts tracking
    const std::uint64_t s0 = g.Serial();
    ASSERT_TRUE(g.ChangesSince(s0, {0, 0, 0}, 6, sight, out));
    EXPECT_TRUE(out.empty()) << "nothing since, and the list is cleared first";
    g.Mark(kSight, 1, 1, 2, 2);
    g.Mark(kGuards, 0, 0, 1, 1);     // another layer
    g.Mark(kSight, 30, 30, 31, 31);  // far away
    g.Mark(kSight, -2, 3, -1, 4);
    ASSERT_TRUE(g.ChangesSince(s0, {0, 0, 0}, 6, sight, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].x0, -2) << "newest first";
    EXPECT_EQ(out[1].x1, 2);
    const std::uint64_t s1 = g.Serial();
    ASSERT_TRUE(g.ChangesSince(s1, {0, 0, 0}, 6, sight, out));
    EXPECT_TRUE(out.empty());
    // More changes than are kept: an old serial no longer knows them all, a recent one does.
    for (int i = 0; i < 5000; ++i) g.Mark(kSight, 50, 50, 51, 51);
    const std::uint64_t s2 = g.Serial();
    g.Mark(kSight, 0, 0, 1, 1);
    EXPECT_FALSE(g.ChangesSince(s1, {0, 0, 0}, 6, sight, out));
    ASSERT_TRUE(g.ChangesSince(s2, {0, 0, 0}, 6, sight, out));
    EXPECT_EQ(out.size(), 1u);
    // A change everywhere, or one too large for the cells, has no bounds to list.
    const std::uint64_t s3 = g.Serial();
    g.MarkAll(sight);
    EXPECT_FALSE(g.ChangesSince(s3, {0, 0, 0}, 6, sight, out));
    const std::uint64_t s4 = g.Serial();
    g.Mark(kSight, -1000, -1000, 1000, 1000);
    EXPECT_FALSE(g.ChangesSince(s4, {0, 0, 0}, 6, sight, out));
    // An untracked layer's history is unknown.
    EXPECT_FALSE(g.ChangesSince(s4, {0, 0, 0}, 6, 1u << kFloor, out));
}

class RayReuse : public ::testing::Test {
  protected:
    void SetUp() override {
        walls = world.AddStaticWalls(std::vector<WallBox>{{{0, 1, 8}, {10, 1, 0.2f}, 0}}, kSight, nullptr);
        floor =
            world.AddStaticWalls(std::vector<WallBox>{{{0, -0.05f, 0}, {20, 0.05f, 20}, 0}}, kFloor, nullptr);
        crate = world.AddCollider(Box({1, 1, 1}), {0, 0.5f, 3}, kId, kSight, false, nullptr);
        serial = world.ChangeSerial();
        // The first question starts tracking the layer.
        world.ChangedSince(serial, {0, 0, 0}, 6, kMask);
        serial = world.ChangeSerial();
    }
    bool Changed() {
        const bool c = world.ChangedSince(serial, {0, 0.5f, 0}, 6, kMask);
        serial = world.ChangeSerial();
        return c;
    }
    static constexpr std::uint32_t kMask = 1u << kSight;
    PhysicsWorld world;
    ColliderId walls, floor, crate;
    std::uint64_t serial = 0;
};

TEST_F(RayReuse, EveryKindOfChangeInReachIsSeenAndRestIsNot) {
    world.SetColliderPose(crate, {0, 0.5f, 3}, kId);  // same pose again
    world.Step(0.02f);
    EXPECT_FALSE(Changed());
    // A box turned on the spot keeps its centre and bounds: the turn still counts.
    world.SetColliderPose(crate, {0, 0.5f, 3}, QuaternionFromYaw(30));
    EXPECT_TRUE(Changed());
    world.SetColliderEnabled(crate, false);
    EXPECT_TRUE(Changed());
    world.SetColliderEnabled(crate, true);
    EXPECT_TRUE(Changed());
    world.SetColliderLayer(crate, kGuards);
    EXPECT_TRUE(Changed()) << "it left the sight layer";
    world.SetColliderLayer(crate, kSight);
    EXPECT_TRUE(Changed());
    world.SetColliderShape(crate, Box({2, 1, 1}));
    EXPECT_TRUE(Changed());
    // A pushed body moves in the simulation.
    const ColliderId shape =
        world.AddCollider(Box({0.6f, 0.6f, 0.6f}), {2, 0.3f, 2}, kId, kSight, false, nullptr);
    const BodyId body = world.AddBody(BodyDesc{}, shape, {2, 0.3f, 2}, kId, nullptr);
    EXPECT_TRUE(Changed());
    for (int i = 0; i < 100; ++i) world.Step(0.02f);  // settles on the floor
    Changed();
    world.AddForce(body, {0, 0, 8}, ForceMode::Impulse);
    world.Step(0.02f);
    EXPECT_TRUE(Changed());
    world.RemoveBody(body);
    world.RemoveCollider(shape);
    EXPECT_TRUE(Changed());
    world.RemoveCollider(crate);
    EXPECT_TRUE(Changed());
    // Something far away, or on another layer nearby, does not count.
    const ColliderId far = world.AddCollider(Box({1, 1, 1}), {40, 0.5f, 40}, kId, kSight, false, nullptr);
    const ColliderId guard = world.AddCollider(Box({1, 1, 1}), {1, 0.5f, 1}, kId, kGuards, false, nullptr);
    EXPECT_FALSE(Changed());
    world.SetColliderPose(far, {41, 0.5f, 40}, kId);
    world.SetColliderPose(guard, {1.5f, 0.5f, 1}, kId);
    EXPECT_FALSE(Changed());
}

TEST_F(RayReuse, WallsOfAnotherLayerDoNotHideTheSightLayersWalls) {
    // A ray grazing the floor slab's top (not on the mask) still strikes the wall behind it.
    PhysicsHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, kMask, QueryTriggerInteraction::Ignore, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f) << "the crate";
    world.SetColliderEnabled(crate, false);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, kMask, QueryTriggerInteraction::Ignore, hit));
    EXPECT_NEAR(hit.distance, 7.8f, 1e-5f) << "the wall";
    EXPECT_FALSE(
        world.Raycast({0, 0, 0}, {0, 0, 1}, 10, 1u << kGuards, QueryTriggerInteraction::Ignore, hit));
}

TEST_F(RayReuse, AFocusGivesTheSameHitsAsThePlainPath) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-6, 6), yaw(0, 360);
    // Enough props that the plain path asks Bullet's broadphase.
    std::vector<ColliderId> props;
    for (int i = 0; i < 80; ++i)
        props.push_back(world.AddCollider(Box({0.6f, 1, 0.6f}), {pos(rng), 0.5f, pos(rng)},
                                          QuaternionFromYaw(yaw(rng)), kSight, i % 7 == 0, nullptr));
    int compared = 0, hits = 0;
    // Level rays all round from the focus centre (every heading's slice), some tilted, one nearly
    // upright (no heading to speak of), and some from beside the centre.
    auto ray = [](int i) {
        if (i == 91) return std::pair{Vector3{0}, glm::normalize(Vector3{1e-7f, 1, 0})};
        Vector3 d = DirectionFromYaw(static_cast<float>(i) * 4 + (i > 45 ? 0.37f : 0.0f));
        if (i % 5 == 0) d = glm::normalize(d + Vector3{0, i % 10 == 0 ? 0.2f : -0.1f, 0});
        return std::pair{i % 7 == 3 ? Vector3{0.3f, 0, -0.2f} : Vector3{0}, d};
    };
    for (int k = 0; k < 40; ++k) {
        // Between focuses some props move, some far (from one end of the floor to the other),
        // and one is switched off or on: every focus must see the props where they are now.
        for (int j = 0; j < 6; ++j) {
            const float spread = j % 2 ? 6.0f : 0.5f;
            world.SetColliderPose(props[static_cast<std::size_t>((k * 13 + j * 7) % 80)],
                                  {pos(rng) * spread / 6, 0.5f, pos(rng) * spread / 6}, kId);
        }
        world.SetColliderEnabled(props[static_cast<std::size_t>(k % 80)], k % 3 != 0);
        const Vector3 at{pos(rng), 0.5f, pos(rng)};
        std::vector<PhysicsHit> plain;
        std::vector<bool> struck;
        for (int i = 0; i < 92; ++i) {
            PhysicsHit h;
            const auto [off, d] = ray(i);
            struck.push_back(world.Raycast(at + off, d, 4.5f, kMask, QueryTriggerInteraction::Ignore, h));
            plain.push_back(h);
        }
        world.SetRayFocus(at, 5, kMask);
        for (int i = 0; i < 92; ++i) {
            PhysicsHit h;
            const auto [off, d] = ray(i);
            const bool s = world.Raycast(at + off, d, 4.5f, kMask, QueryTriggerInteraction::Ignore, h);
            ASSERT_EQ(s, struck[static_cast<std::size_t>(i)]);
            if (s) {
                EXPECT_EQ(h.collider, plain[static_cast<std::size_t>(i)].collider);
                EXPECT_EQ(h.distance, plain[static_cast<std::size_t>(i)].distance);
                ++hits;
            }
            ++compared;
        }
        // A ray that leaves the disc takes the plain path, with the same answer.
        PhysicsHit far, farPlain;
        const bool a = world.Raycast(at, {1, 0, 0}, 30, kMask, QueryTriggerInteraction::Ignore, far);
        world.ClearRayFocus();
        const bool b = world.Raycast(at, {1, 0, 0}, 30, kMask, QueryTriggerInteraction::Ignore, farPlain);
        ASSERT_EQ(a, b);
        if (a) {
            EXPECT_EQ(far.distance, farPlain.distance);
        }
    }
    EXPECT_GT(hits, compared / 4);
}

// A focus answers wall rays from the few boxes near its disc: every ray a sweep casts (a fan
// from the centre, bisections between its rays, tilted ones, ones from beside the centre) must
// strike what the plain path strikes, at the same distance, on a level whose rays test every
// box and on one large enough that they walk the grid. Walls on a layer the ray does not ask
// for must not stop it, though the focus gathered them.
TEST(RayFocus, WallsNearTheFocusGiveTheSameHitsAsTheWholeLevel) {
    constexpr int kOther = 6;
    constexpr std::uint32_t kSightMask = 1u << kSight, kBoth = kSightMask | (1u << kOther);
    struct Case {
        const char* name;
        int tiles;  // copies of the test level side by side, per axis
    } cases[] = {{"one level (few boxes)", 1}, {"6 x 6 levels (the grid)", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld world;
        std::vector<WallBox> sight, other;
        for (int tx = 0; tx < c.tiles; ++tx)
            for (int tz = 0; tz < c.tiles; ++tz) {
                const std::vector<WallBox> level =
                    testlevel::MakeLevel(static_cast<unsigned>(7 + tx * 5 + tz));
                for (std::size_t i = 1; i < level.size(); ++i) {  // the floor is not in sight
                    WallBox b = level[i];
                    b.center += Vector3{tx * 30.4f, 0, tz * 30.4f};
                    (i % 5 == 0 ? other : sight).push_back(b);
                }
            }
        world.AddStaticWalls(sight, kSight, nullptr);
        world.AddStaticWalls(other, kOther, nullptr);
        std::mt19937 rng(11);
        const float span = 30.4f * static_cast<float>(c.tiles) - 15;
        std::uniform_real_distribution<float> pos(-15, span), unit(0, 1);
        int compared = 0, hits = 0;
        for (int k = 0; k < 120; ++k) {
            // Some centres right against a wall's face or corner, where rounding decides.
            Vector3 at{pos(rng), 0.5f, pos(rng)};
            if (k % 4 == 0) {
                const WallBox& w = sight[static_cast<std::size_t>(k) % sight.size()];
                at = w.center + QuaternionFromYaw(w.yaw) * Vector3{w.halfExtents.x + (k % 8 ? 1e-4f : 0.0f),
                                                                   0, k % 3 ? w.halfExtents.z : 0.0f};
                at.y = 0.5f;
            }
            const float range = k % 3 ? 6.0f : 2.5f;
            const std::uint32_t rayMask = k % 2 ? kSightMask : kBoth;
            world.SetRayFocus(at, range, kBoth);
            for (int i = 0; i < 400; ++i) {
                const float yaw = i < 360 ? static_cast<float>(i) : unit(rng) * 360;
                Vector3 d = DirectionFromYaw(yaw);
                Vector3 from = at;
                if (i % 11 == 0) d = glm::normalize(d + Vector3{0, i % 22 ? 0.15f : -0.1f, 0});
                if (i % 13 == 0) from += Vector3{unit(rng) - 0.5f, 0, unit(rng) - 0.5f} * 0.4f;
                const float length = i % 13 == 0 ? range * 0.5f : range;
                PhysicsHit focused, plain;
                const bool a =
                    world.Raycast(from, d, length, rayMask, QueryTriggerInteraction::Ignore, focused);
                world.ClearRayFocus();
                const bool b =
                    world.Raycast(from, d, length, rayMask, QueryTriggerInteraction::Ignore, plain);
                world.SetRayFocus(at, range, kBoth);
                ASSERT_EQ(a, b) << "centre " << at.x << ", " << at.z << " heading " << yaw << " ray " << i;
                if (a) {
                    EXPECT_EQ(focused.distance, plain.distance) << "heading " << yaw;
                    EXPECT_EQ(focused.point, plain.point);
                    ++hits;
                }
                ++compared;
            }
            world.ClearRayFocus();
        }
        EXPECT_GT(hits, compared / 4);
        EXPECT_LT(hits, compared * 9 / 10);
    }
}

}  // namespace
}  // namespace vantora
