#pragma once
// Tween shortcuts for widgets: fades, colours, fills, sizes, anchored positions, punches,
// and counters that count a label from one whole number to another. Each targets the
// widget's object (it ends quietly when that is destroyed).
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

namespace vantora {

// Alpha of an image, label or any graphic, or of a whole canvas group.
ValueTween<float> DoFade(Graphic& g, float alpha, float duration);
ValueTween<float> DoFade(CanvasGroup& group, float alpha, float duration);
ValueTween<Color> DoColor(Graphic& g, const Color& color, float duration);
ValueTween<float> DoFillAmount(Image& image, float fill, float duration);
ValueTween<Vector2> DoSizeDelta(RectTransform& rect, const Vector2& size, float duration);
ValueTween<Vector2> DoAnchorPos(RectTransform& rect, const Vector2& position, float duration);
// Moves the widget so that its pivot lands on `target`'s pivot on screen (as laid out when
// the tween starts).
Tween DoMoveTo(RectTransform& rect, const RectTransform& target, float duration);
// Punch of the anchored position (see DoPunchPosition).
Tween DoPunchAnchorPos(RectTransform& rect, const Vector2& punch, float duration, int vibrato = 10,
                       float elasticity = 1);
// Counts the label from `from` to `to`, showing whole numbers (with thousands separators
// when asked); linear unless eased otherwise.
ValueTween<int> DoCounter(Label& label, int from, int to, float duration, bool thousandsSeparators = true);

}  // namespace vantora
