/*
 * Animates widget fields through tween callbacks that hold a raw pointer to the component. The
 * single-field shortcuts share one helper that ties the tween to the component and its object,
 * while the move, the punch and the counter set the same two ties themselves. The ties matter
 * because the callbacks write through the pointer without checking it. The move and the punch also
 * record a starting position when they start, and each step works from that.
 */
#include "engine/ui/UiTweens.h"

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"

namespace vantora {
namespace {
// Targets the widget's object, and ends with the component it writes to as well.
template <typename T>
ValueTween<T> Targeted(ValueTween<T> t, Component& c) {
    t.SetTarget(c.GetGameObject());
    t.SetLink(c);
    return t;
}
}  // namespace

ValueTween<float> DoFade(Graphic& g, float alpha, float duration) {
    Graphic* p = &g;
    return Targeted(
        Tweens::To<float>([p] { return p->color.a; }, [p](float a) { p->color.a = a; }, alpha, duration), g);
}

ValueTween<float> DoFade(CanvasGroup& group, float alpha, float duration) {
    CanvasGroup* p = &group;
    return Targeted(
        Tweens::To<float>([p] { return p->alpha; }, [p](float a) { p->alpha = a; }, alpha, duration), group);
}

ValueTween<Color> DoColor(Graphic& g, const Color& color, float duration) {
    Graphic* p = &g;
    return Targeted(
        Tweens::To<Color>([p] { return p->color; }, [p](const Color& c) { p->color = c; }, color, duration),
        g);
}

ValueTween<float> DoFillAmount(Image& image, float fill, float duration) {
    Image* p = &image;
    return Targeted(
        Tweens::To<float>([p] { return p->fillAmount; }, [p](float f) { p->fillAmount = f; }, fill, duration),
        image);
}

ValueTween<Vector2> DoSizeDelta(RectTransform& rect, const Vector2& size, float duration) {
    RectTransform* p = &rect;
    return Targeted(Tweens::To<Vector2>([p] { return p->sizeDelta; },
                                        [p](const Vector2& v) { p->sizeDelta = v; }, size, duration),
                    rect);
}

ValueTween<Vector2> DoAnchorPos(RectTransform& rect, const Vector2& position, float duration) {
    RectTransform* p = &rect;
    return Targeted(
        Tweens::To<Vector2>([p] { return p->anchoredPosition; },
                            [p](const Vector2& v) { p->anchoredPosition = v; }, position, duration),
        rect);
}

Tween DoMoveTo(RectTransform& rect, const RectTransform& target, float duration) {
    struct State {
        Vector2 from{0}, to{0};
    };
    // The start callback fills this in and the step callback reads it; shared ownership keeps it
    // alive after this function returns.
    auto st = std::make_shared<State>();
    RectTransform* p = &rect;
    const RectTransform* q = &target;
    // The target can be destroyed before the tween starts, so this handle is tested before q is
    // used.
    Handle<Object> targetAlive(const_cast<RectTransform*>(q));
    Tween t = Tweens::Custom(
        duration, [st, p](float k) { p->anchoredPosition = st->from + (st->to - st->from) * k; },
        [st, p, q, targetAlive] {
            // With both ends equal every step writes the current position, so the widget stays put
            // when the target is gone or the parent's scale is zero on an axis.
            st->from = st->to = p->anchoredPosition;
            if (!targetAlive) return;
            const Vector2 scale = p->ParentScale();
            // The pivots are compared on screen but anchoredPosition is in the parent's units,
            // hence the division: 120 pixels to the right under a parent scale of 2 becomes 60.
            const Vector2 d = q->ScreenPivot() - p->ScreenPivot();
            if (scale.x != 0 && scale.y != 0) st->to = st->from + d / scale;
        });
    t.SetTarget(rect.GetGameObject());
    t.SetLink(rect);
    return t;
}

Tween DoPunchAnchorPos(RectTransform& rect, const Vector2& punch, float duration, int vibrato,
                       float elasticity) {
    struct State {
        Vector2 start{0};
    };
    auto st = std::make_shared<State>();
    RectTransform* p = &rect;
    const int n = tween_detail::SwingCount(duration, vibrato);
    Tween t = Tweens::Custom(
        duration,
        [st, p, punch, n, elasticity](float k) {
            p->anchoredPosition = st->start + punch * tween_detail::PunchOffset(k, n, elasticity);
        },
        [st, p] { st->start = p->anchoredPosition; });
    // PunchOffset shapes the swing itself, so k should arrive as plain progress; another ease
    // would distort the timing of the swings.
    t.SetEase(Ease::Linear);
    t.SetTarget(rect.GetGameObject());
    t.SetLink(rect);
    return t;
}

ValueTween<int> DoCounter(Label& label, int from, int to, float duration, bool thousandsSeparators) {
    Label* p = &label;
    auto t = Tweens::Counter(from, to, duration,
                             [p, thousandsSeparators](int v) { p->SetNumber(v, thousandsSeparators); });
    t.SetTarget(label.GetGameObject());
    t.SetLink(label);
    return t;
}

}  // namespace vantora
