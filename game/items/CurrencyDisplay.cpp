/*
 * Shows the coin balance and animates it through two separate tweens. Awake builds the arrow
 * warning once as a paused sequence, which IndicateLackOfCurrency restarts each time. The panel's
 * shake and punch share panelTween_, so RewindPanel has to clear the one before a new one starts.
 * RefreshText runs only when called; nothing here polls the balance.
 */
#include "game/items/CurrencyDisplay.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

VANTORA_COMPONENT(CurrencyDisplay) {
    f.Field("amountText", &CurrencyDisplay::amountText);
    f.Field("currencyPanel", &CurrencyDisplay::currencyPanel);
    f.Field("arrow", &CurrencyDisplay::arrow);
    f.Field("arrowDistance", &CurrencyDisplay::arrowDistance);
    f.Field("arrowDurationTotal", &CurrencyDisplay::arrowDurationTotal);
}

void CurrencyDisplay::Awake() {
    GameObject* a = arrow.Get();
    if (!a) return;
    Transform& t = a->GetTransform();
    arrowLocalStartingY = t.LocalPosition().y;
    a->SetActive(false);

    Handle<GameObject> h(a);
    // Three bounces make six moves, one up and one down each: 0.9 / 6 = 0.15 seconds per move by
    // default.
    const float step = arrowDurationTotal / 6;
    const float up = arrowLocalStartingY + arrowDistance;
    Sequence s = Tweens::NewSequence();
    s.AppendCallback([h] {
        if (auto* g = h.Get()) g->SetActive(true);
    });
    s.Append(DoScale(t, 1.0f, 0.3f).From(Vector3{0.0f}, false).SetEase(Ease::OutElastic));
    for (int i = 0; i < 3; ++i) {
        s.Append(DoLocalMoveY(t, up, step));
        s.Append(DoLocalMoveY(t, arrowLocalStartingY, step));
    }
    s.Append(DoScale(t, 0.0f, 0.3f).SetEase(Ease::InOutQuad));
    s.AppendCallback([h] {
        if (auto* g = h.Get()) g->SetActive(false);
    });
    // Without this the sequence would be gone after its first run and could not be restarted.
    s.SetAutoKill(false);
    s.Pause();
    arrowSequence = s;
}

void CurrencyDisplay::OnDestroy() {
    if (arrowSequence.IsActive()) arrowSequence.Kill();
    if (panelTween_.IsActive()) panelTween_.Kill();
}

void CurrencyDisplay::RefreshText() {
    if (Label* label = amountText.Get()) {
        const SaveState::State& s = SaveState::Of(GetWorld()).Current();
        // Widened before the addition, so the sum of two large amounts does not overflow an int.
        label->SetNumber(static_cast<long long>(s.currency) + s.cache.temporaryCurrency);
    }
}

void CurrencyDisplay::RewindPanel() {
    if (panelTween_.IsActive()) {
        // Rewinding comes before the kill: a tween killed halfway would leave the panel at a
        // distorted scale, and the next one would start from there.
        panelTween_.Rewind();
        panelTween_.Kill();
    }
}

void CurrencyDisplay::ShakeForAddedCurrency() {
    GameObject* panel = currencyPanel.Get();
    if (!panel) return;
    RewindPanel();
    panelTween_ = DoShakeScale(panel->GetTransform(), 0.25f, 0.5f, 10, 90, true);
}

void CurrencyDisplay::IndicateLackOfCurrency() {
    if (GameObject* panel = currencyPanel.Get()) {
        RewindPanel();
        panelTween_ = DoPunchScale(panel->GetTransform(), Vector3{1.5f}, 0.3f, 2, 0.3f);
    }
    if (arrowSequence.IsActive()) arrowSequence.Restart();
}

}  // namespace vantora::game
