/*
 * Detects the player by distance alone and shows the result as the disc's colour. FindTargets sets
 * the flags, and DrawFieldOfView sizes the sprite from the same viewDistance.
 */
#include "game/opponents/CircleFOV.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/combat/IVisionTarget.h"
#include "game/core/GameContext.h"

namespace vantora::game {

VANTORA_COMPONENT(CircleFOV) {
    FieldOfView::RegisterFields(f);
    f.Field("circleRenderer", &CircleFOV::circleRenderer);
}

void CircleFOV::Awake() {
    FieldOfView::Awake();
    if (!circleRenderer) circleRenderer.Reset(GetComponentInChildren<SpriteRenderer>(true));
}

void CircleFOV::FindTargets() {
    IVisionTarget* player = GameContext::Of(GetWorld()).visionTarget;
    // The edge counts as outside: with viewDistance 5, a squared distance of 25 fails 25 < 25.
    if (!player || player->IsGameOver() ||
        !(SqrMagnitude(player->TargetPosition() - GetTransform().Position()) < viewDistance * viewDistance)) {
        seesPlayer = stillSeesPlayer = false;
        SetColor(normalColor);
    } else if (player->IsInvisible()) {
        // stillSeesPlayer keeps its earlier value here, so it stays true for a player who turned
        // invisible inside the disc.
        seesPlayer = false;
        SetColor(normalColor);
    } else {
        seesPlayer = stillSeesPlayer = true;
        SetColor(detectedColor);
    }
}

void CircleFOV::DrawFieldOfView() {
    if (SpriteRenderer* s = circleRenderer.Get())
        s->GetTransform().SetLocalScale(Vector3(viewDistance * 2.0f));
}

void CircleFOV::ApplyColor(const Color& c) {
    if (SpriteRenderer* s = circleRenderer.Get()) s->SetColor(c);
}

}  // namespace vantora::game
