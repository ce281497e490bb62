#pragma once
// A floor button the ninja presses by walking onto it: the cap sinks, the connected mechanism
// (a laser gate, a security camera) is switched off for good and its cables stop blinking.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace vantora::game {

class PowerButton : public Component {
  public:
    enum class State : std::int32_t { off = 0, on = 1 };

    // World height of the pressed cap.
    static constexpr float kPressedHeight = 0.05f;

    Handle<GameObject> button;        // the cap that sinks
    Handle<AudioSource> audioSource;  // the press sound
    float range = 1;                  // the ninja presses within this distance
    float pressDuration = 0.3f;       // seconds of the sinking
    State currentState = State::on;
    Handle<GameObject> target;               // the mechanism to switch off; may be absent
    std::vector<Handle<GameObject>> cables;  // pieces whose first renderer (own or below) stops blinking

    // Squared distance (three axes) between the ninja and the button is at most range squared.
    bool CheckPlayerDistance() const;
    // Presses the button: sinks the cap, switches the target off, stops the cables, plays the sound.
    void TurnOff();

    std::string TypeName() const override { return "PowerButton"; }
    void Update() override;
    void OnDestroy() override;

  private:
    Tween press_;
};

}  // namespace vantora::game
