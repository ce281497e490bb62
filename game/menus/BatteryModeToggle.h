#pragma once
// The image switch for battery mode (lower quality).
#include "game/menus/SettingToggle.h"

namespace vantora::game {

class BatteryModeToggle : public SettingToggle {
  public:
    std::string TypeName() const override { return "BatteryModeToggle"; }
    void OnButtonClicked() override;

  protected:
    bool LoadSetting() const override;
};

}  // namespace vantora::game
