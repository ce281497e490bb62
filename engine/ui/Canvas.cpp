/*
 * Lists the enabled canvases for the whole process and works out how many pixels one canvas unit
 * covers.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace vantora {
namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

float Canvas::ScaleFactorFor(const Vector2& screen) const {
    // The floor keeps the factor above zero even when the constant is zero or negative.
    if (!scaleWithScreenSize) return std::max(constantScaleFactor, 1e-4f);
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blend in log space, so halving one side and doubling the other cancel out.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With a 1080x1920 reference, a 2160x1920 screen gives w = 1 and h = 0, so a match of 0.5
    // yields 2^0.5, about 1.41.
    return std::exp2(w + (h - w) * m);
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto& r = Registry();
    // Enabling twice must not list a canvas twice.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace vantora
