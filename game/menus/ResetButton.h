#pragma once
// Resets the whole progress at once and loads the first level; there is no confirmation.
#include "game/menus/ButtonSubscriber.h"

namespace vantora::game {

class ResetButton : public ButtonSubscriber {
  public:
    std::string TypeName() const override { return "ResetButton"; }
    void OnButtonClicked() override;
};

}  // namespace vantora::game
