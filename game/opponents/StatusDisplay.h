#pragma once
// The icon above a guard's head: "!" while it is alarmed or attacking, "?" while it investigates
// (also "!" while an alarm runs), hidden while it patrols or once it is dead. A change of state
// shrinks the icon away, swaps the picture, and grows it back into an endless pulse.
#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"
#include "game/opponents/Enemy.h"

namespace vantora::game {

class StatusDisplay : public Component {
  public:
    std::string TypeName() const override { return "StatusDisplay"; }
    void Awake() override;
    // Keeps the picture facing the camera, upright.
    void LateUpdate() override;
    void OnDestroy() override;

    // Shows `state`: nothing when it is the one shown already.
    void SetState(Enemy::State state);

    Enemy::State CurrentState() const { return currentState; }
    // Full size: the object's local scale when the display first ran.
    Vector3 InitialSize() const { return initialSize; }
    // The running icon animation (inactive when none runs).
    const Tween& RunningAnimation() const { return sequence; }
    // The picture a symbol and colour make: the symbol in white on a disc of the colour with a dark
    // rim; made once per symbol and colour.
    static UiTextureId BadgeTexture(const std::string& symbol, Color color);

    Handle<SpriteRenderer> spriteRenderer;  // shows the icon; the first on the object or below when not set
    std::string alarmedSprite = "!";        // symbol of the alarmed picture
    std::string investigateSprite = "?";    // symbol of the investigating picture
    Color alarmedColor{0.86f, 0.12f, 0.10f, 1.0f};
    Color investigateColor{0.98f, 0.72f, 0.08f, 1.0f};
    float fadeInDuration = 0.1f;   // seconds to grow to full size
    float pulseDuration = 0.3f;    // seconds of one pulse
    float fadeOutDuration = 0.1f;  // seconds to shrink to nothing
    float pulseSize = 1.5f;        // pulse strength as a multiple of the full size
    int pulseVibrato = 10;         // oscillations of one pulse
    float pulseElasticity = 1.0f;  // overshoot of one pulse (0 to 1)
    float pulsePause = 0.2f;       // seconds between pulses

  private:
    // Takes the full size and the pictures on first use (the icon may start switched off, so
    // SetState can come before Awake).
    void Prepare();
    void RefreshSprite();
    void StartPulse();
    static bool Shown(Enemy::State state) {
        return state == Enemy::State::alarmed || state == Enemy::State::investigating ||
               state == Enemy::State::attacking;
    }

    Enemy::State currentState = Enemy::State::patrolling;
    Vector3 initialSize{0.4f};
    Tween sequence;
    UiTextureId alarmedTexture = 0, investigateTexture = 0;
    bool prepared = false;
};

}  // namespace vantora::game
