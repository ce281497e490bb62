// Draws a small level under a private Xvfb with Mesa's software renderer, saves it
// as PNG and checks that what must be seen is there.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Models.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "tests/support/PngPicture.h"
#include "tests/support/TestScene.h"
#include "tests/support/Xvfb.h"

using namespace vantora;
using namespace vantora::testing_support;

// The X, D-Bus and Mesa libraries keep a few allocations until exit; they are not ours
// to free. The driver is pinned in memory (PinGlDriver) so the leak checker can still name it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libLLVM\nleak:swrast_dri.so\nleak:libGLX_mesa\nleak:libX11\n";
}

namespace {

struct Image : vantora::test::PngPicture {
    // Mean colour (0..255) of a square around a pixel given from the top-left.
    Vector3 Mean(int cx, int cy, int r = 3) const {
        Vector3 sum(0);
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
                sum += Vector3(p[0], p[1], p[2]);
                ++n;
            }
        return n ? sum / float(n) : Vector3(0);
    }
};

float Luma(const Vector3& c) {
    return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z;
}
float Saturation(const Vector3& c) {
    const float hi = std::max({c.x, c.y, c.z}), lo = std::min({c.x, c.y, c.z});
    return hi > 0 ? (hi - lo) / hi : 0;
}

// Keeps Mesa's libraries loaded to the end of the process.
void PinGlDriver() {
    for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

class ScreenshotScene : public ::testing::Test {
  protected:
    void SetUp() override {
        PinGlDriver();
        xvfb_ = std::make_unique<XvfbSession>(1920, 1200);
        if (!xvfb_->Ok()) GTEST_SKIP() << "no Xvfb for the screenshot test: " << xvfb_->Error();
        WindowSettings ws;
        ws.title = "Vantora screenshot test";
        ws.vsync = false;
        window_ = std::make_unique<Window>(ws);
        ASSERT_TRUE(window_->Valid()) << window_->Error();
        gl_ = std::make_unique<GlRenderer>(*window_);
        ASSERT_TRUE(gl_->Valid());
    }
    void TearDown() override {
        gl_.reset();
        window_.reset();
        xvfb_.reset();
    }

    // Screen point of a world position as an image pixel (from the top-left).
    void ToImage(const RenderSystem& rs, const Camera& cam, const Vector3& world, int imageHeight, int& x,
                 int& y) const {
        const Vector3 s = cam.WorldToScreenPoint(world);
        const Viewport& v = rs.CurrentViewport();
        x = v.x + int(std::lround(s.x));
        y = imageHeight - 1 - (v.y + int(std::lround(s.y)));
    }

    std::unique_ptr<XvfbSession> xvfb_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> gl_;
};

}  // namespace

TEST_F(ScreenshotScene, WallCharacterTintedFanAndLabelAreDrawn) {
    World world;
    auto& rs = world.AddSystem<RenderSystem>(world, *gl_, window_.get());

    Camera& cam = TopDownCamera(world, {0, 0, 0}, 16, 50);
    GameObject* floor = Models::Build("floor");
    floor->GetTransform().SetLocalScale({12, 1, 20});
    GameObject* wall = Models::Build("wall");
    wall->GetTransform().SetPosition({3.5f, 0, 1});
    wall->GetTransform().SetLocalScale({1, 1, 6});
    GameObject* ninja = Models::Build("ninja");
    ninja->GetTransform().SetPosition({-2, 0, -4});
    GameObject* guard = Models::Build("guard_pistol");
    guard->GetTransform().SetPosition({-1, 0, 4});
    guard->GetTransform().SetYaw(180);  // facing down the screen
    Models::Build("pistol", guard->GetTransform().Find("Hips/Spine/ArmUpper.R/ArmLower.R/Hand.R"));
    // A vision circle: a flat sprite on the floor, tinted by its colour.
    GameObject& circle = world.CreateGameObject("Circle FOV");
    circle.GetTransform().SetPosition({1.5f, 0.02f, -5});
    circle.GetTransform().SetEulerAngles({90, 0, 0});
    auto& sprite = circle.AddComponent<SpriteRenderer>();
    sprite.circle = true;
    sprite.SetColor({0.1f, 0.3f, 1.0f, 1.0f});
    sprite.size = {2, 2};
    const Color fanTint{1.0f, 0.1f, 0.1f, 0.9f};
    AddFan(world, guard->GetTransform(), fanTint, 60, 5);

    // The skin booth: a second camera draws a ninja on magenta into a texture the interface shows.
    auto booth = std::make_shared<RenderTexture>(128, 128);
    GameObject& boothCam = world.CreateGameObject("Booth Camera");
    boothCam.GetTransform().SetPosition({20, 1.2f, -3});
    Camera& bc = boothCam.AddComponent<Camera>();
    bc.targetTexture = booth;
    bc.backgroundColor = {1, 0, 1, 1};
    bc.fieldOfView = 40;
    Models::Build("ninja")->GetTransform().SetPosition({20, 0, 0});

    // A label-like quad: a yellow panel with a glyph-ish texture, plus the booth picture.
    UiTexture glyphs;
    glyphs.width = glyphs.height = 8;
    for (int i = 0; i < 64; ++i) {
        const bool ink = (i / 8 + i % 8) % 3 != 0;
        for (int k = 0; k < 3; ++k) glyphs.pixels.push_back(255);
        glyphs.pixels.push_back(ink ? 255 : 160);
    }
    const UiTextureId glyphId = UiTextures::Register(glyphs);
    // Two colours, stored top rows first: red over blue, to check which way up images land.
    UiTexture flag;
    flag.width = 2;
    flag.height = 4;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col) {
            const std::uint8_t px[4] = {std::uint8_t(row < 2 ? 230 : 20), 20,
                                        std::uint8_t(row < 2 ? 20 : 230), 255};
            flag.pixels.insert(flag.pixels.end(), px, px + 4);
        }
    const UiTextureId flagId = UiTextures::Register(flag);
    UiDrawList ui;
    ui.quads.push_back({20, 880, 320, 940, 0, 0, 1, 1, 1.0f, 0.85f, 0.1f, 1.0f, glyphId});
    ui.quads.push_back({400, 20, 520, 140, 0, 0, 1, 1, 1, 1, 1, 1, booth->Id()});
    ui.quads.push_back({20, 300, 60, 380, 0, 0, 1, 1, 1, 1, 1, 1, flagId});
    rs.SetUiDrawList(&ui);

    const std::string path = "render_scene.png";
    world.Step(1.0f / 60);
    rs.RequestScreenshot(path);
    world.Step(1.0f / 60);
    ASSERT_TRUE(rs.LastScreenshotWritten());
    Image img;
    ASSERT_TRUE(img.Load(path)) << path;
    int dw = 0, dh = 0;
    window_->DrawableSize(dw, dh);
    EXPECT_EQ(img.width, dw);
    EXPECT_EQ(img.height, dh);
    EXPECT_GT(gl_->LastFrameStats().drawCalls, 20);

    // Not blank: many distinct colours.
    std::vector<std::uint32_t> colours;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4 * 97)
        colours.push_back(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 30);

    int x, y;
    // Bare floor, for comparison.
    ToImage(rs, cam, {-3.5f, 0, 2}, img.height, x, y);
    const Vector3 floorColour = img.Mean(x, y);
    // The fan: red well above the floor's red, in front of the guard (down the screen).
    ToImage(rs, cam, {-1, 0, 1.5f}, img.height, x, y);
    const Vector3 fan = img.Mean(x, y);
    EXPECT_GT(fan.x, fan.y + 60) << "fan pixel " << fan.x << "," << fan.y << "," << fan.z;
    EXPECT_GT(fan.x, floorColour.x + 40);
    // Behind the guard (up the screen) there is no fan.
    ToImage(rs, cam, {-1, 0, 5.6f}, img.height, x, y);
    const Vector3 behind = img.Mean(x, y);
    EXPECT_LT(std::abs(behind.x - floorColour.x), 12) << "behind " << behind.x;
    // The wall's lit top is brighter than the floor; the ninja's dark hood is darker.
    ToImage(rs, cam, {3.5f, 1.6f, 1}, img.height, x, y);
    EXPECT_GT(Luma(img.Mean(x, y)), Luma(floorColour) + 40);
    ToImage(rs, cam, {-2, 1.9f, -4}, img.height, x, y);
    EXPECT_LT(Luma(img.Mean(x, y, 1)), Luma(floorColour) - 25);
    // The label: yellow in the interface rectangle (pixels from the bottom-left of the picture).
    const Viewport& v = rs.CurrentViewport();
    const Vector3 label = img.Mean(v.x + 170, img.height - 1 - (v.y + 910), 6);
    EXPECT_GT(label.x, 180);
    EXPECT_GT(label.y, 140);
    EXPECT_LT(label.z, 90);
    // The booth picture: magenta background around the ninja.
    const Vector3 corner = img.Mean(v.x + 410, img.height - 1 - (v.y + 130), 2);
    EXPECT_GT(corner.x, 200);
    EXPECT_LT(corner.y, 60);
    EXPECT_GT(corner.z, 200);
    const Vector3 middle = img.Mean(v.x + 460, img.height - 1 - (v.y + 80), 2);
    EXPECT_LT(middle.x, 120) << "no ninja in the booth picture";
    // Upright: the ninja's legs reach the picture's bottom edge, above its head is background.
    const Vector3 feet = img.Mean(v.x + 455, img.height - 1 - (v.y + 25), 1);  // the left leg
    const Vector3 overHead = img.Mean(v.x + 460, img.height - 1 - (v.y + 137), 1);
    EXPECT_LT(feet.x, 120) << "booth picture upside down?";
    EXPECT_GT(overHead.x, 200) << "booth picture upside down?";
    // Interface images keep their top at the top.
    const Vector3 flagTop = img.Mean(v.x + 40, img.height - 1 - (v.y + 370), 3);
    const Vector3 flagBottom = img.Mean(v.x + 40, img.height - 1 - (v.y + 310), 3);
    EXPECT_GT(flagTop.x, flagTop.z + 100);
    EXPECT_GT(flagBottom.z, flagBottom.x + 100);
    // The vision circle: blue on the floor, brighter toward its rim, nothing outside it.
    ToImage(rs, cam, {1.5f, 0, -5}, img.height, x, y);
    const Vector3 disc = img.Mean(x, y);
    EXPECT_GT(disc.z, floorColour.z + 20);
    EXPECT_LT(disc.x, floorColour.x - 20);
    ToImage(rs, cam, {1.5f, 0, -6.4f}, img.height, x, y);
    EXPECT_LT(std::abs(img.Mean(x, y).z - floorColour.z), 12);

    // The stealth look: the same frame darker and less colourful.
    cam.rendererIndex = Camera::StealthRenderer;
    rs.RequestScreenshot("render_scene_stealth.png");
    world.Step(1.0f / 60);
    Image dark;
    ASSERT_TRUE(dark.Load("render_scene_stealth.png"));
    ToImage(rs, cam, {-1, 0, 1.5f}, dark.height, x, y);
    const Vector3 fanDark = dark.Mean(x, y);
    EXPECT_LT(Saturation(fanDark), Saturation(fan) - 0.2f);
    ToImage(rs, cam, {3.5f, 1.6f, 1}, dark.height, x, y);
    const Vector3 wallDark = dark.Mean(x, y);
    EXPECT_LT(wallDark.x, wallDark.z);  // blue-tinted
    ToImage(rs, cam, {3.5f, 1.6f, 1}, img.height, x, y);
    EXPECT_LT(Luma(wallDark), Luma(img.Mean(x, y)));
    UiTextures::Release(glyphId);
    UiTextures::Release(flagId);
}

TEST_F(ScreenshotScene, ResizedWindowKeepsThePortraitPictureUnstretched) {
    World world;
    auto& rs = world.AddSystem<RenderSystem>(world, *gl_, window_.get());
    TopDownCamera(world, {0, 0, 0}, 16, 50);
    Models::Build("floor")->GetTransform().SetLocalScale({40, 1, 40});
    window_->SetLogicalSize(1600, 900);  // dragged into a landscape shape
    // The X server resizes the window asynchronously; give it a moment.
    for (int i = 0; i < 30; ++i) {
        window_->PumpEvents();
        world.Step(1.0f / 60);
        usleep(10000);
    }
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    ASSERT_GT(w, h) << "the window did not take the landscape shape";
    const Viewport& v = rs.CurrentViewport();
    EXPECT_NEAR(v.Aspect(), 0.75f, 0.01f);
    EXPECT_EQ(v.height, h);
    rs.RequestScreenshot("render_fullscreen.png");
    world.Step(1.0f / 60);
    Image img;
    ASSERT_TRUE(img.Load("render_fullscreen.png"));
    EXPECT_LT(Luma(img.Mean(5, img.height / 2)), 2.0f);               // bar
    EXPECT_GT(Luma(img.Mean(img.width / 2, img.height / 2)), 30.0f);  // picture
}

TEST_F(ScreenshotScene, HelperLinesAreThinCyanEdgesDrawnOverFloorAndWalls) {
    World world;
    auto& rs = world.AddSystem<RenderSystem>(world, *gl_, window_.get());
    Camera& cam = TopDownCamera(world, {0, 0, 0}, 16, 50);
    Models::Build("floor")->GetTransform().SetLocalScale({12, 1, 20});
    GameObject* wall = Models::Build("wall");
    wall->GetTransform().SetPosition({2, 0, 0});
    wall->GetTransform().SetLocalScale({1, 1, 6});
    // A square of half-size 2 on the floor; its right edge runs under the wall's top.
    const Color cyan{0, 1, 1, 1};
    const Vector3 c[4] = {{2, 0, 2}, {-2, 0, 2}, {-2, 0, -2}, {2, 0, -2}};
    world.Step(1.0f / 60);
    for (int i = 0; i < 4; ++i) rs.DrawLine(c[i], c[(i + 1) % 4], cyan);
    rs.RequestScreenshot("render_lines.png");
    world.Step(1.0f / 60);
    ASSERT_TRUE(rs.LastScreenshotWritten());
    Image img;
    ASSERT_TRUE(img.Load("render_lines.png"));
    auto cyanAround = [&](const Vector3& at, int r) {
        int x, y, n = 0;
        ToImage(rs, cam, at, img.height, x, y);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const Vector3 p = img.Mean(x + dx, y + dy, 0);
                n += p.x < 60 && p.y > 200 && p.z > 200;
            }
        return n;
    };
    // Each edge is drawn, over the wall too (a helper is never hidden).
    EXPECT_GE(cyanAround({0, 0, 2}, 2), 5) << "top edge";
    EXPECT_GE(cyanAround({-2, 0, 0}, 2), 5) << "left edge";
    EXPECT_GE(cyanAround({0, 0, -2}, 2), 5) << "bottom edge";
    EXPECT_GE(cyanAround({2, 0, 1}, 2), 5) << "right edge, under the wall";
    // Thin: a few pixels inside and outside the square there is none.
    EXPECT_EQ(cyanAround({0, 0, 0}, 3), 0) << "inside";
    EXPECT_EQ(cyanAround({-2.6f, 0, 0}, 3), 0) << "outside";
    EXPECT_EQ(cyanAround({-1.4f, 0, 0}, 3), 0) << "inside, near the edge";
    // The next frame asked for no lines: none are drawn.
    rs.RequestScreenshot("render_lines_gone.png");
    world.Step(1.0f / 60);
    Image gone;
    ASSERT_TRUE(gone.Load("render_lines_gone.png"));
    img = gone;
    EXPECT_EQ(cyanAround({0, 0, 2}, 2), 0) << "a line lasts one frame";
}

// The screen starts every frame black, whichever view draws first: a camera into a texture
// before the screen camera, a screen camera that keeps what is under it, or no screen camera.
// A red frame comes first each time, so a clear that was left out shows as red.
TEST_F(ScreenshotScene, EachFrameStartsBlackWhateverDrawsFirst) {
    World world;
    auto& rs = world.AddSystem<RenderSystem>(world, *gl_, window_.get());
    Camera& screen = TopDownCamera(world, {0, 0, 0}, 16, 50);
    GameObject& boothObject = world.CreateGameObject("Booth Camera");
    Camera& booth = boothObject.AddComponent<Camera>();
    booth.targetTexture = std::make_shared<RenderTexture>(64, 64);
    booth.backgroundColor = {0, 0, 1, 1};
    const Color red{1, 0, 0, 1};
    struct Case {
        const char* name;
        bool screenOn, screenClears, boothOn;
        float expectedRed;  // 0..255
    };
    for (const Case& c : {Case{"texture first, screen clears", true, true, true, 255},
                          Case{"texture first, screen keeps", true, false, true, 0},
                          Case{"screen keeps, nothing else", true, false, false, 0},
                          Case{"no screen camera", false, false, true, 0}}) {
        SCOPED_TRACE(c.name);
        screen.SetEnabled(true);
        screen.clearColor = true;
        screen.backgroundColor = red;
        booth.SetEnabled(false);
        world.Step(1.0f / 60);  // the red frame
        screen.SetEnabled(c.screenOn);
        screen.clearColor = c.screenClears;
        booth.SetEnabled(c.boothOn);
        rs.RequestScreenshot("render_first_clear.png");
        world.Step(1.0f / 60);
        ASSERT_TRUE(rs.LastScreenshotWritten());
        Image img;
        ASSERT_TRUE(img.Load("render_first_clear.png"));
        const Vector3 middle = img.Mean(img.width / 2, img.height / 2);
        EXPECT_NEAR(middle.x, c.expectedRed, 1.0f);
        EXPECT_LT(middle.y + middle.z, 2.0f);
    }
}
