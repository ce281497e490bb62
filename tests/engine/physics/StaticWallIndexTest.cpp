#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/StaticWallIndex.h"
#include "tests/support/WallLevel.h"

using namespace vantora;

namespace {
// Exact entry distance of a ray into an upright box, in double precision; -1 when it misses
// or starts inside.
double ExactEntry(const WallBox& b, const Vector3& o, const Vector3& d) {
    const double r = b.yaw * 3.14159265358979323846 / 180.0, c = std::cos(r), s = std::sin(r);
    const double ox = o.x - b.center.x, oy = o.y - b.center.y, oz = o.z - b.center.z;
    const double lo[3] = {ox * c - oz * s, oy, ox * s + oz * c};
    const double ld[3] = {d.x * c - d.z * s, d.y, d.x * s + d.z * c};
    double tNear = -1e30, tFar = 1e30;
    for (int a = 0; a < 3; ++a) {
        const double h = b.halfExtents[a];
        if (std::abs(ld[a]) < 1e-15) {
            if (lo[a] < -h || lo[a] > h) return -1;
            continue;
        }
        double t0 = (-h - lo[a]) / ld[a], t1 = (h - lo[a]) / ld[a];
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0), tFar = std::min(tFar, t1);
    }
    return tNear <= tFar && tNear >= 0 ? tNear : -1;
}
}  // namespace

// The fast index against Bullet's rayTest on the same walls merged into one BVH mesh, and
// both against an exact double-precision answer. Bullet's triangle test accepts hits a
// little outside a triangle's edges and loses precision at grazing angles, so on a handful
// of rays it is the one that is off; every disagreement must be such a case.
TEST(StaticWallIndex, SameHitsAsBulletMergedMeshOnRandomRays) {
    const auto boxes = testlevel::MakeLevel();
    StaticWallIndex index;
    index.Build(boxes);
    testlevel::BulletMeshReference bullet(boxes);
    const float range = 10.0f;
    int hits = 0, disagreements = 0;
    for (const auto& r : testlevel::MakeRays(boxes, 20000)) {
        double exact = -1;
        for (const WallBox& b : boxes) {
            const double t = ExactEntry(b, r.origin, r.direction);
            if (t >= 0 && t <= range && (exact < 0 || t < exact)) exact = t;
        }
        WallHit a, b;
        const bool ha = index.Raycast(r.origin, r.direction, range, a);
        const bool hb = bullet.Raycast(r.origin, r.direction, range, b);
        ASSERT_EQ(ha, exact >= 0);
        if (ha) {
            ++hits;
            EXPECT_NEAR(a.distance, exact, 1e-4);
            EXPECT_NEAR(glm::length(a.point - (r.origin + r.direction * static_cast<float>(exact))), 0.0f,
                        1e-4f);
        }
        if (ha == hb &&
            (!ha || (std::abs(a.distance - b.distance) <= 1e-4f && glm::length(a.point - b.point) <= 1e-4f)))
            continue;
        ++disagreements;
        const double bulletError = hb ? std::abs(b.distance - exact) : 1.0;
        EXPECT_GT(bulletError, 1e-4) << "Bullet was right and the index was not";
    }
    EXPECT_LT(disagreements, 10);  // 3 in 20000 with this level and seed
    EXPECT_GT(hits, 5000);         // the sample really exercises hits, not just misses
}

TEST(StaticWallIndex, ExactBoundaries) {
    // One wall box spanning x in [4, 6], y in [0, 2], z in [-1, 1]; one turned 90 degrees.
    const std::vector<WallBox> boxes = {{{5, 1, 0}, {1, 1, 1}, 0}, {{0, 1, 10}, {2, 1, 0.5f}, 90}};
    StaticWallIndex index;
    index.Build(boxes, 1.0f);
    struct Case {
        const char* what;
        Vector3 origin, dir;
        float maxDistance;
        bool hit;
        float distance;
        Vector3 normal;
    };
    const Case cases[] = {
        {"reaches the face exactly", {0, 1, 0}, {1, 0, 0}, 4.0f, true, 4.0f, {-1, 0, 0}},
        {"stops just short", {0, 1, 0}, {1, 0, 0}, 3.999f, false, 0, {}},
        {"from the far side", {10, 1, 0}, {-1, 0, 0}, 10.0f, true, 4.0f, {1, 0, 0}},
        {"along the top face plane", {0, 2, 0}, {1, 0, 0}, 10.0f, true, 4.0f, {-1, 0, 0}},
        {"just above the top", {0, 2.001f, 0}, {1, 0, 0}, 10.0f, false, 0, {}},
        {"down onto the top", {5, 3, 0}, {0, -1, 0}, 5.0f, true, 1.0f, {0, 1, 0}},
        {"starts inside: stops at once", {5, 1, 0}, {1, 0, 0}, 10.0f, true, 0.0f, {-1, 0, 0}},
        {"starts on the bottom face, under the box", {5, 0, 0.5f}, {0, 0, -1}, 10.0f, true, 0.0f, {0, 0, 1}},
        {"starts on a side face, leaving it", {6, 1, 0}, {1, 0, 0}, 10.0f, true, 0.0f, {-1, 0, 0}},
        {"at floor height past the bottom edge", {0, 0, 0}, {1, 0, 0}, 10.0f, true, 4.0f, {-1, 0, 0}},
        {"box behind the origin", {7, 1, 0}, {1, 0, 0}, 10.0f, false, 0, {}},
        {"touches a corner in passing",
         {3, 1, 0},
         glm::normalize(Vector3{1, 0, 1}),
         10.0f,
         true,
         1.4142136f,
         {-1, 0, 0}},
        {"passes a corner 1 mm away", {3, 1, 0.0015f}, glm::normalize(Vector3{1, 0, 1}), 10.0f, false, 0, {}},
        {"past the side edge", {0, 1, 1.001f}, {1, 0, 0}, 10.0f, false, 0, {}},
        {"turned box seen along z", {0, 1, 5}, {0, 0, 1}, 10.0f, true, 3.0f, {0, 0, -1}},
        {"turned box is thin along x", {-3, 1, 10}, {1, 0, 0}, 10.0f, true, 2.5f, {-1, 0, 0}},
        {"zero length", {0, 1, 0}, {1, 0, 0}, 0.0f, false, 0, {}},
    };
    for (const Case& c : cases) {
        WallHit h;
        const bool hit = index.Raycast(c.origin, c.dir, c.maxDistance, h);
        EXPECT_EQ(hit, c.hit) << c.what;
        if (!hit || !c.hit) continue;
        EXPECT_NEAR(h.distance, c.distance, 1e-5f) << c.what;
        EXPECT_NEAR(glm::length(h.normal - c.normal), 0.0f, 1e-5f) << c.what;
    }
}

TEST(StaticWallIndex, AllHitsReportEachBoxOnceAcrossCells) {
    // Long boxes that span many grid cells, crossed by one ray.
    const std::vector<WallBox> boxes = {
        {{2, 1, 0}, {0.1f, 1, 8}, 0}, {{4, 1, 0}, {0.1f, 1, 8}, 0}, {{6, 1, 0}, {0.1f, 1, 8}, 0}};
    StaticWallIndex index;
    index.Build(boxes, 0.5f);
    std::vector<WallHit> hits;
    index.RaycastAll({0, 1, -7}, glm::normalize(Vector3{1, 0, 1.5f}), 20.0f, hits);
    ASSERT_EQ(hits.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hits[static_cast<std::size_t>(i)].box, i);
}

namespace {
// A ray cast on its own (the last ray came from elsewhere) and the same ray cast among others
// from its origin (which are tested nearest that origin first).
struct LoneAndInRun {
    bool lone, inRun;
    WallHit a, b;
};
LoneAndInRun CastBothWays(const StaticWallIndex& index, const Vector3& o, const Vector3& d, float reach) {
    LoneAndInRun r;
    WallHit scratch;
    index.Raycast(o + Vector3{100, 0, 0}, {0, 0, 1}, 1.0f, scratch);
    r.lone = index.Raycast(o, d, reach, r.a);
    index.Raycast(o, {0, 0, 1}, 1.0f, scratch);
    r.inRun = index.Raycast(o, d, reach, r.b);
    return r;
}
}  // namespace

// Rays from one spot after the first are tested against the boxes nearest it first and stop
// once the rest lie beyond the hit: they must strike what a lone ray strikes, to the bit, box
// and face included.
TEST(StaticWallIndex, RaysInARunFromOneSpotStrikeWhatALoneRayStrikes) {
    struct Case {
        const char* what;
        std::vector<WallBox> boxes;
        Vector3 origin, dir;
        float reach;
        int box;  // expected, -1: a miss
        float distance;
    };
    const float s = 0.70710678f;
    // Boxes to the side of the path, nearer the origin than the one it strikes.
    std::vector<WallBox> aside;
    for (int k = 0; k < 6; ++k) aside.push_back({{1.0f + static_cast<float>(k), 1, 3}, {0.3f, 1, 0.3f}, 0});
    auto with = [&](std::vector<WallBox> more) {
        more.insert(more.begin(), aside.begin(), aside.end());
        return more;
    };
    const Case cases[] = {
        // Both are entered through the corner they share; the nearer on the floor plan comes
        // later in the index's own order, which decides between equal hits.
        {"equal hits through a shared corner: the first in the index's order",
         {{{5, 1, 5}, {1, 1, 1}, 0}, {{5, 1, 3}, {1, 1, 1}, 0}},
         {0, 1, 8},
         {s, 0, -s},
         20,
         1,
         5.656854f},
        {"the hit beyond boxes nearer the origin",
         with({{{8.5f, 1, 0}, {0.5f, 1, 2}, 0}}),
         {0, 1, 0},
         {1, 0, 0},
         20,
         6,
         8},
        {"a direction of length 4 (distances in its units)",
         with({{{8.5f, 1, 0}, {0.5f, 1, 2}, 0}}),
         {0, 1, 0},
         {4, 0, 0},
         2.5f,
         6,
         2},
        {"a miss past them all", with({{{8.5f, 1, 0}, {0.5f, 1, 2}, 0}}), {0, 1, 0}, {0, 0, -1}, 20, -1, 0},
        {"starting inside the nearest box", with({}), {1, 1, 3}, {1, 0, 0}, 20, 0, 0},
        {"straight down onto a top", with({{{0, 1, 0}, {2, 1, 2}, 0}}), {0.5f, 3, 0.5f}, {0, -1, 0}, 5, 6, 1},
        {"a turned box beyond the unturned ones",
         with({{{8.5f, 1, 0}, {0.5f, 1, 2}, 30}}),
         {0, 1, 0},
         {1, 0, 0},
         20,
         6,
         7.92f},
    };
    for (const Case& c : cases) {
        StaticWallIndex index;
        index.Build(c.boxes);
        const LoneAndInRun r = CastBothWays(index, c.origin, c.dir, c.reach);
        EXPECT_EQ(r.lone, c.box >= 0) << c.what;
        if (r.lone) {
            EXPECT_EQ(r.a.box, c.box) << c.what;
            EXPECT_NEAR(r.a.distance, c.distance, 0.1f) << c.what;
        }
        ASSERT_EQ(r.inRun, r.lone) << c.what;
        if (!r.lone) continue;
        EXPECT_EQ(r.b.box, r.a.box) << c.what;
        EXPECT_EQ(r.b.distance, r.a.distance) << c.what;
        EXPECT_EQ(r.b.normal, r.a.normal) << c.what;
        EXPECT_EQ(r.b.point, r.a.point) << c.what;
    }
}

// Whole sweeps on a random level of many boxes (turned ones among them): every ray of a run
// from one spot strikes what it strikes cast alone.
TEST(StaticWallIndex, SweepsFromOneSpotStrikeWhatLoneRaysStrike) {
    const auto boxes = testlevel::MakeLevel(5, 60);
    StaticWallIndex index;
    index.Build(boxes);
    const auto rays = testlevel::MakeRays(boxes, 400, 3);
    int hits = 0;
    for (const auto& origin : rays)
        for (int k = 0; k < 24; ++k) {
            const Vector3 d =
                glm::normalize(Vector3{std::sin(k * 0.2618f), (k % 3 - 1) * 0.2f, std::cos(k * 0.2618f)});
            const LoneAndInRun r = CastBothWays(index, origin.origin, d, 12.0f);
            ASSERT_EQ(r.inRun, r.lone);
            if (!r.lone) continue;
            ++hits;
            ASSERT_EQ(r.b.box, r.a.box);
            ASSERT_EQ(r.b.distance, r.a.distance);
        }
    EXPECT_GT(hits, 4000);
}
