#include "game/menus/SetRectHeightToWidth.h"

#include "engine/assets/Registry.h"

namespace vantora::game {

void SetRectHeightToWidth::Awake() {
    rectTransform = GetComponent<RectTransform>();
}

void SetRectHeightToWidth::LateUpdate() {
    RectTransform* rt = rectTransform.Get();
    if (!rt) return;
    // The width as laid out last (it may come from stretched anchors); the height is made equal
    // through the size beyond the vertical anchors' span.
    const float width = rt->HasLayout() ? rt->Size().x : rt->sizeDelta.x;
    const float span = rt->HasLayout() ? rt->Size().y - rt->sizeDelta.y : 0.0f;
    rt->sizeDelta.y = width - span;
}

VANTORA_COMPONENT(SetRectHeightToWidth) {}

}  // namespace vantora::game
