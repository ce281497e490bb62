#include <gtest/gtest.h>

#include "engine/animation/TwoBoneIK.h"

namespace vantora {
namespace {

struct IKCase {
    const char* name;
    Vector3 root, mid, end, target;
    Vector3 expectedEnd;
};

class TwoBone : public ::testing::TestWithParam<IKCase> {};

TEST_P(TwoBone, EndReachesTargetOrPointsAtIt) {
    const IKCase& c = GetParam();
    const TwoBoneRotations r = SolveTwoBoneIK(c.root, c.mid, c.end, c.target, {0, 0, 1});
    // Apply as a rig would: lower bone about the mid joint, then the whole limb about the root.
    const Vector3 end = c.mid + r.lower * (c.end - c.mid);
    const Vector3 mid = c.root + r.upper * (c.mid - c.root);
    const Vector3 finalEnd = c.root + r.upper * (end - c.root);
    EXPECT_NEAR(glm::length(finalEnd - c.expectedEnd), 0.0f, 2e-3f)
        << finalEnd.x << "," << finalEnd.y << "," << finalEnd.z;
    // Bones keep their lengths.
    EXPECT_NEAR(glm::length(mid - c.root), glm::length(c.mid - c.root), 1e-4f);
    EXPECT_NEAR(glm::length(finalEnd - mid), glm::length(c.end - c.mid), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoBone,
    ::testing::Values(
        IKCase{"BentArmReaches",
               {0, 0, 0},
               {0, -0.3f, 0.05f},
               {0, -0.6f, 0.1f},
               {0.2f, -0.2f, 0.3f},
               {0.2f, -0.2f, 0.3f}},
        // A straight arm bends in the plane of the hint to reach a nearer point.
        IKCase{
            "StraightArmBends", {0, 0, 0}, {0, -0.3f, 0}, {0, -0.6f, 0}, {0, -0.3f, 0.2f}, {0, -0.3f, 0.2f}},
        // Out of reach: the arm stretches (almost) fully toward the target.
        IKCase{"OutOfReachPoints", {0, 0, 0}, {0, -0.3f, 0}, {0, -0.6f, 0.01f}, {0, 0, 5}, {0, 0, 0.6f}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vantora
