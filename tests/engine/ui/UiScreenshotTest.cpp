// Draws interface widgets through the OpenGL renderer under a private Xvfb and checks the
// picture: images and glyphs land the right way up, fills cut the right part.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Xvfb.h"

// The X, D-Bus and Mesa libraries keep a few allocations until exit; they are not ours to
// free. The driver stays loaded (PinGlDriver) so the leak checker can still name it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libLLVM\nleak:swrast_dri.so\nleak:libGLX_mesa\nleak:libX11\n";
}

namespace vantora {
namespace {

void PinGlDriver() {
    for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

struct Picture : vantora::test::PngPicture {
    // Pixel at (x, y) with y from the bottom, as the interface counts.
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    }
};

TEST(UiScreenshot, ImagesFillsAndGlyphsAreDrawnTheRightWayUp) {
    PinGlDriver();
    testing_support::XvfbSession xvfb(1920, 1200);
    if (!xvfb.Ok()) GTEST_SKIP() << "no Xvfb: " << xvfb.Error();
    if (!Font::Default()) GTEST_SKIP() << "DejaVu fonts are not installed";
    WindowSettings ws;
    ws.vsync = false;
    ws.highDpi = false;
    Window window(ws);
    ASSERT_TRUE(window.Valid()) << window.Error();
    GlRenderer gl(window);
    ASSERT_TRUE(gl.Valid());

    {
        World world;
        UiSystem& ui = world.AddSystem<UiSystem>();
        auto& rs = world.AddSystem<RenderSystem>(world, gl, &window);
        rs.SetUiDrawList(&ui.DrawList());
        world.Step(1.0f / 60);  // the first frame settles the viewport
        const Viewport& v = rs.CurrentViewport();
        ui.SetScreenSize({static_cast<float>(v.width), static_cast<float>(v.height)});

        GameObject& canvasObject = world.CreateGameObject("canvas");
        auto& canvas = canvasObject.AddComponent<Canvas>();
        canvas.scaleWithScreenSize = false;  // one unit per pixel
        auto widget = [&](const char* name, Rect r) -> GameObject& {
            GameObject& g = world.CreateGameObject(name, &canvasObject.GetTransform());
            auto& rt = g.AddComponent<RectTransform>();
            rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
            rt.anchoredPosition = r.Min();
            rt.sizeDelta = r.Size();
            return g;
        };
        // Red over blue, stored top row first.
        UiTexture flag;
        flag.width = 2;
        flag.height = 4;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 2; ++col) {
                const std::uint8_t px[4] = {static_cast<std::uint8_t>(row < 2 ? 230 : 20), 20,
                                            static_cast<std::uint8_t>(row < 2 ? 20 : 230), 255};
                flag.pixels.insert(flag.pixels.end(), px, px + 4);
            }
        Sprite sprite;
        sprite.texture = UiTextures::Register(flag);
        Image& whole = widget("whole", {20, 300, 40, 80}).AddComponent<Image>();
        whole.sprite = sprite;
        Image& bottomHalf = widget("filled", {100, 300, 40, 80}).AddComponent<Image>();
        bottomHalf.sprite = sprite;
        bottomHalf.type = Image::Type::Filled;
        bottomHalf.fillMethod = Image::FillMethod::Vertical;
        bottomHalf.fillAmount = 0.5f;
        Image& pie = widget("pie", {20, 500, 100, 100}).AddComponent<Image>();
        pie.type = Image::Type::Filled;
        pie.fillMethod = Image::FillMethod::Radial360;
        pie.fillAmount = 0.25f;  // the top-right quarter
        Label& rich = widget("rich", {20, 650, 500, 80}).AddComponent<Label>();
        rich.text = "<b>Score</b> <color=#ffeb04>12,345</color>";
        rich.fontSize = 48;
        rich.alignment = TextAnchor::MiddleLeft;
        Label& label = widget("label", {200, 300, 200, 160}).AddComponent<Label>();
        label.text = "T";
        label.fontSize = 140;
        label.color = {0.1f, 1.0f, 0.1f, 1};

        const std::string path = "ui_widgets.png";
        world.Step(1.0f / 60);
        rs.RequestScreenshot(path);
        world.Step(1.0f / 60);
        ASSERT_TRUE(rs.LastScreenshotWritten());
        Picture pic;
        ASSERT_TRUE(pic.Load(path));
        const int ox = v.x, oy = v.y;
        auto at = [&](int x, int y) { return pic.At(ox + x, oy + y); };

        // The whole image: red on top, blue below.
        EXPECT_GT(at(40, 360)[0], 180);
        EXPECT_LT(at(40, 360)[2], 80);
        EXPECT_GT(at(40, 320)[2], 180);
        EXPECT_LT(at(40, 320)[0], 80);
        // Filled from the bottom by half: the blue half only; nothing above it.
        EXPECT_GT(at(120, 320)[2], 180);
        const std::uint8_t* above = at(120, 360);
        EXPECT_LT(above[0] + above[2], 120) << int(above[0]) << "," << int(above[2]);

        // The pie covers the top-right quarter only.
        EXPECT_GT(at(95, 575)[0], 200);
        EXPECT_LT(at(45, 575)[0], 60);
        EXPECT_LT(at(95, 525)[0], 60);
        // The rich label: white and yellow ink.
        int white = 0, yellow = 0;
        for (int y = 650; y < 730; ++y)
            for (int x = 20; x < 520; ++x) {
                const std::uint8_t* p = at(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
                if (p[0] > 200 && p[1] > 180 && p[2] < 60) ++yellow;
            }
        EXPECT_GT(white, 100);
        EXPECT_GT(yellow, 100);

        // The "T": its bar (top) is wider than its stem (bottom).
        int topInk = 0, bottomInk = 0, ink = 0;
        const Rect glyphBox = label.GetComponent<RectTransform>()->ScreenRect();
        int lowest = 100000, highest = -1;
        for (int y = static_cast<int>(glyphBox.y); y < static_cast<int>(glyphBox.y + glyphBox.height); ++y)
            for (int x = static_cast<int>(glyphBox.x); x < static_cast<int>(glyphBox.x + glyphBox.width);
                 ++x) {
                const std::uint8_t* p = at(x, y);
                if (p[1] > 150 && p[0] < 100) {
                    ++ink;
                    lowest = std::min(lowest, y);
                    highest = std::max(highest, y);
                }
            }
        ASSERT_GT(ink, 200);
        const int quarter = (highest - lowest) / 4;
        for (int y = lowest; y <= highest; ++y)
            for (int x = static_cast<int>(glyphBox.x); x < static_cast<int>(glyphBox.x + glyphBox.width);
                 ++x) {
                const std::uint8_t* p = at(x, y);
                if (p[1] <= 150 || p[0] >= 100) continue;
                if (y >= highest - quarter) ++topInk;
                if (y <= lowest + quarter) ++bottomInk;
            }
        EXPECT_GT(topInk, 2 * bottomInk) << "top " << topInk << " bottom " << bottomInk;
    }
}

}  // namespace
}  // namespace vantora
