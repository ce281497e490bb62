#pragma once
// The result of a lost normal level: revive (free once per run or with an extra life, else
// through a rewarded offer), restart the contract, or skip the level. The restart and skip
// appear after a short delay so the revive is seen first.
#include "engine/localisation/Localisation.h"
#include "engine/ui/Label.h"
#include "game/screens/LossScreen.h"

namespace vantora::game {

class FailScreen : public LossScreen {
  public:
    std::string TypeName() const override { return "FailScreen"; }

    // --- authored ---
    float declineTextDelay = 2;      // seconds before declineText shows
    Handle<GameObject> declineText;  // the restart and skip controls
    Handle<GameObject> reviveFreeText, reviveText, adIcon;
    Handle<Label> restartReviveText;  // the revive button's caption
    LocalisedText restartFreeReviveString{"result.reviveFree"};

    void RequestContractRestart();

    void Start() override;

  private:
    Routine ShowDeclineLater();
};

}  // namespace vantora::game
