#include "game/screens/ScreenTweens.h"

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

}  // namespace vantora::game::screens
