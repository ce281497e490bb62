#pragma once
// A start menu button that opens its screen and, unless told otherwise, hides the start screen.
// Without a screen to open it cannot be pressed.
#include "game/menus/ButtonSubscriber.h"

namespace vantora::game {

class StartMenuButton : public ButtonSubscriber {
  public:
    std::string TypeName() const override { return "StartMenuButton"; }

    Handle<GameObject> linkedCanvas;     // the screen it opens
    Handle<GameObject> exclamationMark;  // a badge on the button
    Handle<GameObject> startScreen;
    bool doesTurnOffStartScreen = true;

    void Start() override;
    void OnButtonClicked() override;
    // Shows the badge exactly when `value`.
    void SetExclamationMark(bool value);
    // Without a linked screen the button stops being interactable.
    void RefreshInteractivity();
};

}  // namespace vantora::game
