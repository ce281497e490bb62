/*
 * Places a group's children one after another along its axis and hands each its rectangle through
 * the override fields of RectTransform. A first pass adds up the lengths to find where the run
 * starts; a second walks the children in the same order and places them.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/scene/GameObject.h"

namespace vantora {

void LayoutGroup::Arrange(const Rect& rect) {
    const bool vertical = axis == Axis::Vertical;
    // The alignment counts three per row, so value 5 gives h = 2 (right) and v = 1 (middle).
    const int h = static_cast<int>(childAlignment) % 3;  // 0 left, 1 centre, 2 right
    const int v = static_cast<int>(childAlignment) / 3;  // 0 upper, 1 middle, 2 lower
    const float innerW = rect.width - padding.left - padding.right;
    const float innerH = rect.height - padding.top - padding.bottom;

    // Total length along the axis, for the alignment of the whole run.
    float total = 0;
    int count = 0;
    for (Transform* c : GetTransform().Children()) {
        GameObject& g = c->GetGameObject();
        auto* rt = g.GetComponent<RectTransform>();
        if (!rt || !g.ActiveSelf() || g.IsDestroyed()) continue;
        total += vertical ? rt->sizeDelta.y : rt->sizeDelta.x;
        ++count;
    }
    if (count > 1) total += spacing * static_cast<float>(count - 1);

    // Negative when the children overflow; a middle-aligned run then sticks out equally at both
    // ends.
    const float freeAlong = (vertical ? innerH : innerW) - total;
    const int alongAlign = vertical ? v : h;  // 0 start (top or left), 1 middle, 2 end
    float cursor = alongAlign == 1 ? freeAlong * 0.5f : (alongAlign == 2 ? freeAlong : 0.0f);

    for (Transform* c : GetTransform().Children()) {
        GameObject& g = c->GetGameObject();
        auto* rt = g.GetComponent<RectTransform>();
        // Must skip the same children as the first pass, or the run would no longer match its
        // total.
        if (!rt || !g.ActiveSelf() || g.IsDestroyed()) continue;
        Vector2 size = rt->sizeDelta;
        Rect r;
        if (vertical) {
            if (stretchAcross) size.x = innerW;
            const float freeX = innerW - size.x;
            r.x = rect.x + padding.left + (h == 1 ? freeX * 0.5f : (h == 2 ? freeX : 0.0f));
            // With y up, the cursor counts down from the top edge, and the child's height is taken
            // off to reach its bottom edge.
            r.y = rect.y + rect.height - padding.top - cursor - size.y;
            cursor += size.y + spacing;
        } else {
            if (stretchAcross) size.y = innerH;
            const float freeY = innerH - size.y;
            r.x = rect.x + padding.left + cursor;
            // upper = top of the row
            r.y = rect.y + padding.bottom + (v == 1 ? freeY * 0.5f : (v == 0 ? freeY : 0.0f));
            cursor += size.x + spacing;
        }
        r.width = size.x;
        r.height = size.y;
        rt->overrideRect_ = r;
        rt->overridden_ = true;
    }
}

}  // namespace vantora
