#pragma once
// A screen of widgets: the root of a widget hierarchy. Canvas units are scaled to pixels from
// a reference resolution, matching the screen's width, height or a blend of both. A
// world-space canvas is drawn where its object's world position appears through the camera
// (health bars over characters); it never catches the pointer. A canvas inside another is
// drawn as part of the outer one.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace vantora {

class Canvas : public Component {
  public:
    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    std::string TypeName() const override { return "Canvas"; }

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // With scaleWithScreenSize, canvas units are scaled so the reference resolution fits the
    // screen: matchWidthOrHeight 0 matches widths, 1 heights, between blends them.
    bool scaleWithScreenSize = true;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;
    float constantScaleFactor = 1;  // pixels per canvas unit without scaleWithScreenSize
    int sortingOrder = 0;           // higher canvases are drawn over lower ones

    // Pixels per canvas unit on a screen of `screen` pixels.
    float ScaleFactorFor(const Vector2& screen) const;

    // Enabled canvases, in the order they were enabled.
    static const std::vector<Canvas*>& All();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Fades and blocks a widget and its children together.
class CanvasGroup : public Component {
  public:
    std::string TypeName() const override { return "CanvasGroup"; }
    float alpha = 1;             // multiplies every widget's alpha below it
    bool interactable = true;    // buttons and toggles below it react
    bool blocksRaycasts = true;  // widgets below it can be hit by the pointer
};

}  // namespace vantora
