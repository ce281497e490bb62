/*
 * Opens with an animated tally of pending coins, time bonus and total, then pays that total once
 * or doubled. OnEnable works out the amounts and arms the payout; the buttons lead to
 * RequestNextLevel, directly when declined or through the rewarded offer's callback when doubled.
 * The total, the paid flag and the pending amount at arming are static and shared with the
 * coin-doubling screen, so ArmPayout has to run before each new payout. wasClicked guards the
 * buttons of one screen, while paidOut_ guards the credit itself.
 */
#include "game/screens/BonusWinScreen.h"

#include <algorithm>

#include <cmath>

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameContext.h"
#include "game/core/IRewardOffers.h"
#include "game/persistence/SaveState.h"
#include "game/screens/IResultHost.h"
#include "game/screens/ScreenTweens.h"

namespace vantora::game {

VANTORA_COMPONENT(BonusWinScreen) {
    f.Field("coinCounterParent", &BonusWinScreen::coinCounterParent);
    f.Field("coinCounter", &BonusWinScreen::coinCounter);
    f.Field("timeBonusCounterParent", &BonusWinScreen::timeBonusCounterParent);
    f.Field("timeBonusCounter", &BonusWinScreen::timeBonusCounter);
    f.Field("totalCoinCounterParent", &BonusWinScreen::totalCoinCounterParent);
    f.Field("totalCoinCounter", &BonusWinScreen::totalCoinCounter);
    f.Field("multiplierCoinCounter", &BonusWinScreen::multiplierCoinCounter);
    f.Field("doubleButton", &BonusWinScreen::doubleButton);
    f.Field("declineButton", &BonusWinScreen::declineButton);
    f.Field("bonusCoinsPerSecond", &BonusWinScreen::bonusCoinsPerSecond);
}

// 12.9 seconds at 5 per second pays 5 * 12 = 60. The negated test also turns NaN into no bonus.
int BonusWinScreen::TimeBonusFor(float levelTime, int perSecond) {
    if (!(levelTime > 0)) return 0;
    return perSecond * static_cast<int>(std::trunc(levelTime));
}

void BonusWinScreen::OnEnable() {
    IResultHost* host = GameContext::Of(GetWorld()).results;
    const int pending = SaveState::Of(GetWorld()).Cache().temporaryCurrency;
    timeBonus = TimeBonusFor(host ? host->LevelTime() : 0.0f, bonusCoinsPerSecond);
    totalCoins = pending + timeBonus;
    ArmPayout(GetWorld());

    // A sequence left from an earlier enable would go on driving the same widgets beside the new
    // one.
    if (sequence_.IsActive()) sequence_.Kill();
    sequence_ = Tweens::NewSequence();
    screens::AppendScaleIn(sequence_, coinCounterParent.Get());
    screens::AppendCount(sequence_, coinCounter.Get(), pending);
    screens::AppendScaleIn(sequence_, timeBonusCounterParent.Get());
    screens::AppendCount(sequence_, timeBonusCounter.Get(), timeBonus);
    screens::AppendScaleIn(sequence_, totalCoinCounterParent.Get());
    screens::AppendCount(sequence_, totalCoinCounter.Get(), totalCoins);
    screens::AppendDoubleOrDecline(sequence_, totalCoins, doubleButton.Get(), multiplierCoinCounter.Get(),
                                   declineButton.Get());
}

void BonusWinScreen::OnDisable() {
    if (sequence_.IsActive()) sequence_.Kill();
}

void BonusWinScreen::OnDestroy() {
    if (sequence_.IsActive()) sequence_.Kill();
    totalCoins = 0;
}

bool BonusWinScreen::CheckIfFirstClick() {
    if (wasClicked) return false;
    wasClicked = true;
    return true;
}

// The payout callback holds the world by raw pointer, not the screen, so the world has to outlive
// the offer.
void BonusWinScreen::RequestDoublingOffer(World& world, std::function<void()> unpaid) {
    IRewardOffers* offers = GameContext::Of(world).rewardOffers;
    if (!offers) {
        // No ad manager in this build: nothing would ever pay, so the choice stays open.
        Log::Warning("Result screen: no reward offers; the coins cannot be doubled");
        if (unpaid) unpaid();
        return;
    }
    offers->ShowRewardedOffer(
        "winscreen_request_coinMultiply", [w = &world] { RequestNextLevel(*w, true); }, std::move(unpaid));
}

void BonusWinScreen::RequestMultiplier() {
    if (!CheckIfFirstClick()) return;
    // The offer may close after the screen is gone, so the callback goes through a handle.
    // Clearing wasClicked lets the player press either button again.
    Handle<BonusWinScreen> self(this);
    RequestDoublingOffer(GetWorld(), [self] {
        if (auto* s = self.Get()) s->wasClicked = false;
    });
}

void BonusWinScreen::DeclineDoubling() {
    if (!CheckIfFirstClick()) return;
    RequestNextLevel(GetWorld(), false);
}

void BonusWinScreen::ArmPayout(World& world) {
    paidOut_ = false;
    pendingAtArm_ = SaveState::Of(world).Cache().temporaryCurrency;
}

void BonusWinScreen::RequestNextLevel(World& world, bool doubleCoins) {
    if (paidOut_) return;
    paidOut_ = true;
    SaveState::State& record = SaveState::Of(world).Current();
    // Coins still flying to the ninja at the win arrive while the screen shows: they are kept
    // (not doubled: the offer named the amount before them) instead of being overwritten.
    const int late = std::max(0, record.cache.temporaryCurrency - pendingAtArm_);
    // With 40 pending at arming, a time bonus of 60 and 3 coins arriving late, doubling pays 2 *
    // 100 + 3 = 203 and declining pays 103.
    record.cache.temporaryCurrency = (doubleCoins ? 2 * totalCoins : totalCoins) + late;
    record.currency += record.cache.temporaryCurrency;
    record.cache.temporaryCurrency = 0;
    // Static: the offer's payout may come after the screen has gone (its world stays).
    IResultHost* host = GameContext::Of(world).results;
    // The coins are credited by this point, so a missing host costs only the display, the sound
    // and the way out.
    if (!host) return;
    host->RefreshCurrencyDisplay();
    host->PlayUIButtonSound();
    host->RequestNextLevel(true, -1);
}

}  // namespace vantora::game
