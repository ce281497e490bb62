#include "game/menus/ResetButton.h"

#include "engine/assets/Registry.h"
#include "game/flow/GameManager.h"

namespace vantora::game {

void ResetButton::OnButtonClicked() {
    if (GameManager* gm = GameManager::Instance()) gm->ResetGame();
}

VANTORA_COMPONENT(ResetButton) {}

}  // namespace vantora::game
