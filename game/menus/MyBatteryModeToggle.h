#pragma once
// The battery-mode switch on a toggle widget.
#include "game/menus/ToggleSubscriber.h"

namespace vantora::game {

class MyBatteryModeToggle : public ToggleSubscriber {
  public:
    std::string TypeName() const override { return "MyBatteryModeToggle"; }
    void SetOutsideValue(bool value) override;
    bool GetOutsideValue() const override;
};

}  // namespace vantora::game
