/*
 * Pins down the angle conventions of the math helpers: yaw in degrees to direction and back,
 * shortest turns, rounding and rotations. Rotations are compared by effect, not by their
 * components.
 */
#include "engine/core/Math.h"

#include <gtest/gtest.h>

using namespace vantora;

TEST(Math, YawConventionIsClockwiseFromForward) {
    struct Case {
        float yaw;
        Vector3 dir;
    };
    const Case cases[] = {{0, {0, 0, 1}},
                          {90, {1, 0, 0}},
                          {180, {0, 0, -1}},
                          {-90, {-1, 0, 0}},
                          {45, {0.7071068f, 0, 0.7071068f}}};
    for (const auto& c : cases) {
        const Vector3 d = DirectionFromYaw(c.yaw);
        EXPECT_NEAR(d.x, c.dir.x, 1e-6f) << c.yaw;
        EXPECT_NEAR(d.z, c.dir.z, 1e-6f) << c.yaw;
        const Vector3 r = QuaternionFromYaw(c.yaw) * Vectors::Forward;
        EXPECT_NEAR(r.x, c.dir.x, 1e-6f) << c.yaw;
        EXPECT_NEAR(r.z, c.dir.z, 1e-6f) << c.yaw;
        // Compared as an angular difference, so that 180 and -180 count as the same heading.
        EXPECT_NEAR(DeltaAngle(YawFromDirection(c.dir), c.yaw), 0.0f, 1e-4f) << c.yaw;
    }
}

TEST(Math, AnglesAndRounding) {
    // The shortest way from 350 to 10 passes through 0, a turn of +20 and not -340.
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 50), 10);
    // Halves go to the nearest even number: 2.5 gives 2, but 3.5 gives 4.
    EXPECT_EQ(RoundToInt(2.5f), 2);
    EXPECT_EQ(RoundToInt(3.5f), 4);
    EXPECT_EQ(RoundToInt(-2.5f), -2);
    const Quaternion q = QuaternionFromEuler({10, 200, 30});
    const Vector3 e = EulerFromQuaternion(q);
    // Different Euler triples can describe one rotation, so the rebuilt rotation is compared.
    EXPECT_LT(AngleBetween(QuaternionFromEuler(e), q), 1e-2f);
    const Quaternion look = LookRotation({1, 0, 1});
    EXPECT_NEAR(YawOf(look), 45.0f, 1e-4f);
}
