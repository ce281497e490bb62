/*
 * Resolves anchors, pivot and offsets to a rectangle in the parent's coordinates.
 */
#include "engine/ui/RectTransform.h"

namespace vantora {

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

Rect RectTransform::ComputeRect(const Rect& parent) const {
    const Vector2 pmin = parent.Min(), psize = parent.Size();
    const Vector2 amin = pmin + anchorMin * psize;
    const Vector2 amax = pmin + anchorMax * psize;
    const Vector2 size = (amax - amin) + sizeDelta;
    // In a parent spanning 0 to 200, centred anchors and pivot with size 100 put the pivot at 100
    // and the left edge at 50.
    const Vector2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
    const Vector2 min = pivotPos - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

Vector2 RectTransform::ScreenPivot() const {
    return parentAffine_.Apply(rect_.Min() + rect_.Size() * pivot);
}

}  // namespace vantora
