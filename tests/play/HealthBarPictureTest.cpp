// The ninja's floating health bar drawn by the game in a hidden window under a private Xvfb, on a
// shipped level (w1-3): no bar over the ninja at the start; after a hit of 20 the bar's red fill
// is on screen above the ninja, from the bar's left end across four fifths of it, and gone
// past that.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "tests/play/WindowedLevel.h"
#include "tests/support/PlayRig.h"
#include "tests/support/PngPicture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

// (The leak suppressions for the X and Mesa libraries come with CameraScreenshotPlayTest.cpp.)

namespace {

class HealthBarPicture : public PlayTest {};

// The health fill's red (#E0302A), well apart from the level's floors, walls and the ninja.
bool BarRed(const std::uint8_t* p) {
    return p[0] > 170 && p[1] < 100 && p[2] < 100;
}

// Red pixels in the picture's column band [x0, x1) and row band [y0, y1) (from the top).
int RedIn(const vantora::test::PngPicture& picture, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x) n += BarRed(picture.Pixel(x, y));
    return n;
}

TEST_F(HealthBarPicture, AHitShowsTheBarsFillAboveTheNinja) {
    WindowedLevel level("levels/w1-3");
    if (!level.skip.empty()) GTEST_SKIP() << level.skip;
    ASSERT_TRUE(level.error.empty()) << level.error;
    app::Runtime& runtime = *level.runtime;
    ASSERT_TRUE(level.RunUntilStarted());
    PlayerController* ninja = PlayRig::Ninja();
    ASSERT_TRUE(ninja && ninja->healthbarCanvas);
    const RectTransform* bar = ninja->healthbarCanvas->GetComponent<RectTransform>();
    ASSERT_NE(bar, nullptr);

    // Where the bar's middle is drawn, in picture pixels from the top-left.
    auto barMiddle = [&](const vantora::test::PngPicture& picture, int& cx, int& cy) {
        const Camera* camera = Camera::Main();
        const Vector3 s = camera->WorldToScreenPoint(ninja->healthbarCanvas->GetTransform().Position());
        const Viewport& v = camera->PixelRect();
        cx = v.x + static_cast<int>(std::lround(s.x));
        cy = picture.height - 1 - (v.y + static_cast<int>(std::lround(s.y)));
    };
    const int w = static_cast<int>(bar->sizeDelta.x), h = static_cast<int>(bar->sizeDelta.y);

    runtime.RequestScreenshot("healthbar_before.png");
    runtime.Frame();
    vantora::test::PngPicture before;
    ASSERT_TRUE(before.Load("healthbar_before.png"));
    int cx = 0, cy = 0;
    barMiddle(before, cx, cy);
    EXPECT_EQ(RedIn(before, cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2), 0) << "a bar before any hit";

    ninja->Damage(20, ninja->Position() + Vector3{1, 0, 0}, 0, false);
    for (int i = 0; i < 20; ++i) runtime.Frame();
    ASSERT_TRUE(ninja->healthbarCanvas->ActiveInHierarchy());
    ASSERT_EQ(ninja->HealthPoints(), 80);
    runtime.RequestScreenshot("healthbar_hurt.png");
    runtime.Frame();
    vantora::test::PngPicture hurt;
    ASSERT_TRUE(hurt.Load("healthbar_hurt.png"));
    barMiddle(hurt, cx, cy);

    // The bar stands above the ninja's head on screen.
    const Vector3 feet = Camera::Main()->WorldToScreenPoint(ninja->Position());
    EXPECT_LT(cy, hurt.height - 1 - static_cast<int>(std::lround(feet.y))) << "bar not above the ninja";
    // The fill covers the left 80 % of the bar (a few pixels of edge allowance), not the rest.
    const int left = cx - w / 2, fillEnd = left + w * 8 / 10;
    const int rows = std::max(1, h - 4);
    const int filled = RedIn(hurt, left + 2, fillEnd - 2, cy - rows / 2, cy + rows / 2);
    EXPECT_GT(filled, (fillEnd - left - 4) * rows * 9 / 10) << "no health fill drawn above the ninja";
    EXPECT_EQ(RedIn(hurt, fillEnd + 3, left + w, cy - rows / 2, cy + rows / 2), 0)
        << "fill drawn past the health left";
    EXPECT_EQ(RedIn(hurt, left - 20, left + w + 20, cy - h / 2 - 20, cy - h / 2 - 3), 0)
        << "fill above the bar";
}

}  // namespace
