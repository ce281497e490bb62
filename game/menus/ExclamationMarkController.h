#pragma once
// Sets the start menu's badges on the first frame: none on settings and daily, the skins
// button's while its screen is still unopened.
#include "engine/scene/Component.h"

namespace vantora::game {

class StartMenuButton;
class NinjaStartMenuButton;

class ExclamationMarkController : public Component {
  public:
    std::string TypeName() const override { return "ExclamationMarkController"; }

    Handle<StartMenuButton> settingsButton, dailyButton;
    Handle<NinjaStartMenuButton> ninjasButton;

    void Start() override;
};

}  // namespace vantora::game
