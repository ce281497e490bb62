#include "game/menus/NinjaStartMenuButton.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameContext.h"
#include "game/flow/LevelController.h"
#include "game/menus/MenuFields.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

bool NinjaStartMenuButton::ShouldShowExclamationMark() const {
    return !PlayerPreferences::hasOpenedSkinsCanvas && linkedCanvas;
}

void NinjaStartMenuButton::SetLinkedCanvas(GameObject& canvas) {
    linkedCanvas = &canvas;
    if (Button* b = button.Get()) b->interactable = true;
    RefreshInteractivity();
    SetExclamationMark(ShouldShowExclamationMark());
}

void NinjaStartMenuButton::Update() {
    // The level controller loads the skin selection screen on its own; link it when it arrives.
    if (linkedCanvas) return;
    if (LevelController* level = GameContext::Of(GetWorld()).level)
        if (GameObject* screen = level->skinSelectionScreen.Get()) SetLinkedCanvas(*screen);
}

void NinjaStartMenuButton::OnButtonClicked() {
    StartMenuButton::OnButtonClicked();
    PlayerPreferences::hasOpenedSkinsCanvas = true;
    SetExclamationMark(false);
}

VANTORA_COMPONENT(NinjaStartMenuButton) {
    StartMenuButtonFields(f);
}

}  // namespace vantora::game
