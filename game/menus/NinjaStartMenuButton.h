#pragma once
// The skins button: linked once the skin selection screen has loaded, with a badge that shows
// until the player opens that screen for the first time since start-up.
#include "game/menus/StartMenuButton.h"

namespace vantora::game {

class NinjaStartMenuButton : public StartMenuButton {
  public:
    std::string TypeName() const override { return "NinjaStartMenuButton"; }

    // The skins screen has not been opened since start-up and there is one to open.
    bool ShouldShowExclamationMark() const;
    // Links the loaded skin selection screen: the button becomes pressable and shows its badge.
    void SetLinkedCanvas(GameObject& canvas);

    void Update() override;
    void OnButtonClicked() override;
};

}  // namespace vantora::game
