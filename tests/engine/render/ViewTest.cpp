/*
 * Checks the path from window size to viewport, and from world point to pixel and back.
 * FitViewport is run over a table of window sizes, while the camera tests pose a Camera in a fresh
 * World, give it a 540x960 pixel rectangle and compare projected points with positions worked out
 * by hand. The last test covers which camera Camera::Main picks as depth, enabled state and active
 * state change.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/World.h"

using namespace vantora;

TEST(FitViewport, KeepsPortraitShapesAndBarsTheRest) {
    const float lo = 9.0f / 21.0f, hi = 3.0f / 4.0f;
    struct Case {
        int w, h;
        Viewport expected;
    };
    // Too wide keeps the height: 1080 * 3/4 = 810 wide, and (1920 - 810) / 2 = 555 on each side.
    // Too tall keeps the width: 900 * 21/9 = 2100 high, leaving 450 above and below.
    const Case cases[] = {
        {540, 960, {0, 0, 540, 960}},       // 9:16 is inside the range: whole window
        {1080, 1920, {0, 0, 1080, 1920}},   // high-DPI drawable, same shape
        {1920, 1080, {555, 0, 810, 1080}},  // landscape monitor: pillars at 3:4
        {900, 1200, {0, 0, 900, 1200}},     // exactly 3:4
        {900, 3000, {0, 450, 900, 2100}},   // taller than 9:21: bars above and below
        {0, 600, {0, 0, 0, 600}},           // minimised window
    };
    for (const Case& c : cases) {
        const Viewport v = FitViewport(c.w, c.h, lo, hi);
        EXPECT_EQ(v, c.expected) << c.w << "x" << c.h << " gave " << v.x << "," << v.y << " " << v.width
                                 << "x" << v.height;
    }
}

TEST(Camera, TopDownViewShowsPlusXRightAndPlusZUp) {
    World world;
    auto& g = world.CreateGameObject("Main Camera");
    g.GetTransform().SetPosition({0, 20, 0});
    // The view runs along world down, so +Z serves as the up hint; world up would be parallel to
    // the view and fix no roll.
    g.GetTransform().SetRotation(LookRotation({0, -1, 0}, {0, 0, 1}));
    auto& cam = g.AddComponent<Camera>();
    cam.SetPixelRect({0, 0, 540, 960});

    const Vector3 centre = cam.WorldToScreenPoint({0, 0, 0});
    const Vector3 right = cam.WorldToScreenPoint({3, 0, 0});
    const Vector3 up = cam.WorldToScreenPoint({0, 0, 3});
    EXPECT_NEAR(centre.x, 270.0f, 0.01f);
    EXPECT_NEAR(centre.y, 480.0f, 0.01f);
    EXPECT_NEAR(centre.z, 20.0f, 1e-3f);  // distance in front of the camera
    EXPECT_GT(right.x, centre.x + 10);
    EXPECT_NEAR(right.y, centre.y, 0.01f);
    EXPECT_GT(up.y, centre.y + 10);
    EXPECT_NEAR(up.x, centre.x, 0.01f);
    // Square pixels: equal world steps give equal screen steps on both axes.
    EXPECT_NEAR(right.x - centre.x, up.y - centre.y, 0.01f);
    // A narrower field of view magnifies.
    cam.fieldOfView = 30;
    EXPECT_GT(cam.WorldToScreenPoint({3, 0, 0}).x, right.x);
}

TEST(Camera, ScreenPointToRayHitsThePointThatProjectsThere) {
    World world;
    auto& g = world.CreateGameObject("Main Camera");
    g.GetTransform().SetPosition({2, 14, -6});
    g.GetTransform().SetRotation(LookRotation(glm::normalize(Vector3(0, -1, 0.6f)), {0, 1, 0}));
    auto& cam = g.AddComponent<Camera>();
    cam.SetPixelRect({0, 0, 540, 960});
    for (const Vector3 p : {Vector3(0, 0, 0), Vector3(4, 0, 3), Vector3(-3, 1, 8)}) {
        const Vector3 s = cam.WorldToScreenPoint(p);
        const ViewRay ray = cam.ScreenPointToRay({s.x, s.y});
        // The dot product is a distance along the ray only for a unit direction, which is checked
        // below.
        const float along = glm::dot(p - ray.origin, ray.direction);
        const Vector3 closest = ray.origin + ray.direction * along;
        EXPECT_LT(glm::length(closest - p), 1e-3f) << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    }
}

TEST(Camera, MainIsTheLowestDepthScreenCameraThatIsEnabled) {
    World world;
    auto& a = world.CreateGameObject("A").AddComponent<Camera>();
    auto& b = world.CreateGameObject("B").AddComponent<Camera>();
    a.depth = 1;
    b.depth = -1;
    EXPECT_EQ(Camera::Main(), &b);
    b.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &a);
    // Switching off the object disqualifies its camera just as disabling the component does.
    a.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}
