/*
 * Places widgets on a canvas, turns them into a draw list with ui.Build(), and compares the
 * resulting quads with numbers worked out by hand. UiFixture supplies the world, canvas, ui and
 * tweens that the tests share. Positions and sizes are given in canvas units and come out as
 * pixels at half the value, with y growing upwards. After a change the tests call Build again
 * before reading quads, because the draw list is a snapshot of the last build. The tween tests
 * move time by hand through tweens.Update and read the component fields directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTweens.h"

namespace vantora {
namespace {

// The quad's corners are these.
void ExpectCorners(const UiQuad& q, float x0, float y0, float x1, float y1) {
    EXPECT_FLOAT_EQ(q.x0, x0);
    EXPECT_FLOAT_EQ(q.y0, y0);
    EXPECT_FLOAT_EQ(q.x1, x1);
    EXPECT_FLOAT_EQ(q.y1, y1);
}

// Width times height is right because a quad is an axis-aligned rectangle. Overlapping pieces
// count twice and gaps count nothing, so a radial fill assembled from badly fitting pieces tends
// to miss its expected area.
float Area(const UiDrawList& list) {
    float a = 0;
    for (const auto& q : list.quads) a += (q.x1 - q.x0) * (q.y1 - q.y0);
    return a;
}

TEST_F(UiFixture, ImagesEmitQuadsWithColourFadesAndButtonTints) {
    auto& img = WidgetWith<Image>("img", {100, 200}, {300, 100});
    img.color = {1, 0.5f, 0.25f, 0.8f};
    img.sprite.texture = 42;
    img.sprite.u0 = 0.5f;
    img.sprite.u1 = 1;
    canvasObject.AddComponent<CanvasGroup>().alpha = 0.5f;
    ui.Build();
    ASSERT_EQ(ui.DrawList().quads.size(), 1u);
    const UiQuad& q = ui.DrawList().quads[0];
    // The widget starts at 100, 200 and measures 300 by 100 canvas units. Halved, the edges are
    // 100/2 = 50, 200/2 = 100, (100+300)/2 = 200 and (200+100)/2 = 150.
    EXPECT_FLOAT_EQ(q.x0, 50);
    EXPECT_FLOAT_EQ(q.y0, 100);
    EXPECT_FLOAT_EQ(q.x1, 200);
    EXPECT_FLOAT_EQ(q.y1, 150);
    EXPECT_FLOAT_EQ(q.u0, 0.5f);
    EXPECT_FLOAT_EQ(q.g, 0.5f);
    // The image's own alpha of 0.8 times the group's 0.5.
    EXPECT_FLOAT_EQ(q.a, 0.4f);
    EXPECT_EQ(q.texture, 42u);

    // A button tints its image while pressed and while disabled.
    auto& button = img.GetGameObject().AddComponent<Button>();
    // The pointer position is in pixels and lies inside the quad checked above. Red was 1 before
    // the press, so the value read next is the pressed tint itself.
    ui.SubmitPointer(0, {60, 110}, true);
    ui.Build();
    EXPECT_NEAR(ui.DrawList().quads[0].r, 0.78f, 1e-5f);
    // Releasing first keeps the pressed tint out of the next check, which expects the disabled
    // state to halve the alpha of 0.4.
    ui.SubmitPointer(0, {60, 110}, false);
    button.interactable = false;
    ui.Build();
    EXPECT_NEAR(ui.DrawList().quads[0].a, 0.4f * 0.5f, 1e-5f);

    // Hidden objects and disabled graphics draw nothing.
    img.SetEnabled(false);
    ui.Build();
    EXPECT_TRUE(ui.DrawList().quads.empty());
}

TEST_F(UiFixture, FillAmountCutsTheImage) {
    auto& img = WidgetWith<Image>("bar", {0, 0}, {400, 400});  // 200 x 200 pixels
    img.type = Image::Type::Filled;
    img.fillAmount = 0.25f;
    // A quarter of 200 pixels is 50. Horizontal origin 0 keeps x from 0 to 50, and origin 1 keeps
    // 150 to 200 with u starting at 0.75. Vertical origin 0 fills from the bottom: y runs from 0
    // to 50 while v, which counts downwards, covers 0.75 to 1. The texture is cut along with the
    // rectangle, not squeezed into it.
    const struct {
        Image::FillMethod method;
        int origin;
        float x0, y0, x1, y1, u0, v0, v1;  // v0 goes with the top edge, v down
    } straight[] = {
        {Image::FillMethod::Horizontal, 0, 0, 0, 50, 200, 0, 0, 1},
        {Image::FillMethod::Horizontal, 1, 150, 0, 200, 200, 0.75f, 0, 1},
        {Image::FillMethod::Vertical, 0, 0, 0, 200, 50, 0, 0.75f, 1},
        {Image::FillMethod::Vertical, 1, 0, 150, 200, 200, 0, 0, 0.25f},
    };
    for (const auto& c : straight) {
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        ui.Build();
        ASSERT_EQ(ui.DrawList().quads.size(), 1u);
        const UiQuad& q = ui.DrawList().quads[0];
        ExpectCorners(q, c.x0, c.y0, c.x1, c.y1);
        EXPECT_FLOAT_EQ(q.u0, c.u0);
        EXPECT_FLOAT_EQ(q.v0, c.v0);
        EXPECT_FLOAT_EQ(q.v1, c.v1);
    }

    // Radial: the covered area follows the fill, starting at the top going clockwise.
    img.fillMethod = Image::FillMethod::Radial360;
    // The tolerance is 3% of the whole image, since rectangles can only approximate a slanted
    // edge. The values include fills inside a quarter, on a quarter boundary and past the half.
    for (float f : {0.125f, 0.25f, 0.5f, 0.6f, 0.9f}) {
        img.fillAmount = f;
        ui.Build();
        EXPECT_NEAR(Area(ui.DrawList()) / (200 * 200), f, 0.03f) << f;
    }
    img.fillAmount = 0.25f;  // the top-right quarter
    ui.Build();
    // The image's centre is at 100, 100, so the top-right quarter has x and y of at least 100. The
    // small margin absorbs rounding.
    for (const auto& q : ui.DrawList().quads) {
        EXPECT_GE(q.x0, 100 - 1e-3f);
        EXPECT_GE(q.y0, 100 - 1e-3f);
    }
    img.fillClockwise = false;  // the top-left quarter
    ui.Build();
    for (const auto& q : ui.DrawList().quads) EXPECT_LE(q.x1, 100 + 1e-3f);
    img.fillAmount = 0;
    ui.Build();
    EXPECT_TRUE(ui.DrawList().quads.empty());
}

TEST_F(UiFixture, AnImageThatKeepsItsAspectIsDrawnAsLargeAsFitsAndCentred) {
    auto& img = WidgetWith<Image>("thumb", {0, 0}, {400, 200});  // 200 x 100 pixels
    img.sprite.texture = 7;
    // The scale is the smaller of the two ratios, and the spare room is split evenly. For 400 x
    // 100 in 200 x 100 the scale is 0.5, giving 200 x 50 and 25 pixels free above and below. For
    // 320 x 200 it gives 160 x 100, so x runs from 20 to 180. A sprite size of zero has no ratio
    // to keep, so the whole rectangle is used.
    const struct {
        const char* what;
        bool keep;
        Image::Type type;
        Vector2 size;          // the sprite's pixels
        float x0, y0, x1, y1;  // where it is drawn
    } cases[] = {
        {"stretched by default", false, Image::Type::Simple, {320, 200}, 0, 0, 200, 100},
        {"a wide picture fills the width", true, Image::Type::Simple, {400, 100}, 0, 25, 200, 75},
        {"a 16:10 picture fills the height", true, Image::Type::Simple, {320, 200}, 20, 0, 180, 100},
        {"a square picture", true, Image::Type::Simple, {64, 64}, 50, 0, 150, 100},
        {"a sprite of unknown size", true, Image::Type::Simple, {0, 0}, 0, 0, 200, 100},
        {"a filled bar keeps its rectangle", true, Image::Type::Filled, {64, 64}, 0, 0, 200, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        img.preserveAspect = c.keep;
        img.type = c.type;
        img.sprite.size = c.size;
        ui.Build();
        ASSERT_EQ(ui.DrawList().quads.size(), 1u);
        const UiQuad& q = ui.DrawList().quads[0];
        ExpectCorners(q, c.x0, c.y0, c.x1, c.y1);
        EXPECT_FLOAT_EQ(q.u0, 0);
        EXPECT_FLOAT_EQ(q.u1, 1);
    }
}

TEST_F(UiFixture, RawImageShowsItsTextureRegionAndDrawOrderFollowsCanvasesAndSiblings) {
    auto& pic = WidgetWith<RawImage>("camera picture", {0, 0}, {200, 200});
    pic.texture = 9;
    // The values are x, y, width and height, so u runs from 0.25 to 0.25 + 0.5 = 0.75.
    pic.uvRect = {0.25f, 0, 0.5f, 1};
    WidgetWith<Image>("over it", {0, 0}, {100, 100}).sprite.texture = 3;
    GameObject& top = world.CreateGameObject("popup");
    top.AddComponent<Canvas>().sortingOrder = 5;
    WidgetWith<Image>("popup image", {0, 0}, {10, 10}, &top).sprite.texture = 5;
    // With order 1 the main canvas comes before the popup's 5. Inside one canvas the later sibling
    // follows the earlier one, which puts texture 9 before 3 and 5 last.
    canvasObject.GetComponent<Canvas>()->sortingOrder = 1;
    ui.Build();
    ASSERT_EQ(ui.DrawList().quads.size(), 3u);
    EXPECT_EQ(ui.DrawList().quads[0].texture, 9u);
    EXPECT_FLOAT_EQ(ui.DrawList().quads[0].u0, 0.25f);
    EXPECT_FLOAT_EQ(ui.DrawList().quads[0].u1, 0.75f);
    EXPECT_EQ(ui.DrawList().quads[1].texture, 3u);
    EXPECT_EQ(ui.DrawList().quads[2].texture, 5u);
}

TEST_F(UiFixture, LabelDrawsItsTextInsideItsRectAndScalesWithoutRelayout) {
    if (!Font::Default()) GTEST_SKIP() << "DejaVu fonts are not installed";
    auto& label = WidgetWith<Label>("label", {100, 100}, {600, 200});
    label.fontSize = 40;
    label.SetText("<b>Score</b> 12,345");
    ui.Build();
    const auto& quads = ui.DrawList().quads;
    // Five letters and six characters of the number. The tags and the space produce no quad.
    ASSERT_EQ(quads.size(), 11u);  // one per visible character
    for (const auto& q : quads) {
        EXPECT_GE(q.x0, 50 - 1);
        EXPECT_LE(q.x1, 350 + 1);
        EXPECT_GE(q.y0, 50 - 1);
        EXPECT_LE(q.y1, 150 + 1);
        EXPECT_EQ(q.texture, GlyphAtlas::Shared().Texture());
    }
    const Vector2 size = label.TextSize();
    EXPECT_GT(size.x, 100);
    EXPECT_LT(size.x, 600);

    // A scale tween stretches the quads; the layout (in canvas units) stays.
    const float w = quads.back().x1 - quads.front().x0;
    label.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    ui.Build();
    EXPECT_NEAR(ui.DrawList().quads.back().x1 - ui.DrawList().quads.front().x0, w * 0.5f, 1e-3f);
    EXPECT_EQ(label.TextSize(), size);

    label.SetText("");
    ui.Build();
    EXPECT_TRUE(ui.DrawList().quads.empty());
}

TEST_F(UiFixture, WidgetTweensCountFadeFillResizeAndMove) {
    auto& label = WidgetWith<Label>("coins", {0, 0}, {200, 50});
    DoCounter(label, 0, 2000, 1);
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(label.GetText(), "1,000");
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(label.GetText(), "2,000");

    auto& group = canvasObject.AddComponent<CanvasGroup>();
    auto& img = WidgetWith<Image>("img", {0, 0}, {100, 100});
    img.type = Image::Type::Filled;
    // Each tween starts from the current value and has run half of its second: alpha 1 to 0 gives
    // 0.5, 1 to 0.5 gives 0.75, and size 100 x 100 to 200 x 50 gives 150 x 75.
    DoFade(group, 0, 1).SetEase(Ease::Linear);
    DoFade(img, 0.5f, 1).SetEase(Ease::Linear);
    DoFillAmount(img, 0, 1).SetEase(Ease::Linear);
    DoSizeDelta(*img.GetComponent<RectTransform>(), {200, 50}, 1).SetEase(Ease::Linear);
    tweens.Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
    EXPECT_FLOAT_EQ(img.color.a, 0.75f);
    EXPECT_FLOAT_EQ(img.fillAmount, 0.5f);
    EXPECT_EQ(img.GetComponent<RectTransform>()->sizeDelta, Vector2(150, 75));

    // Moving one widget onto another, across different parents and scales.
    GameObject& box = Widget("box", {500, 500}, {100, 100});
    box.GetTransform().SetLocalScale({2, 2, 1});
    auto& marker = *Widget("marker", {10, 20}, {10, 10}, &box).GetComponent<RectTransform>();
    auto& mover = *img.GetComponent<RectTransform>();
    ui.Build();
    // The two widgets have different parents, so equal local positions would not make them meet;
    // the comparison is made between screen pivots. The earlier size tween has half a second left
    // and finishes in the same update, so the mover also changes size on its way.
    DoMoveTo(mover, marker, 1);
    tweens.Update(1, 1);
    ui.Build();
    EXPECT_NEAR(mover.ScreenPivot().x, marker.ScreenPivot().x, 1e-3f);
    EXPECT_NEAR(mover.ScreenPivot().y, marker.ScreenPivot().y, 1e-3f);
}

}  // namespace
}  // namespace vantora

namespace vantora {
namespace {

TEST_F(UiFixture, AWidgetTweenEndsWhenItsComponentGoesAlthoughTheObjectStays) {
    GameObject& g = Widget("badge", {0, 0}, {10, 10});
    auto& img = g.AddComponent<Image>();
    int completed = 0;
    DoFade(img, 0, 1).OnComplete([&] { ++completed; });
    tweens.Update(0.25f, 0.25f);
    Destroy(img);
    world.Step(0.01f);  // the component's memory goes at the end of the frame
    // A full second would carry the tween past its end, so a completion count of 0 shows that it
    // was dropped, not finished. Nothing is left for Kill to find on the object, which is still
    // alive.
    tweens.Update(1, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_EQ(Tweens::Kill(g), 0);
}

}  // namespace
}  // namespace vantora
