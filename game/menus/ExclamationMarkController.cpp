/*
 * Sets three start menu badges once, in Start; a button whose handle is empty is skipped.
 */
#include "game/menus/ExclamationMarkController.h"

#include "engine/assets/Registry.h"
#include "game/menus/NinjaStartMenuButton.h"

namespace vantora::game {

void ExclamationMarkController::Start() {
    if (StartMenuButton* b = settingsButton.Get()) b->SetExclamationMark(false);
    if (StartMenuButton* b = dailyButton.Get()) b->SetExclamationMark(false);
    // This badge also needs a linked screen, so it can be off here and be turned on later by
    // SetLinkedCanvas.
    if (NinjaStartMenuButton* b = ninjasButton.Get()) b->SetExclamationMark(b->ShouldShowExclamationMark());
}

VANTORA_COMPONENT(ExclamationMarkController) {
    f.Field("settingsButton", &ExclamationMarkController::settingsButton);
    f.Field("dailyButton", &ExclamationMarkController::dailyButton);
    f.Field("ninjasButton", &ExclamationMarkController::ninjasButton);
}

}  // namespace vantora::game
