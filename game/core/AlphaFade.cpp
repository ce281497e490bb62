#include "game/core/AlphaFade.h"

#include "engine/core/Log.h"
#include "game/core/FrameMath.h"

namespace vantora::game {

void AlphaFade::Start() {
    if (!renderer || !dynamic_cast<IColorTarget*>(renderer.Get())) {
        Log::Warning("AlphaFade on '" + GetGameObject().Name() +
                     "': field 'renderer' has no colour material");
        return;
    }
    ApplyAlpha(1.0f);
    t_ = 0;
    StartRoutine(Fade());
}

Routine AlphaFade::Fade() {
    for (;;) {
        t_ = AdvanceFade(t_, Time::DeltaTime(), time);
        ApplyAlpha(1.0f - t_);
        if (t_ >= 1.0f) co_return;
        co_await Wait::EndOfFrame();
    }
}

void AlphaFade::ApplyAlpha(float alpha) {
    auto* target = dynamic_cast<IColorTarget*>(renderer.Get());
    if (!target) return;
    Color c = target->GetColor(variableName).value_or(Color::White());
    c.a = alpha;
    target->SetColor(variableName, c);
}

}  // namespace vantora::game
