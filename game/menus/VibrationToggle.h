#pragma once
// The image switch for vibration: on means enabled.
#include "game/menus/SettingToggle.h"

namespace vantora::game {

class VibrationToggle : public SettingToggle {
  public:
    std::string TypeName() const override { return "VibrationToggle"; }
    void OnButtonClicked() override;

  protected:
    bool LoadSetting() const override;
};

}  // namespace vantora::game
