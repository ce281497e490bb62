/*
 * Checks how interface rectangles are computed, from the anchor arithmetic of one element up to
 * screen pixels. The first two tests call the calculations directly with tables of cases. The
 * others build widgets in the fixture's canvas, change their settings and call Build, after which
 * the local and screen rectangles hold the new layout. Coordinates grow upwards, so a rectangle's
 * y is its bottom edge.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/LayoutGroup.h"

namespace vantora {
namespace {

TEST(RectTransformMath, AnchorsPivotPositionAndSize) {
    // The size is the anchor span times the parent's size plus sizeDelta, and the pivot point is
    // placed relative to the anchors. In the stretched case the width is 200 - 20 = 180, centred
    // on 100, so x is 10. In the top-left case the top is 100 - 5 = 95 and the bottom 95 - 20 =
    // 75.
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect parent, expected;
    };
    const Rect p{0, 0, 200, 100};
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, p, {50, 0, 100, 100}},  // centred
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, p, {10, 5, 180, 90}},      // stretched, inset
        {{0, 1}, {0, 1}, {0, 1}, {10, -5}, {30, 20}, p, {10, 75, 30, 20}},            // top-left corner
        {{1, 0}, {1, 0}, {1, 0}, {-5, 5}, {40, 10}, p, {155, 5, 40, 10}},             // bottom-right
        {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 10}, {0, 20}, p, {0, 50, 200, 20}},  // horizontal band
        {{0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {100, 200, 200, 100},
         {150, 200, 100, 100}},
    };
    World world;
    RectTransform& rt = world.CreateGameObject("w").AddComponent<RectTransform>();
    // One component serves all the cases, so each of its five inputs is set again and nothing
    // carries over from the case before.
    for (const auto& c : cases) {
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.sizeDelta;
        const Rect r = rt.ComputeRect(c.parent);
        SCOPED_TRACE(testing::Message() << c.expected.x << "," << c.expected.y);
        ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
}

TEST(CanvasScaling, ReferenceResolutionMatchesWidthHeightOrABlend) {
    World world;
    Canvas& c = world.CreateGameObject("c").AddComponent<Canvas>();
    c.referenceResolution = {1080, 1920};
    // A match of 0 uses the width ratio and 1 the height ratio. Values between blend them
    // geometrically: ratios of 2 and 1 at 0.5 give the square root of 2, where an average would
    // give 1.5.
    const struct {
        Vector2 screen;
        float match, factor;
    } cases[] = {
        {{540, 960}, 0, 0.5f},
        {{1080, 2400}, 0, 1.0f},
        {{1080, 2400}, 1, 1.25f},
        {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
        {{720, 1280}, 0.5f, 2.0f / 3.0f},
    };
    for (const auto& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.ScaleFactorFor(k.screen), k.factor, 1e-4f)
            << k.screen.x << "x" << k.screen.y << " " << k.match;
    }
    // With scaling by screen size off, the constant factor applies and the reference resolution no
    // longer matters.
    c.scaleWithScreenSize = false;
    c.constantScaleFactor = 2;
    EXPECT_FLOAT_EQ(c.ScaleFactorFor({540, 960}), 2);
}

TEST_F(UiFixture, ScreenRectsFollowCanvasScaleParentsAndTransformScale) {
    // A panel in the canvas's top-right corner, and a child centred in it.
    GameObject& panel = Widget("panel", {0, 0}, {400, 200});
    auto& prt = *panel.GetComponent<RectTransform>();
    // With both anchors and the pivot at the corner, the negative position below is the distance
    // from the canvas's right and top edges.
    prt.anchorMin = prt.anchorMax = prt.pivot = {1, 1};
    prt.anchoredPosition = {-40, -20};
    GameObject& child = Widget("child", {0, 0}, {100, 50}, &panel);
    auto& crt = *child.GetComponent<RectTransform>();
    crt.anchorMin = crt.anchorMax = crt.pivot = {0.5f, 0.5f};

    ui.Build();
    // Canvas: 1080 x 1920 units on 540 x 960 pixels.
    ExpectRect(prt.LocalRect(), 1080 - 40 - 400, 1920 - 20 - 200, 400, 200);
    // The canvas scale is 540 / 1080 = 0.5, so the local corner (640, 1700) lands on pixel (320,
    // 850) and the size halves.
    ExpectRect(prt.ScreenRect(), 320, 850, 200, 100);
    ExpectRect(crt.ScreenRect(), 395, 887.5f, 50, 25);

    // Scaling the panel by 2 around its pivot (its top-right corner) grows it and its child
    // down and to the left.
    panel.GetTransform().SetLocalScale({2, 2, 1});
    ui.Build();
    // The pivot stays at pixel (520, 950), so the doubled panel starts at 520 - 400 = 120 and 950
    // - 200 = 750. The child's centre moves twice as far from that pivot, from (420, 900) to (320,
    // 850).
    ExpectRect(prt.ScreenRect(), 120, 750, 400, 200);
    ExpectRect(crt.ScreenRect(), 270, 825, 100, 50);
    EXPECT_NEAR(crt.ScreenPivot().x, 320, 1e-3f);

    // Scale 0 hides it from the pointer as well.
    panel.AddComponent<Image>();
    panel.GetTransform().SetLocalScale({0, 0, 1});
    ui.Build();
    // The tested point was the panel's centre at scale 1.
    EXPECT_FALSE(ui.IsPointerOverGameObject(Vector2{420, 900}));
}

TEST_F(UiFixture, LayoutGroupsStackActiveChildrenWithPaddingAndSpacing) {
    GameObject& list = Widget("list", {0, 0}, {100, 200});
    auto& group = list.AddComponent<VerticalLayoutGroup>();
    group.spacing = 5;
    // The expected values below show the order: 3 is the left padding and 4 the top, with 0 on the
    // right and at the bottom.
    group.padding = {3, 0, 4, 0};
    RectTransform* items[4];
    const float heights[] = {10, 20, 25, 30};
    for (int i = 0; i < 4; ++i)
        items[i] = Widget("item", {77, 77}, {50, heights[i]}, &list).GetComponent<RectTransform>();
    // An inactive child takes neither its height nor a spacing, so the fourth item follows the
    // second directly.
    items[2]->GetGameObject().SetActive(false);  // skipped
    ui.Build();
    ExpectRect(items[0]->LocalRect(), 3, 200 - 4 - 10, 50, 10);
    ExpectRect(items[1]->LocalRect(), 3, 200 - 4 - 10 - 5 - 20, 50, 20);
    ExpectRect(items[3]->LocalRect(), 3, 200 - 4 - 10 - 5 - 20 - 5 - 30, 50, 30);

    // Sibling order decides the order; alignment and stretching across.
    items[3]->GetTransform().SetAsFirstSibling();
    group.childAlignment = TextAnchor::MiddleCenter;
    // Stretching sets the width to what the padding leaves, 100 - 3 = 97, in place of the items'
    // own 50.
    group.stretchAcross = true;
    ui.Build();
    const float total = 30 + 5 + 10 + 5 + 20;
    // The three active items with two gaps need 70 of the 196 units under the top padding. Half of
    // the remaining 126 goes above them, so the stack starts at 200 - 4 - 63 = 133.
    const float top = 200 - 4 - (200 - 4 - total) * 0.5f;
    ExpectRect(items[3]->LocalRect(), 3, top - 30, 97, 30);
    ExpectRect(items[0]->LocalRect(), 3, top - 30 - 5 - 10, 97, 10);

    auto& row = Widget("row", {0, 0}, {300, 40}).AddComponent<HorizontalLayoutGroup>();
    row.spacing = 10;
    row.childAlignment = TextAnchor::MiddleRight;
    auto* a = Widget("a", {0, 0}, {50, 20}, &row.GetGameObject()).GetComponent<RectTransform>();
    auto* b = Widget("b", {0, 0}, {60, 40}, &row.GetGameObject()).GetComponent<RectTransform>();
    ui.Build();
    // The row needs 50 + 10 + 60 = 120 units, so aligned right it starts at 180. The 20 high item
    // is centred in the 40 high row, hence y = 10.
    ExpectRect(a->LocalRect(), 300 - 120, 10, 50, 20);
    ExpectRect(b->LocalRect(), 240, 0, 60, 40);
}

TEST_F(UiFixture, WorldSpaceCanvasFollowsItsObjectThroughTheCamera) {
    // A top-down camera: world x/z in [-10, 10] fill the screen.
    Matrix4 vp(0.0f);
    vp[0][0] = 0.1f;  // clip x = x / 10
    vp[2][1] = 0.1f;  // clip y = z / 10
    vp[3][3] = 1.0f;  // w = 1
    ui.SetWorldCamera(vp);

    GameObject& bar = world.CreateGameObject("health bar");
    auto& canvas = bar.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    auto& rt = *bar.GetComponent<RectTransform>();
    rt.sizeDelta = {100, 20};
    auto& fill = WidgetWith<Image>("fill", {0, 0}, {0, 0}, &bar);
    // The fill starts with no size of its own and takes the canvas's 100 x 20 by stretching over
    // it.
    fill.GetComponent<RectTransform>()->Stretch();

    bar.GetTransform().SetPosition({5, 0, -5});
    ui.Build();
    // (5, -5) -> ndc (0.5, -0.5) -> pixels (405, 240); 100 x 20 units at scale 0.5, centred.
    ExpectRect(fill.GetComponent<RectTransform>()->ScreenRect(), 405 - 25, 240 - 5, 50, 10);
    EXPECT_FALSE(ui.IsPointerOverGameObject(Vector2{405, 240}));  // indicators let taps through

    // This maps to ndc (-1, 1), the pixel corner (0, 960). The rectangle reaches past the screen
    // edge and is neither clipped nor pushed back inside.
    bar.GetTransform().SetPosition({-10, 0, 10});
    ui.Build();
    ExpectRect(fill.GetComponent<RectTransform>()->ScreenRect(), -25, 955, 50, 10);

    vp[3][3] = -1.0f;  // the point is behind the camera: nothing drawn
    ui.SetWorldCamera(vp);
    // The count has to be read before Build, which makes the list anew. The bar's single quad is
    // the one that must go.
    const std::size_t before = ui.DrawList().quads.size();
    ui.Build();
    EXPECT_EQ(ui.DrawList().quads.size(), before - 1);
}

}  // namespace
}  // namespace vantora
