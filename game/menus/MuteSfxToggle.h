#pragma once
// The sound-effects switch: on while effects play (the inverse of the mute flag).
#include "game/menus/ToggleSubscriber.h"

namespace vantora::game {

class MuteSfxToggle : public ToggleSubscriber {
  public:
    std::string TypeName() const override { return "MuteSfxToggle"; }
    void SetOutsideValue(bool value) override;
    bool GetOutsideValue() const override;
};

}  // namespace vantora::game
