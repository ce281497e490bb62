// The wall grid must answer exactly like testing every box: random rays over a random level.
#include "tests/support/SightWorld.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace vantora::game {
namespace {

// Checks SightWorld's grid raycast against a brute-force test of every box, using seeded random
// walls and rays so that a failure repeats. A second test covers spheres tied to game objects,
// layer masks and the change serial that tells whether an earlier sweep still holds. The reference
// keeps boxes as min and max corners, while SightWorld takes a centre and half-extents; both are
// filled from the same two vectors.
struct RefBox {
    Vector3 min, max;
    int layer;
};

// Plain slab test over every box: the reference the grid is checked against.
bool Reference(const std::vector<RefBox>& boxes, Vector3 o, Vector3 d, float maxT, std::uint32_t mask,
               float& best) {
    // Infinity exceeds every finite maxT, so a ray that strikes nothing returns false at the end.
    best = std::numeric_limits<float>::infinity();
    for (const RefBox& b : boxes) {
        if (!(mask & (1u << b.layer))) continue;
        bool inside = true;
        // The stretch of the ray still inside all slabs so far. With the origin at x = 0,
        // direction 1, a box from 4 to 6 and maxT 25, it narrows from 0..25 to 4..6.
        float t0 = 0, t1 = maxT;
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            // One axis on or beyond a face is enough to clear the flag, so only a strictly
            // enclosed origin keeps it, and such a box is not struck.
            if (o[a] <= b.min[a] || o[a] >= b.max[a]) inside = false;
            // A ray parallel to this slab can't be divided by its direction; it stays within the
            // slab for its whole length or misses the box.
            if (d[a] == 0) {
                if (o[a] < b.min[a] || o[a] > b.max[a]) miss = true;
                continue;
            }
            float n = (b.min[a] - o[a]) / d[a], f = (b.max[a] - o[a]) / d[a];
            // Going backwards, the far face comes out first: from 10 with direction -1, a box from
            // 4 to 6 gives 6 and 4, which must be swapped.
            if (n > f) std::swap(n, f);
            t0 = std::max(t0, n);
            t1 = std::min(t1, f);
            if (t0 > t1) miss = true;
        }
        // The axis loop stops early on a miss and may leave the inside flag unsettled, which is
        // harmless because both conditions are required here.
        if (!miss && !inside) best = std::min(best, t0);
    }
    return best <= maxT;
}

TEST(SightWorldTest, GridRaycastsAgreeWithTestingEveryBox) {
    const int obstacle = Layers::NameToLayer("Obstacle");
    const int other = Layers::NameToLayer("Default");
    Random rng(11);
    SightWorld sight(2.0f);
    std::vector<RefBox> boxes;
    for (int i = 0; i < 150; ++i) {
        const Vector3 c{rng.Range(-30.0f, 30.0f), 1.0f, rng.Range(-30.0f, 30.0f)};
        const Vector3 h{rng.Range(0.1f, 3.0f), 1.0f, rng.Range(0.1f, 3.0f)};
        // Every fifth box, 30 of the 150, is on a layer the mask leaves out, so a grid that
        // ignored layers would report hits the reference doesn't.
        const int layer = i % 5 == 0 ? other : obstacle;
        sight.AddBox(c, h, layer);
        boxes.push_back({c - h, c + h, layer});
    }
    const std::uint32_t mask = 1u << obstacle;
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
        // Origins inside and outside the grid, at wall height; some rays axis-aligned.
        const Vector3 o{rng.Range(-40.0f, 40.0f), 0.5f, rng.Range(-40.0f, 40.0f)};
        Vector3 d = DirectionFromYaw(rng.Range(0.0f, 360.0f));
        // A fifth of the rays run along an axis, which gives the zero components that the parallel
        // case above handles.
        if (i % 10 == 0) d = Vector3{1, 0, 0};
        if (i % 10 == 1) d = Vector3{0, 0, -1};
        const float maxT = rng.Range(0.5f, 25.0f);
        float ref;
        const bool refHit = Reference(boxes, o, d, maxT, mask, ref);
        SightHit hit;
        const bool gridHit = sight.Raycast(o, d, maxT, mask, hit);
        ASSERT_EQ(gridHit, refHit) << "ray " << i;
        if (refHit) {
            ++hits;
            ASSERT_NEAR(hit.distance, ref, 1e-4f) << "ray " << i;
            ASSERT_NEAR(glm::length(hit.point - (o + d * ref)), 0.0f, 1e-3f);
        }
    }
    EXPECT_GT(hits, 500);  // the level is dense enough to exercise the walk
    // The counter goes up once per Raycast call, whether or not it hits.
    EXPECT_EQ(sight.RayCount(), 4000u);
}

TEST(SightWorldTest, SpheresFollowTheirObjectsAndOverlapsFilterByLayer) {
    World world;
    const int bodies = Layers::NameToLayer("Ignore Player");
    const int player = Layers::NameToLayer("Player");
    SightWorld sight;
    GameObject& a = world.CreateGameObject("a");
    GameObject& b = world.CreateGameObject("b");
    a.GetTransform().SetPosition({0, 0, 5});
    b.GetTransform().SetPosition({0, 0, 8});
    const auto idA = sight.AddSphere(a, {0, 0, 0}, 0.5f, bodies);
    sight.AddSphere(b, {0, 0, 0}, 0.5f, player);
    std::vector<SightCollider> out;
    // Both spheres, at distances 5 and 8, are within the radius of 10; only the mask keeps the
    // second out.
    sight.OverlapSphere({0, 0, 0}, 10, 1u << bodies, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].id, idA);
    EXPECT_EQ(out[0].object, &a);

    SightHit hit;
    ASSERT_TRUE(sight.Raycast({0, 0, 0}, {0, 0, 1}, 10, 1u << bodies, hit));
    // The centre is 5 away and the radius 0.5, so the surface is met at 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    // The sphere isn't added again: its position must be read from the object. Its near side is
    // now at 19.5, past the ray's 10.
    a.GetTransform().SetPosition({0, 0, 20});
    EXPECT_FALSE(sight.Raycast({0, 0, 0}, {0, 0, 1}, 10, 1u << bodies, hit));
    // Spheres move unrecorded: a sweep on their layer is never reused; one on the walls' is.
    const std::uint64_t serial = sight.ChangeSerial();
    EXPECT_TRUE(sight.ChangedSince(serial, {0, 0, 0}, 10, 1u << bodies));
    EXPECT_FALSE(sight.ChangedSince(serial, {0, 0, 0}, 10, 1u << Layers::NameToLayer("Obstacle")));
    // A ray that starts inside a box does not strike it.
    sight.AddBox({0, 0, 0}, {1, 1, 1}, Layers::NameToLayer("Obstacle"));
    // The new box is in the queried area and on the queried layer, so the serial taken before it
    // no longer vouches for that layer.
    EXPECT_TRUE(sight.ChangedSince(serial, {0, 0, 0}, 10, 1u << Layers::NameToLayer("Obstacle")));
    EXPECT_FALSE(sight.Raycast({0, 0, 0}, {1, 0, 0}, 10, 1u << Layers::NameToLayer("Obstacle"), hit));
}

}  // namespace
}  // namespace vantora::game
