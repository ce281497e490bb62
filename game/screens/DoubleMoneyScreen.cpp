/*
 * Offers the level's pending coins doubled or as they are, with BonusWinScreen holding the total
 * and doing the payout. Enabling publishes the pending coins as the shared total, arms the payout
 * and then starts the count-up. A decline pays at once, while a double press waits for the
 * rewarded offer to report back.
 */
#include "game/screens/DoubleMoneyScreen.h"

#include "engine/assets/Registry.h"
#include "engine/tween/Tweens.h"
#include "game/persistence/SaveState.h"
#include "game/screens/BonusWinScreen.h"
#include "game/screens/ScreenTweens.h"

namespace vantora::game {

VANTORA_COMPONENT(DoubleMoneyScreen) {
    f.Field("coinCounterParent", &DoubleMoneyScreen::coinCounterParent);
    f.Field("coinCounter", &DoubleMoneyScreen::coinCounter);
    f.Field("multiplierCoinCounter", &DoubleMoneyScreen::multiplierCoinCounter);
    f.Field("doubleButton", &DoubleMoneyScreen::doubleButton);
    f.Field("declineButton", &DoubleMoneyScreen::declineButton);
}

int DoubleMoneyScreen::TotalCoins() {
    return BonusWinScreen::totalCoins;
}

void DoubleMoneyScreen::OnEnable() {
    BonusWinScreen::totalCoins = SaveState::Of(GetWorld()).Cache().temporaryCurrency;
    // Re-arming clears the paid flag of the previous screen; without it RequestNextLevel would
    // return before crediting anything.
    BonusWinScreen::ArmPayout(GetWorld());
    const int total = BonusWinScreen::totalCoins;
    if (sequence_.IsActive()) sequence_.Kill();
    sequence_ = Tweens::NewSequence();
    screens::AppendScaleIn(sequence_, coinCounterParent.Get());
    screens::AppendCount(sequence_, coinCounter.Get(), total);
    screens::AppendDoubleOrDecline(sequence_, total, doubleButton.Get(), multiplierCoinCounter.Get(),
                                   declineButton.Get());
}

void DoubleMoneyScreen::OnDisable() {
    if (sequence_.IsActive()) sequence_.Kill();
}

void DoubleMoneyScreen::OnDestroy() {
    if (sequence_.IsActive()) sequence_.Kill();
    BonusWinScreen::totalCoins = 0;
}

bool DoubleMoneyScreen::CheckIfFirstClick() {
    if (wasClicked) return false;
    wasClicked = true;
    return true;
}

void DoubleMoneyScreen::RequestMultiplier() {
    if (!CheckIfFirstClick()) return;
    Handle<DoubleMoneyScreen> self(this);
    BonusWinScreen::RequestDoublingOffer(GetWorld(), [self] {
        // An offer that closes unpaid frees both buttons again; the handle covers a screen
        // destroyed in the meantime.
        if (auto* s = self.Get()) s->wasClicked = false;
    });
}

void DoubleMoneyScreen::DeclineDoubling() {
    if (!CheckIfFirstClick()) return;
    BonusWinScreen::RequestNextLevel(GetWorld(), false);
}

}  // namespace vantora::game
