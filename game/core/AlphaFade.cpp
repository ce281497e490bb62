/*
 * Fades a material colour out: Start checks for a material, sets alpha to 1 and launches a routine
 * that adds each frame's share to t_ and writes 1 - t_ until t_ reaches 1.
 */
#include "game/core/AlphaFade.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "game/core/FrameMath.h"

namespace vantora::game {

VANTORA_COMPONENT(AlphaFade) {
    f.Field("renderer", &AlphaFade::renderer);
    f.Field("variableName", &AlphaFade::variableName);
    f.Field("time", &AlphaFade::time);
}

void AlphaFade::Start() {
    if (!renderer || !renderer->GetMaterial()) {
        Log::Warning("AlphaFade on '" + GetGameObject().Name() +
                     "': field 'renderer' has no material to fade");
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
    // Looked up again on each write, so a fade whose renderer or material has gone skips it.
    Material* m = renderer ? renderer->GetMaterial() : nullptr;
    if (!m) return;
    Color c = m->GetColor(variableName);
    c.a = alpha;
    m->SetColor(variableName, c);
}

}  // namespace vantora::game
