#pragma once
// The image switch for all sound: on means muted.
#include "game/menus/SettingToggle.h"

namespace vantora::game {

class MuteToggle : public SettingToggle {
  public:
    std::string TypeName() const override { return "MuteToggle"; }
    void OnButtonClicked() override;

  protected:
    bool LoadSetting() const override;
};

}  // namespace vantora::game
