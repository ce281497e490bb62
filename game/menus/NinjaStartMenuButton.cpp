/*
 * Links the skins button to its screen once that exists: Update polls the level host, and the
 * first screen found goes to SetLinkedCanvas, which ends the polling. The badge depends on this
 * link and on hasOpenedSkinsCanvas, which a click sets.
 */
#include "game/menus/NinjaStartMenuButton.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelMenuHost.h"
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
    // Without a host or a screen nothing changes, and the next update tries again.
    if (ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost)
        if (GameObject* screen = level->SkinSelectionScreen().Get()) SetLinkedCanvas(*screen);
}

void NinjaStartMenuButton::OnButtonClicked() {
    StartMenuButton::OnButtonClicked();
    // From here on ShouldShowExclamationMark returns false, so linking a screen again does not
    // bring the badge back.
    PlayerPreferences::hasOpenedSkinsCanvas = true;
    SetExclamationMark(false);
}

VANTORA_COMPONENT(NinjaStartMenuButton) {
    StartMenuButtonFields(f);
}

}  // namespace vantora::game
