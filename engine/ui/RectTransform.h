#pragma once
// The rectangle of an interface widget inside its parent's rectangle (canvas units, y up):
// anchors (fractions of the parent rectangle), pivot (fraction of its own), the pivot's
// offset from the anchors and the size beyond the anchors' span. The object's Transform
// scale (x, y) scales the widget and its children around the pivot; the Transform's
// position is not used by widgets. Sibling order is the Transform's child order.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace vantora {

// Axis-aligned rectangle, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    // Inclusive of the edges.
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

// Maps a widget's coordinates to screen pixels: screen = offset + scale * p.
struct UiAffine {
    Vector2 scale{1, 1};
    Vector2 offset{0, 0};
    Vector2 Apply(const Vector2& p) const { return offset + scale * p; }
    Rect Apply(const Rect& r) const {
        const Vector2 a = Apply(r.Min()), b = Apply(r.Max());
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
};

class RectTransform : public Component {
  public:
    std::string TypeName() const override { return "RectTransform"; }

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};  // pivot offset from the anchors' reference point
    Vector2 sizeDelta{100, 100};     // size minus the anchors' span

    // Anchors spanning the whole parent, no offsets: the widget fills its parent.
    void Stretch();
    void SetAnchors(const Vector2& min, const Vector2& max) {
        anchorMin = min;
        anchorMax = max;
    }

    // Its rectangle for a parent rectangle (both in the parent's coordinates).
    Rect ComputeRect(const Rect& parent) const;

    // Results of the last layout (UiSystem::Build); zero before the first.
    const Rect& LocalRect() const { return rect_; }
    // Width and height of its rectangle, before scaling.
    Vector2 Size() const { return rect_.Size(); }
    // Screen pixels (origin bottom-left) covered by the widget, scales applied.
    Rect ScreenRect() const { return affine_.Apply(rect_); }
    // Screen position of its pivot.
    Vector2 ScreenPivot() const;
    // Pixels per unit of its anchoredPosition (the parent's scales and the canvas scale).
    Vector2 ParentScale() const { return parentAffine_.scale; }
    bool HasLayout() const { return laidOut_; }

  private:
    friend class UiSystem;
    friend class LayoutGroup;
    Rect rect_;              // in the parent's coordinates
    UiAffine affine_;        // this widget's (and its children's) coordinates to screen
    UiAffine parentAffine_;  // the parent's coordinates to screen
    Rect overrideRect_;      // placed by a layout group
    bool overridden_ = false;
    bool laidOut_ = false;
};

}  // namespace vantora
