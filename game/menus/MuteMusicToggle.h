#pragma once
// The music switch: on while the music plays (the inverse of the mute flag).
#include "game/menus/ToggleSubscriber.h"

namespace vantora::game {

class MuteMusicToggle : public ToggleSubscriber {
  public:
    std::string TypeName() const override { return "MuteMusicToggle"; }
    void SetOutsideValue(bool value) override;
    bool GetOutsideValue() const override;
};

}  // namespace vantora::game
