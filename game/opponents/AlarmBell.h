#pragma once
// A bell: its presence gives the level an alarm, and its light and ringing show it while any
// alarm event runs.
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantora::game {

class AlarmBell : public Component {
  public:
    Handle<GameObject> bulbLight;  // switched on while ringing
    Handle<Animation> animation;   // its default clip is the ringing; may be empty

    // Lights and rings (or goes dark); acts only on a change.
    void ToggleVisuals(bool on);
    // Whether the bell rings (its animation plays).
    bool Ringing() const;

    void Start() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "AlarmBell"; }

  private:
    bool ringing_ = false;
    EventSubscription started_;
    EventSubscription ended_;
};

}  // namespace vantora::game
