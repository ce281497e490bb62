#pragma once
// A world with an interface system and one screen canvas, for widget tests.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace vantora {

inline void ExpectRect(const Rect& r, float x, float y, float w, float h, float eps = 1e-3f) {
    EXPECT_NEAR(r.x, x, eps);
    EXPECT_NEAR(r.y, y, eps);
    EXPECT_NEAR(r.width, w, eps);
    EXPECT_NEAR(r.height, h, eps);
}

class UiFixture : public ::testing::Test {
  protected:
    UiFixture() {
        ui.SetScreenSize({540, 960});  // half the reference resolution: scale 0.5
        canvasObject.AddComponent<Canvas>();
    }

    // A widget under `parent` (the canvas by default) with a rectangle of `size` at `pos`
    // from the parent's bottom-left corner.
    GameObject& Widget(const char* name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        GameObject& g = world.CreateGameObject(name, &(parent ? *parent : canvasObject).GetTransform());
        auto& rt = g.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return g;
    }
    template <typename T = Image>
    T& WidgetWith(const char* name, Vector2 pos, Vector2 size, GameObject* parent = nullptr) {
        return Widget(name, pos, size, parent).AddComponent<T>();
    }

    TweenManager tweens;
    World world;
    UiSystem ui;
    GameObject& canvasObject = world.CreateGameObject("canvas");
};

}  // namespace vantora
