#pragma once
// The vibration switch on a toggle widget: on means enabled.
#include "game/menus/ToggleSubscriber.h"

namespace vantora::game {

class MyVibrationToggle : public ToggleSubscriber {
  public:
    std::string TypeName() const override { return "MyVibrationToggle"; }
    void SetOutsideValue(bool value) override;
    bool GetOutsideValue() const override;
};

}  // namespace vantora::game
