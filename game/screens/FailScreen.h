#pragma once
// The result of a lost normal level: revive (free once per run or with an extra life, else
// through a rewarded offer), restart the contract, or skip the level. The restart and skip
// appear after a short delay so the revive is seen first.
#include "engine/localisation/Localisation.h"
#include "engine/scene/Component.h"
#include "engine/ui/Label.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

class FailScreen : public Component {
  public:
    std::string TypeName() const override { return "FailScreen"; }

    // --- authored ---
    float declineTextDelay = 2;      // seconds before declineText shows
    Handle<GameObject> declineText;  // the restart and skip controls
    Handle<GameObject> reviveFreeText, reviveText, adIcon;
    Handle<Label> restartReviveText;  // the revive button's caption
    LocalisedText restartFreeReviveString{"result.reviveFree"};

    // The revive costs nothing: the run's free revive is unused or an extra life is held.
    static bool IsReviveFree(const SaveState::State& record);

    void RequestRevive();
    void RequestContractRestart();
    // Leaves for the next level as if this one was passed.
    void RequestSkip();

    void Start() override;

  private:
    Routine ShowDeclineLater();
    // A choice that leaves the level has been made; later presses do nothing.
    bool chosen_ = false;
};

}  // namespace vantora::game
