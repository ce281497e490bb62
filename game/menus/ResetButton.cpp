/*
 * Puts a question between the click and the reset: the click only opens confirmPanel, whose two
 * buttons lead to Confirm or Cancel. The panel's active flag is the record of an open question, so
 * no separate state has to be kept in step with it.
 */
#include "game/menus/ResetButton.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameContext.h"
#include "game/core/IGameMenuHost.h"

namespace vantora::game {

VANTORA_COMPONENT(ResetButton) {
    f.Field("confirmPanel", &ResetButton::confirmPanel)
        .Field("confirmButton", &ResetButton::confirmButton)
        .Field("cancelButton", &ResetButton::cancelButton);
}

void ResetButton::Start() {
    ButtonSubscriber::Start();
    // A second Start would otherwise subscribe both answers again and run them twice per click.
    if (answersBound_) return;
    answersBound_ = true;
    // The callbacks hold a handle instead of `this`, so an answer clicked after this component is
    // gone does nothing.
    Handle<ResetButton> self(this);
    if (Button* yes = confirmButton.Get())
        yes->onClick.Subscribe([self] {
            if (auto* r = self.Get()) r->Confirm();
        });
    if (Button* no = cancelButton.Get())
        no->onClick.Subscribe([self] {
            if (auto* r = self.Get()) r->Cancel();
        });
}

void ResetButton::OnButtonClicked() {
    GameObject* panel = confirmPanel.Get();
    if (!panel) {
        Log::Warning("ResetButton on '" + GetGameObject().Name() +
                     "': field 'confirmPanel' is empty; progress is not reset without asking");
        return;
    }
    panel->SetActive(true);
}

bool ResetButton::Asking() const {
    const GameObject* panel = confirmPanel.Get();
    return panel && panel->ActiveSelf();
}

void ResetButton::Confirm() {
    // Ignores a confirm without an open question, such as a second press after the panel has
    // closed.
    if (!Asking()) return;
    if (GameObject* panel = confirmPanel.Get()) panel->SetActive(false);
    if (IGameMenuHost* gm = GameContext::Of(GetWorld()).gameMenuHost) gm->ResetGame();
}

void ResetButton::Cancel() {
    if (GameObject* panel = confirmPanel.Get()) panel->SetActive(false);
}

}  // namespace vantora::game
