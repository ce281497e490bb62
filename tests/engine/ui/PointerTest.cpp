#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Selectable.h"

namespace vantora {
namespace {

// Screen pixels are half the canvas units in the fixture.
Vector2 Px(float x, float y) {
    return {x * 0.5f, y * 0.5f};
}

class PointerTest : public UiFixture {
  protected:
    Button& MakeButton(const char* name, Vector2 pos, Vector2 size, int& clicks,
                       GameObject* parent = nullptr) {
        GameObject& g = Widget(name, pos, size, parent);
        g.AddComponent<Image>();
        auto& b = g.AddComponent<Button>();
        b.onClick.Subscribe([&clicks] { ++clicks; });
        return b;
    }
    void Tap(Vector2 at, int id = 0) {
        ui.SubmitPointer(id, at, true);
        ui.SubmitPointer(id, at, false);
    }
};

TEST_F(PointerTest, PressAndReleaseOnTheSameButtonClicksIt) {
    int a = 0, b = 0;
    MakeButton("a", {100, 100}, {200, 100}, a);
    MakeButton("b", {400, 100}, {200, 100}, b);
    ui.Build();
    Tap(Px(150, 150));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    // Pressed on a, released on b: neither clicks.
    ui.SubmitPointer(0, Px(150, 150), true);
    ui.SubmitPointer(0, Px(450, 150), true);  // dragging keeps the press
    ui.SubmitPointer(0, Px(450, 150), false);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    // Released outside every widget: nothing.
    ui.SubmitPointer(1, Px(450, 150), true);
    ui.SubmitPointer(1, Px(1000, 1000), false);
    EXPECT_EQ(b, 0);

    // A pointer that goes away releases without a click.
    ui.SubmitPointer(2, Px(450, 150), true);
    ui.RemovePointer(2);
    ui.SubmitPointer(2, Px(450, 150), false);
    EXPECT_EQ(b, 0);
}

TEST_F(PointerTest, TopmostWidgetGetsThePointerAndBlocksWhatIsBehind) {
    int back = 0, front = 0;
    Button& behind = MakeButton("back", {100, 100}, {400, 400}, back);
    Button& over = MakeButton("front", {200, 200}, {100, 100}, front);  // drawn later: on top
    ui.Build();
    Tap(Px(250, 250));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    Tap(Px(150, 150));
    EXPECT_EQ(back, 1);

    // Reordering siblings puts the big one on top.
    behind.GetTransform().SetAsLastSibling();
    ui.Build();
    Tap(Px(250, 250));
    EXPECT_EQ(back, 2);
    EXPECT_EQ(front, 1);
    behind.GetTransform().SetAsFirstSibling();

    // A disabled button in front still blocks the one behind it.
    over.interactable = false;
    ui.Build();
    Tap(Px(250, 250));
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 2);

    // A label child of a button passes its hits to the button.
    over.interactable = true;
    Widget("label area", {0, 0}, {100, 100}, &over.GetGameObject()).AddComponent<Image>();
    ui.Build();
    Tap(Px(250, 250));
    EXPECT_EQ(front, 2);
}

TEST_F(PointerTest, CanvasGroupsAndRaycastTargetsDecideWhatCatchesThePointer) {
    int clicks = 0;
    GameObject& panel = Widget("panel", {0, 0}, {1080, 1920});
    auto& group = panel.AddComponent<CanvasGroup>();
    Button& button = MakeButton("b", {100, 100}, {200, 100}, clicks, &panel);
    ui.Build();
    EXPECT_TRUE(ui.IsPointerOverGameObject(Px(150, 150)));
    EXPECT_FALSE(ui.IsPointerOverGameObject(Px(900, 900)));
    EXPECT_EQ(ui.Raycast(Px(150, 150)), &button.GetGameObject());

    group.interactable = false;
    ui.Build();
    EXPECT_FALSE(button.IsInteractable());
    Tap(Px(150, 150));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(ui.IsPointerOverGameObject(Px(150, 150)));  // still over a widget

    group.interactable = true;
    group.blocksRaycasts = false;
    ui.Build();
    EXPECT_FALSE(ui.IsPointerOverGameObject(Px(150, 150)));
    Tap(Px(150, 150));
    EXPECT_EQ(clicks, 0);

    group.blocksRaycasts = true;
    button.GetComponent<Image>()->raycastTarget = false;
    ui.Build();
    EXPECT_FALSE(ui.IsPointerOverGameObject(Px(150, 150)));

    // By pointer id: the position last submitted for it.
    button.GetComponent<Image>()->raycastTarget = true;
    ui.Build();
    ui.SubmitPointer(7, Px(150, 150), false);
    EXPECT_TRUE(ui.IsPointerOverGameObject(7));
    EXPECT_FALSE(ui.IsPointerOverGameObject(8));
}

TEST_F(PointerTest, ToggleFlipsOnClickAndNotifiesOnlyWhenAsked) {
    GameObject& g = Widget("toggle", {100, 100}, {100, 100});
    g.AddComponent<Image>();
    auto& check = WidgetWith<Image>("check", {0, 0}, {50, 50}, &g);
    check.raycastTarget = false;
    auto& toggle = g.AddComponent<Toggle>();
    toggle.graphic = Handle<Graphic>(&check);
    std::vector<bool> seen;
    toggle.onValueChanged.Subscribe([&](bool on) { seen.push_back(on); });
    world.Step(0.016f);  // Start shows the check mark for the initial value
    EXPECT_FALSE(check.Enabled());

    ui.Build();
    Tap(Px(150, 150));
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(check.Enabled());
    toggle.SetIsOn(true);  // no change, no notice
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.Enabled());
    toggle.SetIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace vantora

namespace vantora {
namespace {

TEST(PointerInput, TouchesFromTheInputSystemClickButtonsInsideTheViewport) {
    TweenManager tweens;
    World world;
    auto source = std::make_unique<ScriptedInputSource>();
    const Vector2 onButton{10 + 75, 20 + 75};  // window pixels; the picture starts at (10, 20)
    source->Add();                             // a frame for the first layout
    source->Add().AddContact(5, onButton);
    source->Add().AddContact(5, onButton + Vector2{3, 0});
    source->Add();  // lifted
    source->Add().AddContact(6, onButton);
    source->Add().AddContact(6, onButton + Vector2{200, 0});
    source->Add();  // lifted off the button
    world.AddSystem<InputSystem>(std::move(source));
    auto& ui = world.AddSystem<UiSystem>();
    ui.readInput = true;
    ui.SetViewport(10, 20, 540, 960);

    GameObject& canvas = world.CreateGameObject("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& g = world.CreateGameObject("button", &canvas.GetTransform());
    auto& rt = g.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = {100, 100};  // canvas units: pixels (50, 50) .. (150, 150)
    rt.sizeDelta = {200, 200};
    g.AddComponent<Image>();
    int clicks = 0;
    g.AddComponent<Button>().onClick.Subscribe([&] { ++clicks; });

    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_TRUE(g.GetComponent<Button>()->IsPressed());
    EXPECT_TRUE(ui.IsPointerOverGameObject(0));  // the first finger down gets id 0
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(g.GetComponent<Button>()->IsPressed());
    for (int i = 0; i < 3; ++i) world.Step(0.02f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(g.GetComponent<Button>()->IsPressed());
}

}  // namespace
}  // namespace vantora
