/*
 * Opens a linked screen on a press and sets the start screen active or inactive by its flag; with
 * no link, Start makes the button uninteractable.
 */
#include "game/menus/StartMenuButton.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/menus/MenuFields.h"

namespace vantora::game {

void StartMenuButton::Start() {
    ButtonSubscriber::Start();
    RefreshInteractivity();
}

void StartMenuButton::OnButtonClicked() {
    if (GameObject* canvas = linkedCanvas.Get()) canvas->SetActive(true);
    if (GameObject* start = startScreen.Get()) start->SetActive(!doesTurnOffStartScreen);
}

void StartMenuButton::SetExclamationMark(bool value) {
    if (GameObject* mark = exclamationMark.Get()) mark->SetActive(value);
}

// Only switches the button off; a screen linked later does not make it pressable again.
void StartMenuButton::RefreshInteractivity() {
    if (!linkedCanvas)
        if (Button* b = button.Get()) b->interactable = false;
}

VANTORA_COMPONENT(StartMenuButton) {
    StartMenuButtonFields(f);
}

}  // namespace vantora::game
