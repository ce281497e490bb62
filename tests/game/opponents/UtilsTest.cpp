// The shared geometry helpers: headings, boxes, polygons, the floor plane, bits and versions.
#include "game/core/Utils.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/scene/World.h"

namespace vantora::game {
namespace {

// Compares axis by axis rather than by distance, so a failure shows which component is off; the
// default tolerance absorbs the rounding of sines and cosines.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Angles are in degrees and turn from +Z towards +X, so 90 gives +X and -90 gives -X; the result
// lies in the floor plane with y at 0.
TEST(UtilsTest, DirectionFromAngleIsClockwiseFromForwardAndAddsTheTransformsYaw) {
    ExpectNear(Utils::DirectionFromAngle(0, true), {0, 0, 1});
    ExpectNear(Utils::DirectionFromAngle(90, true), {1, 0, 0});
    ExpectNear(Utils::DirectionFromAngle(-90, true), {-1, 0, 0});
    ExpectNear(Utils::DirectionFromAngle(180, true), {0, 0, -1});
    World world;
    GameObject& g = world.CreateGameObject("turned");
    g.GetTransform().SetYaw(90);
    // Global angles ignore the transform; local ones add its yaw.
    ExpectNear(Utils::DirectionFromAngle(90, true, &g.GetTransform()), {1, 0, 0});
    // The transform's yaw of 90 is added to the angle of 90, and the resulting 180 points along
    // -Z.
    ExpectNear(Utils::DirectionFromAngle(90, false, &g.GetTransform()), {0, 0, -1});
}

// On each axis the offset from the centre must be greater than minus the half extent and at most
// plus it. With centre x 3 and half extent 1, x = 4 is inside and x = 2 is outside.
TEST(UtilsTest, PointInOabbHasAnExclusiveLowerAndInclusiveUpperBound) {
    const Vector3 c{3, 1, -2};
    const Vector3 e{1, 1, 1};
    // The scalar part comes first, so this is the identity rotation.
    const Quaternion none{1, 0, 0, 0};
    struct Case {
        Vector3 offset;
        bool inside;
    };
    const std::array<Case, 7> cases{{{{0, 0, 0}, true},
                                     {{1, 0, 0}, true},
                                     {{-1, 0, 0}, false},
                                     {{0, 1, 0}, true},
                                     {{0, 0, -1}, false},
                                     {{1.01f, 0, 0}, false},
                                     {{0.99f, 0.99f, -0.99f}, true}}};
    for (const Case& k : cases)
        EXPECT_EQ(Utils::PointInOABB(c + k.offset, c, e, none), k.inside)
            << k.offset.x << "," << k.offset.y << "," << k.offset.z;
    // A long box turned 90 degrees about up reaches along x, no longer along z.
    const Vector3 longZ{0.5f, 0.5f, 3};
    // The probe distance of 2.5 lies between the half extents 0.5 and 3, so it is inside only
    // along the box's long axis and tells the two orientations apart.
    const Quaternion quarter = QuaternionFromYaw(90);
    EXPECT_TRUE(Utils::PointInOABB(c + Vector3(2.5f, 0, 0), c, longZ, quarter));
    EXPECT_FALSE(Utils::PointInOABB(c + Vector3(0, 0, 2.5f), c, longZ, quarter));
}

// The polygon's y is matched with the point's z. The point's own y takes no part, which is why the
// cases pass 99 for it.
TEST(UtilsTest, IsPointInPolyMatchesXzAgainstTheVerticesXy) {
    // An L shape in the plane's (x, y), tested with points' (x, z).
    const std::array<Vector3, 6> l{{{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}}};
    struct Case {
        float x, z;
        bool inside;
    };
    const std::array<Case, 6> cases{{{0.5f, 0.5f, true},
                                     {3, 0.5f, true},
                                     {0.5f, 3, true},
                                     {3, 3, false},  // in the box around it, outside the L
                                     {5, 0.5f, false},
                                     {0.5f, -1, false}}};
    for (const Case& k : cases)
        EXPECT_EQ(Utils::IsPointInPoly({k.x, 99, k.z}, l), k.inside) << k.x << "," << k.z;
    // An empty polygon contains no point, not even the origin.
    EXPECT_FALSE(Utils::IsPointInPoly({0, 0, 0}, std::span<const Vector3>{}));
}

TEST(UtilsTest, GamePlaneIntersectFindsTheFloorPoint) {
    ExpectNear(Utils::GamePlaneIntersect({{1, 10, 2}, {0, -1, 0}}), {1, 0, 2});
    // The direction needn't have unit length: from height 4, falling 2 per step takes 2 steps,
    // which moves x and z by 2 each.
    ExpectNear(Utils::GamePlaneIntersect({{0, 4, 0}, {1, -2, 1}}), {2, 0, 2});
}

// Bit indices count from zero at the lowest bit, so 0b0100 has bit 2 set.
TEST(UtilsTest, BitsCanBeReadAndSetButNeverCleared) {
    EXPECT_TRUE(Utils::GetBit(0b0100, 2));
    EXPECT_FALSE(Utils::GetBit(0b0100, 1));
    EXPECT_EQ(Utils::SetBit(0b0001, 3, 1), 0b1001);
    // Passing 0 leaves a set bit as it was, so callers can't use SetBit to switch a flag off.
    EXPECT_EQ(Utils::SetBit(0b1001, 3, 0), 0b1001);
}

TEST(UtilsTest, SurpassesVersionComparesUpToFourNumericComponents) {
    struct Case {
        const char* version;
        const char* toSurpass;
        // The answer expected when both texts are identical; equal numbers written differently, as
        // in 1.2.0 against 1.2, surpass even when this is false.
        bool equalCounts;
        bool expected;
    };
    const std::array<Case, 10> cases{{{"1.2.3", "", false, true},
                                      {"1.2.3", "1.2.3", true, true},
                                      {"1.2.3", "1.2.3", false, false},
                                      {"1.2.4", "1.2.3", false, true},
                                      {"1.10", "1.9", false, true},
                                      {"1.2", "1.2.1", false, false},
                                      {"1.2.0", "1.2", false, true},  // different text, equal numbers
                                      {"2.0", "1.9.9.9", false, true},
                                      {"1.2.3.4.9", "1.2.3.4.1", false, true},  // fifth component ignored
                                      {"1.x", "1.2", false, false}}};
    for (const Case& k : cases)
        EXPECT_EQ(Utils::SurpassesVersion(k.version, k.toSurpass, k.equalCounts), k.expected)
            << k.version << " vs " << k.toSurpass;
}

}  // namespace
}  // namespace vantora::game
