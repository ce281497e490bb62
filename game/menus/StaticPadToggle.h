#pragma once
// The fixed thumb pad switch; only the setting (the pad reads its own).
#include "game/menus/ToggleSubscriber.h"

namespace vantora::game {

class StaticPadToggle : public ToggleSubscriber {
  public:
    std::string TypeName() const override { return "StaticPadToggle"; }
    void SetOutsideValue(bool value) override;
    bool GetOutsideValue() const override;
};

}  // namespace vantora::game
