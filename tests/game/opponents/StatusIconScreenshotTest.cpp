// Two shipped guards drawn under a private Xvfb from the game's camera angle, one investigating and
// one alarmed: each wears its badge above the head, yellow "?" and red "!", upright and facing the
// camera; the ninja beside them aims at the alarmed one.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Models.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/combat/ObjectTemplate.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/StatusDisplay.h"
#include "game/player/IKController.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Xvfb.h"

using namespace vantora;
using namespace vantora::game;

// The X, D-Bus and Mesa libraries keep a few allocations until exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libLLVM\nleak:swrast_dri.so\nleak:libGLX_mesa\nleak:libX11\n";
}

namespace {

struct Picture : vantora::test::PngPicture {
    Vector3 At(int x, int y) const {
        const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
};

bool White(const Vector3& c) {
    return c.x > 215 && c.y > 215 && c.z > 215;
}

TEST(StatusIconScreenshot, TheBadgesAreDrawnAboveTheGuardsFacingTheCamera) {
    for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    testing_support::XvfbSession xvfb(540, 960);
    if (!xvfb.Ok()) GTEST_SKIP() << "no Xvfb for the screenshot test: " << xvfb.Error();
    WindowSettings ws;
    ws.title = "Vantora status icon test";
    ws.width = 540;
    ws.height = 960;
    ws.vsync = false;
    Window window(ws);
    ASSERT_TRUE(window.Valid()) << window.Error();
    GlRenderer gl(window);
    ASSERT_TRUE(gl.Valid());

    World world;
    world.AddSystem<TweenSystem>();
    world.AddSystem<AssetSystem>(world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
    auto& rs = world.AddSystem<RenderSystem>(world, gl, &window);
    // The game's camera: 14 m up, 7 m behind, 40 degrees.
    const Vector3 offset{0, 14, -7};
    GameObject& camObject = world.CreateGameObject("Main Camera");
    camObject.GetTransform().SetPositionAndRotation(offset, LookRotation(-offset, Vectors::Up));
    Camera& cam = camObject.AddComponent<Camera>();
    cam.fieldOfView = 40;
    Models::Build("floor")->GetTransform().SetLocalScale({12, 1, 16});

    auto guardTemplate = ObjectTemplate::FromAddress("templates/guards/pistol-guard", "screenshot test");
    ASSERT_TRUE(guardTemplate);
    Enemy* guards[2] = {};
    const Vector3 at[2] = {{-1.8f, 0, 1}, {1.8f, 0, 1}};
    for (int i = 0; i < 2; ++i) {
        GameObject* g = guardTemplate->Instantiate(world, nullptr);
        ASSERT_NE(g, nullptr);
        g->GetTransform().SetPosition(at[i]);
        g->GetTransform().SetYaw(180);
        guards[i] = g->GetComponent<Enemy>();
        ASSERT_NE(guards[i], nullptr);
    }
    auto ninjaTemplate = ObjectTemplate::FromAddress("templates/skins/ninja", "screenshot test");
    ASSERT_TRUE(ninjaTemplate);
    GameObject* ninja = ninjaTemplate->Instantiate(world, nullptr);
    ASSERT_NE(ninja, nullptr);
    ninja->GetTransform().SetPosition({0, 0, -2.5f});
    world.Step(1.0f / 60);
    IKController* ik = ninja->GetComponent<IKController>();
    ASSERT_NE(ik, nullptr);
    ik->SetTargetPosition(at[1], true);
    ik->SetIKWeight(1, true);

    guards[0]->SetState(Enemy::State::investigating);
    guards[1]->SetState(Enemy::State::alarmed);
    // Past the shrink and the growth, into a pause between pulses: full size.
    for (int f = 0; f < 42; ++f) world.Step(1.0f / 60);
    const std::string path = "status_icons.png";
    rs.RequestScreenshot(path);
    world.Step(1.0f / 60);
    ASSERT_TRUE(rs.LastScreenshotWritten());
    Picture img;
    ASSERT_TRUE(img.Load(path)) << path;

    for (int i = 0; i < 2; ++i) {
        StatusDisplay* d = guards[i]->statusDisplay.Get();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->GetGameObject().ActiveSelf());
        // Around the icon's centre: the badge colour on its disc, white ink in its middle column.
        const Vector3 s = cam.WorldToScreenPoint(d->GetTransform().Position());
        const Viewport& v = rs.CurrentViewport();
        const int cx = v.x + int(std::lround(s.x)), cy = img.height - 1 - (v.y + int(std::lround(s.y)));
        const int r = int(0.25f * img.height / 16.0f);  // well inside the 0.6 m badge
        int badge = 0, ink = 0, inkTop = 1 << 20, inkBottom = -1;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                const Vector3 c = img.At(x, y);
                if (White(c)) {
                    ++ink;
                    inkTop = std::min(inkTop, y);
                    inkBottom = std::max(inkBottom, y);
                } else if (i == 0 ? (c.x > 180 && c.y > 120 && c.z < 90)
                                  : (c.x > 150 && c.y < 80 && c.z < 80)) {
                    ++badge;
                }
            }
        EXPECT_GT(badge, r * r) << (i == 0 ? "yellow ?" : "red !") << " badge around " << cx << "," << cy;
        EXPECT_GT(ink, r / 2) << "white symbol";
        // Both symbols end in a small dot at the bottom: going up from the lowest ink, a blank row
        // comes within the lowest third of the symbol (upside down, the long stroke comes first).
        int gap = -1;
        for (int y = inkBottom - 1; y > inkTop && gap < 0; --y) {
            bool any = false;
            for (int x = cx - r; x <= cx + r; ++x) any |= White(img.At(x, y));
            if (!any) gap = y;
        }
        EXPECT_GT(gap, inkBottom - (inkBottom - inkTop) / 3)
            << "symbol " << i << " upside down or unreadable";
    }
}

}  // namespace
