// The shipped office level (w1-4) drawn by the game in a hidden window under a private Xvfb, as it
// starts: the security camera's model on its mount, its cone on the floor along the line its head
// looks down (and not beside it), and the alarm bell in the lobby the ninja starts in.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/Camera.h"
#include "game/opponents/AlarmBell.h"
#include "game/opponents/SecurityCamera.h"
#include "tests/play/WindowedLevel.h"
#include "tests/support/PlayRig.h"
#include "tests/support/PngPicture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

// The X, D-Bus and Mesa libraries keep a few allocations until exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libLLVM\nleak:swrast_dri.so\nleak:libGLX_mesa\nleak:libX11\n";
}

namespace {

class CameraScreenshotPlay : public PlayTest {};

struct Shot {
    vantora::test::PngPicture picture;
    const Camera* camera = nullptr;
    // How many pixels within `r` of where `world` is drawn pass `test`.
    template <typename Test>
    int Count(Vector3 world, int r, Test test) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        const Viewport& v = camera->PixelRect();
        const int cx = v.x + static_cast<int>(std::lround(s.x));
        const int cy = picture.height - 1 - (v.y + static_cast<int>(std::lround(s.y)));
        int n = 0;
        for (int y = std::max(0, cy - r); y <= std::min(picture.height - 1, cy + r); ++y)
            for (int x = std::max(0, cx - r); x <= std::min(picture.width - 1, cx + r); ++x) {
                const std::uint8_t* p = picture.Pixel(x, y);
                if (test(p[0], p[1], p[2])) ++n;
            }
        return n;
    }
};

// The cone's green over the blue floor (it fades toward its far end); floor and walls are blue.
bool Green(int r, int g, int b) {
    return g > r + 25 && g + 20 > b;
}

TEST_F(CameraScreenshotPlay, TheOfficeShowsTheCameraItsConeAlongItsHeadAndTheBell) {
    WindowedLevel level("levels/w1-4");
    if (!level.skip.empty()) GTEST_SKIP() << level.skip;
    ASSERT_TRUE(level.error.empty()) << level.error;
    app::Runtime& runtime = *level.runtime;
    ASSERT_TRUE(level.RunUntilStarted());
    for (int i = 0; i < 90; ++i) runtime.Frame();  // the cones unfold

    World& world = runtime.GetWorld();
    SecurityCamera* cam = world.FindObjectOfType<SecurityCamera>();
    AlarmBell* bell = world.FindObjectOfType<AlarmBell>();
    ASSERT_TRUE(cam && cam->fieldOfView && cam->cameraAnchor && cam->rotationAnchor && bell);
    // The picture is taken as the sweep passes its placed heading, where the cone lies on the
    // lobby's open floor in front of the camera.
    const float placed = cam->GetTransform().Yaw();
    auto offCentre = [&] {
        float d = cam->rotationAnchor->GetTransform().Yaw() - placed;
        while (d > 180) d -= 360;
        while (d < -180) d += 360;
        return std::abs(d);
    };
    for (int i = 0; i < 600 && offCentre() > 3.0f; ++i) runtime.Frame();
    ASSERT_LE(offCentre(), 3.0f) << "the sweep never passed its placed heading";
    const std::string path = "office_camera.png";
    runtime.RequestScreenshot(path);
    runtime.Frame();
    Shot shot;
    ASSERT_TRUE(shot.picture.Load(path)) << path;
    shot.camera = Camera::Main();
    ASSERT_NE(shot.camera, nullptr);

    // The head's white body around its middle.
    const Transform& head = cam->cameraAnchor->GetTransform();
    const int body = shot.Count(head.Position() + head.Forward() * 0.25f, 5,
                                [](int r, int g, int b) { return r > 120 && g > 150 && b > 200; });
    EXPECT_GT(body, 6) << "no camera model drawn at its head";

    // The cone lies where the head looks: its middle and near its far end are tinted green; a
    // point as far out to the side of the line is not.
    const FieldOfView& fov = *cam->fieldOfView;
    const Transform& vision = fov.GetTransform();
    const Vector3 watched = SecurityCamera::WatchedPoint(fov);
    const Vector3 along =
        glm::normalize(Vector3{watched.x - head.Position().x, 0, watched.z - head.Position().z});
    EXPECT_GT(glm::dot(along, vision.Forward()), 0.95f) << "the head looks along the cone";
    EXPECT_GT(shot.Count(watched, 3, Green), 20) << "no cone where the head looks";
    EXPECT_GT(shot.Count(vision.Position() + vision.Forward() * (fov.viewDistance * 0.8f), 3, Green), 20);
    EXPECT_EQ(shot.Count(watched + vision.Right() * (fov.viewDistance * 0.6f), 3, Green), 0)
        << "cone beside the line of the head";

    // The bell's red dome.
    const Vector3 dome = bell->GetTransform().Position() + Vector3{0, 2.22f, 0};
    EXPECT_GT(shot.Count(dome, 4, [](int r, int g, int b) { return r > 100 && r > g + 40 && r > b + 20; }),
              20)
        << "no bell drawn";
}

}  // namespace
