#pragma once
// The result of a completed contract: the contract reward is credited with 600 coins on top,
// the world's contract row shows the finished contract moving into place (and the next world
// when this was the world's last), and the play button goes on to the next contract. An
// optional item unlock offer can come first.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "game/core/IWinScreen.h"

namespace vantora::game {

class WinScreen : public Component, public IWinScreen {
  public:
    std::string TypeName() const override { return "WinScreen"; }

    // Coins a contract's end credits on top of the collected ones, and what a coin offer pays.
    static constexpr int kContractCoins = 600;
    static constexpr int kOfferCoins = 300;

    // Switches the unlock offer on.
    static inline bool unlockScreenFeatureToggle = false;
    // The item catalogue's answer to "is any item still locked"; unset means none.
    static inline std::function<bool(World&)> hasLockedItems;
    // Puts the offer's unlock boxes on itemUnlockGroup when the offer opens; unset builds none.
    static inline std::function<void(WinScreen&)> buildUnlockOffer;

    // --- authored ---
    Handle<GameObject> itemUnlockPanel, progressPanel;
    Handle<GameObject> playButton;
    Handle<GameObject> currentContract, nextContract;  // panels of the finished and the next contract
    Handle<Label> currentContractText, nextContractText;
    Handle<GameObject> worldUnlockedText;
    // Shown instead of worldUnlockedText when the last contract of the content is finished.
    Handle<GameObject> allContractsDoneText;
    Handle<Label> playButtonText;  // says where the play button leads
    Handle<GameObject> declineItemUnlockText;
    Handle<GameObject> itemUnlockGroup;
    Handle<GameObject> currencyWithoutAd;
    float waitUntilContractAnimation = 1;  // seconds between the panels showing and the move
    float declineItemUnlockDelay = 2;      // seconds before the unlock offer can be declined
    Handle<GameObject> contractList;       // the row of contract entries
    Handle<GameObject> previousWorldImage, nextWorldImage;
    Handle<Label> previousWorldText, nextWorldText;
    Color entryDoneColor{0.98f, 0.8f, 0.25f, 1};
    Color entryOpenColor{0.3f, 0.33f, 0.4f, 1};
    float entrySize = 70;
    float entrySpacing = 110;

    // --- run-time state ---
    std::vector<Handle<GameObject>> contractEntries;
    Handle<GameObject> transitionContractEntry;  // the entry of the finished contract
    bool reachedEndOfWorld = false;
    bool finishedAllContracts = false;  // the play button then opens the contract list
    bool unlockOfferShown = false;

    // Fills the screen for contract `myCurrentContract` (index in its world) and starts it.
    void Set(int myCurrentContract) override;
    // Commits the pending coins and adds the contract's coins (the offer's when `forAd`); saves,
    // and `world`'s level shows the new balance.
    static void ReceiveCredits(World& world, bool forAd);
    // The unlock offer was answered (an item taken, or declined): on to the contract row.
    void ItemAcquired(bool forAd);
    void Decline();
    // Play button: loads the level at the position the win already advanced to; after the last
    // contract of the content it opens the contract list instead.
    void RequestNextLevel();
    void SetTransitionContractEntry(GameObject& entry) { transitionContractEntry = &entry; }
    // The contract animation has shown the play button.
    bool PlayButtonShown() const { return playButtonShown_; }

    void OnDisable() override;
    void OnDestroy() override;

  private:
    void BuildContractRow(int completed, int count);
    void RunUnlockOffer();
    Routine ContractAnimation();
    Routine DeclineLater();
    void KillTweens();
    Sequence sequence_;
    std::vector<Tween> tweens_;
    bool continued_ = false;
    bool answered_ = false;
    bool playButtonShown_ = false;
};

}  // namespace vantora::game
