/*
 * Builds the result screens' opening steps; start values are set at once and the motion is
 * appended, so widgets wait at scale 0 or at a count of 0 until their turn.
 */
#include "game/screens/ScreenTweens.h"

#include "engine/localisation/Localisation.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UiTweens.h"

namespace vantora::game::screens {

void AppendScaleIn(Sequence& s, GameObject* g, float duration) {
    if (!g) return;
    Transform& t = g->GetTransform();
    t.SetLocalScale(Vector3{0.0f});
    s.Append(DoScale(t, 1.0f, duration));
}

void AppendCount(Sequence& s, Label* label, int to, float duration) {
    if (!label) return;
    label->SetNumber(0, true);
    s.Append(DoCounter(*label, 0, to, duration, true));
}

void AppendDoubleOrDecline(Sequence& s, int total, GameObject* doubleButton, Label* multiplier,
                           GameObject* declineButton) {
    const bool offer = total > 0;
    if (declineButton)
        if (Label* caption = declineButton->GetComponentInChildren<Label>(true))
            caption->SetText(Localisation::Get(offer ? "result.noThanks" : "result.continue"));
    if (doubleButton) doubleButton->SetActive(offer);
    // A total of 50 grows the double button, counts the multiplier label up to 100 and holds 2
    // seconds before the decline button; a total of 0 goes straight to the decline button.
    if (offer) {
        AppendScaleIn(s, doubleButton);
        AppendCount(s, multiplier, 2 * total);
        s.AppendInterval(2);
    }
    AppendScaleIn(s, declineButton);
}

}  // namespace vantora::game::screens
