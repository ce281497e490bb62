/*
 * While the state is on, each Update measures the distance to the ninja, and the first frame
 * within range runs TurnOff. TurnOff flips the state before anything else, so Update does not
 * press again, and nothing here sets it back to on. The cap, target, cables and sound are handled
 * independently: a missing one does not stop the others.
 */
#include "game/mechanisms/PowerButton.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "game/combat/INinja.h"
#include "game/core/Damage.h"
#include "game/core/GameContext.h"
#include "game/core/MaterialAccessorBlinking.h"

namespace vantora::game {

VANTORA_ENUM(PowerButton::State, {"off", PowerButton::State::off}, {"on", PowerButton::State::on})

VANTORA_COMPONENT(PowerButton) {
    f.Field("button", &PowerButton::button);
    f.Field("audioSource", &PowerButton::audioSource);
    f.Field("range", &PowerButton::range);
    f.Field("pressDuration", &PowerButton::pressDuration);
    f.Field("currentState", &PowerButton::currentState);
    f.Field("target", &PowerButton::target);
    f.Field("cables", &PowerButton::cables);
}

bool PowerButton::CheckPlayerDistance() const {
    const INinja* ninja = GameContext::Of(GetWorld()).Ninja();
    if (!ninja) return false;
    // Comparing squares avoids a square root: with range 2, an offset of (1, 1, 1) gives 3 <= 4
    // and presses.
    return SqrMagnitude(ninja->Position() - GetTransform().Position()) <= range * range;
}

void PowerButton::Update() {
    if (currentState == State::on && CheckPlayerDistance()) TurnOff();
}

void PowerButton::TurnOff() {
    currentState = State::off;
    if (GameObject* cap = button.Get()) {
        Transform& t = cap->GetTransform();
        // Starting from the cap's current world position keeps x and z, so only the height
        // changes.
        Vector3 end = t.Position();
        end.y = kPressedHeight;
        press_ = DoMove(t, end, pressDuration);
    }
    if (GameObject* mechanism = target.Get()) TryDeactivate(*mechanism);
    // A cable that is gone or has no material ends the loop, while one without a renderer is just
    // skipped. Either way the sound below still plays.
    for (std::size_t i = 0; i < cables.size(); ++i) {
        GameObject* cable = cables[i].Get();
        if (!cable) {
            Log::Warning("PowerButton '" + GetGameObject().Name() + "': field 'cables': cable " +
                         std::to_string(i) + " is gone; the cables after it keep blinking");
            break;
        }
        // Its own renderer, else the first below (where a Model builds one).
        MeshRenderer* renderer = cable->GetComponentInChildren<MeshRenderer>();
        if (!renderer) continue;
        if (renderer->MaterialCount() == 0) {
            Log::Warning("PowerButton '" + GetGameObject().Name() + "': cable '" + cable->Name() +
                         "' has no material; the cables after it keep blinking");
            break;
        }
        MaterialAccessorBlinking::SetBlinking(renderer->GetMaterial(0), false);
    }
    if (AudioSource* source = audioSource.Get(); source && source->IsActiveAndEnabled()) source->Play();
}

void PowerButton::OnDestroy() {
    press_.Kill();
}

}  // namespace vantora::game
