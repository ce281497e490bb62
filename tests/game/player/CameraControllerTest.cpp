/*
 * Steps a small world by chosen frame lengths and checks how the camera controller follows,
 * shakes, switches renderers and changes its field of view. Calls on the controller either take
 * effect at once or set a goal, and World::Step then carries the glide, the shake or the
 * field-of-view ease forward. Shake and Of are static and reach the controller through the world,
 * which is why they can still be called when no rig is left. The last test puts an engine Camera
 * beside the controller and checks that the values arrive there.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/combat/CameraController.h"

using namespace vantora;
using namespace vantora::game;

namespace {
// Members are initialised in the order written, so world must stay first: the two objects and the
// controller are references into it. The constructor raises maximumDeltaTime to one second, above
// the longest step used here, 0.25 s.
struct Rig {
    World world;
    GameObject& target = world.CreateGameObject("ninja");
    GameObject& cameraObject = world.CreateGameObject("camera");
    CameraController& cam = cameraObject.AddComponent<CameraController>();
    Rig() { world.GetTime().maximumDeltaTime = 1.0f; }
    float CamX() { return cameraObject.GetTransform().Position().x; }
};
}  // namespace

TEST(CameraController, GlideCoversAFractionOfTheRemainingDistance) {
    // The expected fraction is ten times the real frame length, capped at one: 0.05 s gives 0.5,
    // while 0.1 s and 0.25 s both arrive without overshooting.
    struct Case {
        float frame;
        float fraction;  // of the remaining distance covered in one frame
        float timeScale;
    };
    // Slow motion does not slow the glide: it runs on real time.
    for (Case c : {Case{1.0f / 60.0f, 1.0f / 6.0f, 1}, Case{0.1f, 1.0f, 1}, Case{0.25f, 1.0f, 1},
                   Case{0.05f, 0.5f, 1}, Case{1.0f / 60.0f, 1.0f / 6.0f, 0.25f}}) {
        Rig r;
        r.world.GetTime().timeScale = c.timeScale;
        r.cam.SetFollowingObject(&r.target, true, false);  // no jump: it glides
        // The target moves after following has begun, so the whole 12 units are still to cover: a
        // frame of 1/60 s should bring the camera to x = 2.
        r.target.GetTransform().SetPosition({12, 0, 0});
        r.world.Step(c.frame);
        EXPECT_NEAR(r.CamX(), 12.0f * c.fraction, 1e-4f) << "frame " << c.frame;
    }
}

TEST(CameraController, FollowOffsetsJumpAndSettle) {
    Rig r;
    r.cam.offset = {0, 10, -5};
    r.cam.followingOffset = {1, 0, 0};
    r.target.GetTransform().SetPosition({4, 0, 4});
    r.cam.SetFollowingObject(&r.target, false, false);
    EXPECT_EQ(r.cameraObject.GetTransform().Position(), (Vector3{4, 10, -1}))
        << "jumps without followingOffset";
    // A step of 0.1 s covers the whole remaining distance, so one step is enough to add
    // followingOffset and go from x = 4 to x = 5.
    r.world.Step(0.1f);
    EXPECT_EQ(r.cam.Target(), (Vector3{5, 10, -1}));
    EXPECT_EQ(r.cameraObject.GetTransform().Position(), (Vector3{5, 10, -1}));

    r.cam.RemoveFollowingObject();
    r.target.GetTransform().SetPosition({40, 0, 0});
    // The followed object is now at x = 40, so a camera that still tracked it would leave x = 5
    // within these steps.
    for (int i = 0; i < 5; ++i) r.world.Step(0.1f);
    EXPECT_EQ(r.cameraObject.GetTransform().Position(), (Vector3{5, 10, -1})) << "settled at the last target";

    // Anchor: only the object that pinned it can release it.
    GameObject& pin = r.world.CreateGameObject("pin");
    GameObject& other = r.world.CreateGameObject("other");
    r.cam.SetFollowingObject(&r.target, true, true);
    r.cam.SetAnchor({0, 0, 20}, &pin);
    r.world.Step(0.1f);
    // The anchor takes offset but not followingOffset: {0, 0, 20} plus {0, 10, -5} is {0, 10, 15},
    // with x staying 0.
    EXPECT_EQ(r.cam.Target(), (Vector3{0, 10, 15}));
    r.cam.ResetAnchor(&other);
    EXPECT_TRUE(r.cam.Anchored());
    r.cam.ResetAnchor(&pin);
    EXPECT_FALSE(r.cam.Anchored());
    // Pinning the camera does not forget whom it followed, so following can resume once the anchor
    // is released.
    EXPECT_EQ(r.cam.FollowingObject(), &r.target);
}

TEST(CameraController, ShakePriority) {
    struct Case {
        const char* what;
        float power;
        bool highPrio;
        bool replaces;
    };
    const Case cases[] = {
        {"weaker, normal", 0.1f, false, false},
        {"equal", 0.2f, false, true},
        {"stronger", 0.3f, false, true},
        {"weaker, high priority", 0.1f, true, true},
    };
    // Each case needs a fresh rig, because the outcome depends on the 0.2 shake still running. A
    // new shake wins when it is at least as strong or has high priority.
    for (const Case& c : cases) {
        Rig r;
        r.world.Step(0.01f);
        CameraController::Shake(r.world, 0.2f, 1.0f, 2, false, false);
        EXPECT_TRUE(r.cam.Shaking());
        EXPECT_FLOAT_EQ(r.cam.CurrentScreenShakePower(), 0.2f);
        CameraController::Shake(r.world, c.power, 1.0f, 2, c.highPrio, false);
        EXPECT_FLOAT_EQ(r.cam.CurrentScreenShakePower(), c.replaces ? c.power : 0.2f) << c.what;
        EXPECT_TRUE(r.cam.Shaking()) << c.what;
    }
    // After a shake ends any shake may start.
    Rig r;
    r.world.Step(0.01f);
    CameraController::Shake(r.world, 0.5f, 0.1f, 1, false, false);
    // Three steps make 0.15 s, past the 0.1 s duration. The power falls back to zero, so even a
    // 0.05 shake is then accepted.
    for (int i = 0; i < 3; ++i) r.world.Step(0.05f);
    EXPECT_FALSE(r.cam.Shaking());
    EXPECT_FLOAT_EQ(r.cam.CurrentScreenShakePower(), 0.0f);
    CameraController::Shake(r.world, 0.05f, 0.1f, 1, false, false);
    EXPECT_FLOAT_EQ(r.cam.CurrentScreenShakePower(), 0.05f);
}

TEST(CameraController, ShakeRunsOnGameTimeWhileGlideKeepsRealPace) {
    Rig r;
    r.world.Step(0.01f);
    r.world.GetTime().timeScale = 0.25f;
    CameraController::Shake(r.world, 0.1f, 0.125f, 1, false, false);
    int frames = 0;
    // Each step adds 0.0625 * 0.25 = 0.015625 s of game time, and eight of them make exactly 0.125
    // s. The limit of 100 keeps a shake that never ends from hanging the test.
    while (r.cam.Shaking() && frames < 100) {
        r.world.Step(0.0625f);
        ++frames;
    }
    EXPECT_EQ(frames, 8) << "0.125 s of game time at a quarter speed is 0.5 s real";
    EXPECT_FALSE(CameraController::Of(r.world) == nullptr);
}

TEST(CameraController, InstanceSurvivesAnotherRigAndRenderersSwitch) {
    Rig r;
    GameObject& second = r.world.CreateGameObject("second camera");
    second.AddComponent<CameraController>();
    EXPECT_EQ(CameraController::Of(r.world), &r.cam);
    r.world.Destroy(second);
    r.world.Step(0.02f);
    EXPECT_EQ(CameraController::Of(r.world), &r.cam) << "a second rig's end leaves the instance";

    r.cam.SetRenderer(CameraController::RendererIndex::StealthRenderer);
    EXPECT_EQ(r.cam.CameraRendererIndex(), 1);
    r.cam.ResetRenderer();
    EXPECT_EQ(r.cam.CameraRendererIndex(), 0);

    r.cam.SetFOV(50);
    EXPECT_FLOAT_EQ(r.cam.FieldOfView(), 50);
    r.cam.ResetFov(true, 0.25f);
    // After 0.1 s of a 0.25 s ease the value must lie strictly between 50 and the start value;
    // three more steps pass the end.
    r.world.Step(0.1f);
    EXPECT_GT(r.cam.FieldOfView(), 50);
    EXPECT_LT(r.cam.FieldOfView(), r.cam.startFieldOfView);
    for (int i = 0; i < 3; ++i) r.world.Step(0.1f);
    EXPECT_FLOAT_EQ(r.cam.FieldOfView(), r.cam.startFieldOfView);

    r.world.Destroy(r.cameraObject);
    r.world.Step(0.02f);
    EXPECT_EQ(CameraController::Of(r.world), nullptr);
    CameraController::Shake(r.world, 1, 1, 1, true, false);  // no rig: nothing
}

TEST(CameraController, DrivesTheEngineCamera) {
    World world;
    // Creation is deferred so that the Camera and its field of view of 40 are in place before the
    // controller becomes active and takes its start value.
    GameObject& g = world.CreateGameObjectDeferred("camera");
    Camera& camera = g.AddComponent<Camera>();
    camera.fieldOfView = 40;
    auto& rig = g.AddComponent<CameraController>();
    world.ActivateDeferred(g);
    rig.SetFOV(50);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 50);
    rig.ResetFov(false, 0);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 40) << "the camera's own field of view is the start";
    rig.SetRenderer(CameraController::RendererIndex::StealthRenderer);
    EXPECT_EQ(camera.rendererIndex, Camera::StealthRenderer);
    rig.ResetRenderer();
    EXPECT_EQ(camera.rendererIndex, Camera::DefaultRenderer);
    rig.ToggleCamera(false);
    EXPECT_FALSE(camera.Enabled());
}
