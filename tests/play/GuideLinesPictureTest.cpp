// A guide square placed in a shipped level, drawn by the game in a hidden window under a
// private Xvfb: nothing while the developer overlay is hidden, four thin cyan edges once the
// overlay (backquote) is shown.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "game/devtools/DevOverlay.h"
#include "game/devtools/QuadGuideLines.h"
#include "tests/play/WindowedLevel.h"
#include "tests/support/PlayRig.h"
#include "tests/support/PngPicture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

// (The leak suppressions for the X and Mesa libraries come with CameraScreenshotPlayTest.cpp.)

namespace {

class GuideLinesPicture : public PlayTest {};

// Cyan pixels within `r` of where `world` is drawn in the picture at `path`.
int CyanAround(const std::string& path, const Vector3& world, int r) {
    vantora::test::PngPicture picture;
    if (!picture.Load(path)) return -1;
    const Camera* camera = Camera::Main();
    const Vector3 s = camera->WorldToScreenPoint(world);
    const Viewport& v = camera->PixelRect();
    const int cx = v.x + static_cast<int>(std::lround(s.x));
    const int cy = picture.height - 1 - (v.y + static_cast<int>(std::lround(s.y)));
    int n = 0;
    for (int y = std::max(0, cy - r); y <= std::min(picture.height - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(picture.width - 1, cx + r); ++x) {
            const std::uint8_t* p = picture.Pixel(x, y);
            n += p[0] < 60 && p[1] > 200 && p[2] > 200;
        }
    return n;
}

TEST_F(GuideLinesPicture, TheSquareShowsOnlyWithTheDeveloperOverlay) {
    WindowedLevel level("levels/w1-1");
    if (!level.skip.empty()) GTEST_SKIP() << level.skip;
    ASSERT_TRUE(level.error.empty()) << level.error;
    app::Runtime& runtime = *level.runtime;
    DevOverlay& overlay = DevOverlay::Create(runtime.GetWorld());
    ASSERT_TRUE(level.RunUntilStarted());

    // A guide of half-size 1.5 around the ninja, at floor height.
    World& world = runtime.GetWorld();
    GameObject& marker = world.CreateGameObject("Layout Marker");
    const Vector3 at = PlayRig::Ninja()->GetTransform().Position();
    marker.GetTransform().SetPosition({at.x, 0, at.z});
    auto& guide = marker.AddComponent<QuadGuideLines>();
    guide.size = 1.5f;
    const Vector3 c{at.x, 0, at.z};
    const Vector3 edges[4] = {c + Vector3{0, 0, 1.5f}, c + Vector3{-1.5f, 0, 0}, c + Vector3{0, 0, -1.5f},
                              c + Vector3{1.5f, 0, 0}};

    runtime.RequestScreenshot("guide_hidden.png");
    runtime.Frame();
    for (const Vector3& e : edges) EXPECT_EQ(CyanAround("guide_hidden.png", e, 3), 0) << "drawn in play";

    overlay.Toggle();
    runtime.RequestScreenshot("guide_shown.png");
    runtime.Frame();
    for (const Vector3& e : edges) EXPECT_GE(CyanAround("guide_shown.png", e, 3), 4) << "an edge is missing";
    EXPECT_EQ(CyanAround("guide_shown.png", c + Vector3{0.6f, 0, 0.6f}, 3), 0) << "the square is not filled";

    overlay.Toggle();
    runtime.RequestScreenshot("guide_hidden_again.png");
    runtime.Frame();
    for (const Vector3& e : edges) EXPECT_EQ(CyanAround("guide_hidden_again.png", e, 3), 0);
}

}  // namespace
