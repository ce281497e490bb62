#pragma once
// Switches its object off `delay` seconds (game time) after each switch-on, which returns a pooled
// object to its pool. A switch-off in between ends the wait.
#include "engine/scene/World.h"

namespace vantora::game {

class TurnOffAfterTime : public Component {
  public:
    float delay = 1.0f;  // seconds
    float Delay() const { return delay; }

    std::string TypeName() const override { return "TurnOffAfterTime"; }
    void OnEnable() override;

  private:
    Routine TurnOff();
};

}  // namespace vantora::game
