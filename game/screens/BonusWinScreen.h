#pragma once
// The result of a won bonus level: the pending coins, the time bonus for the seconds left and
// their total, offered doubled through a rewarded offer or taken once. It also holds the
// class-level total and the payout that the coin-doubling screen shares.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"

namespace vantora::game {

class BonusWinScreen : public Component {
  public:
    std::string TypeName() const override { return "BonusWinScreen"; }

    // The coins the showing double-money or bonus-win screen offers to double.
    static inline int totalCoins = 0;

    // --- authored ---
    Handle<GameObject> coinCounterParent, timeBonusCounterParent, totalCoinCounterParent;
    Handle<Label> coinCounter, timeBonusCounter, totalCoinCounter, multiplierCoinCounter;
    Handle<GameObject> doubleButton, declineButton;
    int bonusCoinsPerSecond = 5;

    // The first press of either button has happened; later presses do nothing.
    bool wasClicked = false;
    // The time bonus worked out when the screen opened.
    int timeBonus = 0;

    // Whole seconds of `levelTime` (truncated, none when negative) times `perSecond`.
    static int TimeBonusFor(float levelTime, int perSecond);
    // True only the first time (sets wasClicked).
    bool CheckIfFirstClick();
    // Double button: the coin-doubling offer, whose reward calls RequestNextLevel(true).
    void RequestMultiplier();
    // Decline button: RequestNextLevel(false) at once.
    void DeclineDoubling();
    // Credits totalCoins (twice when `doubleCoins`) and `world`'s level leaves for the next one.
    // Only the first call after a screen opened pays; later ones do nothing.
    static void RequestNextLevel(World& world, bool doubleCoins);
    // Asks `world`'s offers for the coin doubling; `unpaid` runs when it closes without paying.
    static void RequestDoublingOffer(World& world, std::function<void()> unpaid);
    // Opens the payout for the next screen (a screen opening does this itself).
    static void ArmPayout(World& world);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    static inline bool paidOut_ = false;
    static inline int pendingAtArm_ = 0;  // pending coins when the screen opened
    Sequence sequence_;
};

}  // namespace vantora::game
