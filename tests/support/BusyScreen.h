/*
 * Fills a world with a fixed, repeatable load of interface objects and endless tweens, so that
 * measurements can be compared. The constructor builds everything once: screen canvases first,
 * then world-space bars, then the animations on objects already made. After that the caller
 * changes the counters once a frame, which gives the labels new text to lay out. The objects
 * belong to the world passed in, which must outlive this helper.
 */
#pragma once
// A busy interface for measurements: a HUD with counters, a list in a layout group, buttons,
// radial and bar fills, a popup canvas, and world-space health bars; plus running tweens.
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTweens.h"

namespace vantora::test {

class BusyScreen {
  public:
    // Only the number of health bars can be chosen; the interface system is set up here and not
    // kept.
    explicit BusyScreen(World& world, UiSystem& ui, int healthBars = 30) : world_(world) {
        ui.SetScreenSize({1080, 1920});
        Matrix4 vp(0.0f);
        vp[0][0] = 0.1f;
        vp[2][1] = 0.1f;
        // A constant w of 1 makes the projection orthographic: distance does not shrink the bars.
        vp[3][3] = 1.0f;
        ui.SetWorldCamera(vp);

        GameObject& hud = world.CreateGameObject("hud");
        hud.AddComponent<Canvas>();
        for (int i = 0; i < 12; ++i) {
            Label& l = Make<Label>("counter", hud, {40.0f + 80 * i, 1800}, {300, 80});
            l.fontSize = 40;
            // The counters are kept by pointer for the per-frame update and the pulsing tweens
            // below.
            counters.push_back(&l);
        }
        // Bold, size and colour tags in one string make this label carry mixed styles, unlike the
        // plain "Entry" rows.
        Make<Label>("title", hud, {100, 1600}, {800, 200}).text =
            "<b>Contract</b> <size=30>complete</size> <color=#ffeb04>+600</color> coins, well done!";
        GameObject& list = Widget("list", hud, {0, 200}, {1080, 1300});
        auto& group = list.AddComponent<VerticalLayoutGroup>();
        group.spacing = 6;
        group.stretchAcross = true;
        for (int i = 0; i < 30; ++i) {
            // The row's width of 0 is left to the stretching group. Thirty rows of 36 with 29 gaps
            // of 6 take 1254, which fits the list's 1300.
            GameObject& row = Widget("row", list, {0, 0}, {0, 36});
            row.AddComponent<Image>();
            row.AddComponent<Button>();
            Make<Label>("name", row, {10, 0}, {400, 36}).text = "Entry";
            Image& bar = Make<Image>("bar", row, {500, 6}, {300, 24});
            bar.type = Image::Type::Filled;
            // Each row gets its own fill, from 0 in the first to 0.87 in the last.
            bar.fillAmount = 0.03f * static_cast<float>(i);
            Image& pie = Make<Image>("pie", row, {850, 0}, {36, 36});
            pie.type = Image::Type::Filled;
            pie.fillMethod = Image::FillMethod::Radial360;
            pie.fillAmount = 0.6f;
        }
        GameObject& popup = world.CreateGameObject("popup");
        popup.AddComponent<Canvas>().sortingOrder = 2;
        popup.AddComponent<CanvasGroup>().alpha = 0.9f;
        for (int i = 0; i < 20; ++i) Make<Image>("tile", popup, {50.0f * i, 50}, {40, 40});

        for (int i = 0; i < healthBars; ++i) {
            GameObject& bar = world.CreateGameObject("health bar");
            bar.AddComponent<Canvas>().renderMode = Canvas::RenderMode::WorldSpace;
            // No RectTransform is added here: the canvas has to bring its own, so it must be added
            // first.
            bar.GetComponent<RectTransform>()->sizeDelta = {100, 16};
            // Scaled by 0.1, x runs from -0.9 to 0.84 for 30 bars. A 33rd bar would land at 1.02,
            // beyond the clip edge at 1.
            bar.GetTransform().SetPosition({-9.0f + 0.6f * i, 0, 3});
            Make<Image>("back", bar, {0, 0}, {100, 16});
            Image& fill = Make<Image>("fill", bar, {2, 2}, {96, 12});
            fill.type = Image::Type::Filled;
            fill.fillAmount = 0.5f;
        }
        // Endless animations like a HUD has: a pulsing panel, a bouncing arrow sequence.
        for (int i = 0; i < 12; ++i)
            DoPunchScale(counters[static_cast<std::size_t>(i)]->GetTransform(), {0.2f, 0.2f, 0}, 1, 2, 1)
                .SetLoops(-1);
        // Takes the first eight rows, so the list must already hold at least that many. One pass
        // lasts 0.2 + 0.2 + 0.1 = 0.5 s.
        for (int i = 0; i < 8; ++i) {
            Transform& t = list.GetTransform().GetChild(i)->GetGameObject().GetTransform();
            Sequence s = Tweens::NewSequence();
            s.Append(DoScale(t, 1.1f, 0.2f)).Append(DoScale(t, 1.0f, 0.2f)).AppendInterval(0.1f);
            s.SetLoops(-1, LoopType::Yoyo);
        }
    }

    // One frame's worth of changes: counters show new numbers.
    void Tick() {
        // Counting up first makes the first call show 37, 1037 and so on up to 11037. Each call
        // adds 37 to every counter, so no label keeps its old text.
        ++frame_;
        for (std::size_t i = 0; i < counters.size(); ++i)
            counters[i]->SetNumber(static_cast<long long>(frame_ * 37 + i * 1000), true);
    }

    std::vector<Label*> counters;

  private:
    // Anchors and pivot share the parent's lower left corner, so `pos` is the offset of the
    // widget's own lower left corner and `size` its full size.
    GameObject& Widget(const char* name, GameObject& parent, Vector2 pos, Vector2 size) {
        GameObject& g = world_.CreateGameObject(name, &parent.GetTransform());
        auto& rt = g.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return g;
    }
    // The rectangle is placed before the component is added, so the component finds it there.
    template <typename T>
    T& Make(const char* name, GameObject& parent, Vector2 pos, Vector2 size) {
        return Widget(name, parent, pos, size).AddComponent<T>();
    }

    World& world_;
    long long frame_ = 0;
};

}  // namespace vantora::test
