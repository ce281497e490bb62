#pragma once
// A bell: its presence gives the level an alarm, and its light and ringing show it while any
// alarm event runs.
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantora::game {

class AlarmBell : public Component {
  public:
    Handle<GameObject> bulbLight;  // switched on while ringing

    // Lights and rings (or goes dark); acts only on a change.
    void ToggleVisuals(bool on);
    // Whether the ringing animation plays.
    bool Ringing() const { return ringing_; }

    void Start() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "AlarmBell"; }

  private:
    bool ringing_ = false;
    EventSubscription started_;
    EventSubscription ended_;
};

}  // namespace vantora::game
