/*
 * Runs the ready-made tweens for transforms and cameras against real objects in a World and checks
 * their path as well as their end. The fixture supplies a manager, a world and one object; the
 * tests start a tween, advance the manager and read the transform back. Jump, punch and shake are
 * sampled on every update, since their end alone would not show the motion.
 */
#include "engine/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {

// Converts the time into whole updates, passing the same step as scaled and unscaled time.
void Advance(TweenManager& m, float seconds, float dt = 1.0f / 64) {
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) m.Update(dt, dt);
}

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Offers its angle through a getter and setter, where FieldCamera below has just a public field;
// DoFieldOfView has to accept both shapes.
class FakeCamera : public Component {
  public:
    float FieldOfView() const { return fov; }
    void SetFieldOfView(float v) { fov = v; }
    float fov = 60;
};

// A camera whose field of view is a plain field, like the renderer's.
class FieldCamera : public Component {
  public:
    float fieldOfView = 50;
};

// Members are initialised in declaration order: object needs world, and t needs object, so this
// order must be kept.
class TransformTweens : public ::testing::Test {
  protected:
    TweenManager manager;
    World world;
    GameObject& object = world.CreateGameObject("thing");
    Transform& t = object.GetTransform();
};

TEST_F(TransformTweens, MoveScaleRotateAndLookAtReachTheirEnds) {
    t.SetPosition({1, 0, 1});
    DoMove(t, {3, 0, 5}, 1).SetEase(Ease::Linear);
    DoScale(t, 2, 1).SetEase(Ease::Linear);
    Advance(manager, 0.5f);
    ExpectNear(t.Position(), {2, 0, 3});
    ExpectNear(t.LocalScale(), {1.5f, 1.5f, 1.5f});
    Advance(manager, 0.5f);
    ExpectNear(t.Position(), {3, 0, 5});

    DoRotate(t, {0, 90, 0}, 0.5f);
    Advance(manager, 0.5f);
    EXPECT_NEAR(t.Yaw(), 90, 1e-2f);

    DoLookAt(t, t.Position() + Vector3{0, 0, -4}, 0.5f);  // face -Z: yaw 180
    Advance(manager, 0.5f);
    // A heading of 180 and one of -180 degrees are the same, so the sign is ignored.
    EXPECT_NEAR(std::abs(t.Yaw()), 180, 1e-2f);
}

TEST_F(TransformTweens, JumpHopsToJumpPowerAndLandsOnTheEnd) {
    // The arguments after the end point are jump power 1, two jumps and a duration of 1 s. Each
    // hop takes 0.5 s, so after 25 updates of 0.01 s the object is at the top with x = 4 * 0.25 =
    // 1.
    DoJump(t, {4, 0, 0}, 1, 2, 1);
    float highest = 0;
    for (int i = 0; i < 100; ++i) {
        manager.Update(0.01f, 0.01f);
        highest = std::max(highest, t.Position().y);
        if (i == 24) {  // a quarter in: top of the first hop, a quarter of the way along
            EXPECT_NEAR(t.Position().y, 1, 1e-3f);
            EXPECT_NEAR(t.Position().x, 1, 1e-3f);
        }
        if (i == 49) {
            EXPECT_NEAR(t.Position().y, 0, 1e-3f);  // between the hops
        }
    }
    EXPECT_NEAR(highest, 1, 1e-3f);
    ExpectNear(t.Position(), {4, 0, 0});
}

TEST_F(TransformTweens, PunchSwingsOutAndBackAndEndsOnTheStart) {
    t.SetLocalScale({1, 1, 1});
    DoPunchScale(t, {0.5f, 0.5f, 0}, 1, 4, 0.5f);  // four swings: out, back, out, back to rest
    // The extremes start on the far side of the rest scale, so a swing in only one direction would
    // fail one of the two checks below.
    float most = 0, least = 1;
    for (int i = 0; i < 100; ++i) {
        manager.Update(0.01f, 0.01f);
        most = std::max(most, t.LocalScale().x);
        least = std::min(least, t.LocalScale().x);
        // The punch has no z part, so z must not move at all.
        EXPECT_FLOAT_EQ(t.LocalScale().z, 1);
    }
    EXPECT_NEAR(most, 1.5f, 1e-3f);                      // the first swing has the full strength
    EXPECT_NEAR(least, 1 - 0.5f * 0.5f * 0.75f, 1e-3f);  // elasticity 0.5, already dying away
    ExpectNear(t.LocalScale(), {1, 1, 1});
}

TEST_F(TransformTweens, ShakeStaysWithinItsStrengthAndEndsOnTheStart) {
    // A fixed seed makes the random shake the same on every run.
    Random::Global().Seed(7);
    t.SetLocalPosition({2, 0, 0});
    DoShakePosition(t, 0.5f, {0.3f, 0.0f, 0.3f}, 20, 90, true);
    bool moved = false;
    for (int i = 0; i < 50; ++i) {
        manager.Update(0.01f, 0.01f);
        const Vector3 d = t.LocalPosition() - Vector3{2, 0, 0};
        EXPECT_LE(std::abs(d.x), 0.3f + 1e-4f);
        EXPECT_LE(std::abs(d.z), 0.3f + 1e-4f);
        EXPECT_FLOAT_EQ(d.y, 0);
        // Without this flag a shake that never moved would pass all the limits above.
        moved = moved || glm::length(d) > 0.05f;
    }
    EXPECT_TRUE(moved);
    ExpectNear(t.LocalPosition(), {2, 0, 0});
}

TEST_F(TransformTweens, FieldOfViewAndDestroyedObjectsEndQuietly) {
    auto& cam = world.CreateGameObject("camera").AddComponent<FakeCamera>();
    // From 60 to 20 linearly gives 40 at half time; the second camera goes from 50 to 15 and gives
    // 32.5.
    DoFieldOfView(cam, 20, 0.5f).SetEase(Ease::Linear);
    Advance(manager, 0.25f);
    EXPECT_NEAR(cam.fov, 40, 1e-3f);
    Advance(manager, 0.25f);
    EXPECT_NEAR(cam.fov, 20, 1e-3f);
    auto& plain = world.CreateGameObject("camera 2").AddComponent<FieldCamera>();
    DoFieldOfView(plain, 15, 0.5f).SetEase(Ease::Linear);
    Advance(manager, 0.25f);
    EXPECT_NEAR(plain.fieldOfView, 32.5f, 1e-3f);

    int completed = 0;
    DoScale(t, 3, 1).OnComplete([&] { ++completed; });
    Advance(manager, 0.5f);
    Destroy(object);
    Advance(manager, 1);
    // The object dies halfway through its tween, so no completion is reported, and the count of 0
    // shows that the tween was dropped and not left waiting.
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

}  // namespace
}  // namespace vantora
