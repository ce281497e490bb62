#include "game/flow/TutorialCompleteCanvas.h"

#include "engine/assets/Registry.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

VANTORA_COMPONENT(TutorialCompleteCanvas) {
    f.Field("rewardAmount", &TutorialCompleteCanvas::rewardAmount);
    f.Field("amountText", &TutorialCompleteCanvas::amountText);
}

void TutorialCompleteCanvas::Awake() {
    if (Label* l = amountText.Get()) l->SetNumber(rewardAmount);
}

void TutorialCompleteCanvas::Continue() {
    if (continued_) return;
    continued_ = true;
    LevelController* level = GameContext::Of(GetWorld()).level;
    if (level) {
        level->PlayUIButtonSound();
        level->hud.AddCurrency(rewardAmount);
    }
    // The run has already ended when this screen shows, so nothing later confirms these coins:
    // fold them into the balance here; advancing the position saves them.
    SaveState::Of(GetWorld()).ValidateItems(true);
    if (GameManager* gm = GameContext::Of(GetWorld()).gameManager)
        gm->GetNextLevel();
    else
        SaveState::Of(GetWorld()).Save(false, false);
    if (level) level->results.RequestNextLevel(false, -1);
}

}  // namespace vantora::game
