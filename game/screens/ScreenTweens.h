#pragma once
// Steps the result screens' opening sequences share: a widget growing in and a counter counting up.
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"

namespace vantora::game::screens {

constexpr float kScaleInTime = 0.15f;
constexpr float kCountTime = 0.5f;

// Puts `g` at scale 0 now and appends its growth to 1 (nothing without an object).
void AppendScaleIn(Sequence& s, GameObject* g, float duration = kScaleInTime);
// Shows 0 now and appends the count up to `to` with thousands separators.
void AppendCount(Sequence& s, Label* label, int to, float duration = kCountTime);
// Appends the coin screens' choice: the double button with twice `total`, a 2 s pause, then the
// decline button. With nothing to double the offer stays hidden and the decline button, worded
// as going on, comes at once.
void AppendDoubleOrDecline(Sequence& s, int total, GameObject* doubleButton, Label* multiplier,
                           GameObject* declineButton);

}  // namespace vantora::game::screens
