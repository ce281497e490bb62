#pragma once
// The offer screen with three item boxes, a reroll button, a coin-offer button and, at item-award
// stops, a continue button. At a contract's start the player picks the run's weapon (a random
// one for coins, the skin's signature weapon through a rewarded offer, or the default one free);
// at an item-award stop it buys consumables, boosters and the weapon's upgrade with coins. Its
// widgets are built in code when none are authored.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Label.h"
#include "game/content/ItemObject.h"
#include "game/core/IItemSelectionScreen.h"
#include "game/items/IItemBoxHandler.h"

namespace vantora {
class AudioClip;
}

namespace vantora::game {

class ItemBox;

class ItemSelectionScreen : public Component, public IItemSelectionScreen, public IItemBoxHandler {
  public:
    using ItemPtr = std::shared_ptr<const ItemObject>;
    static constexpr int maxItems = 3;           // boxes per offer
    static constexpr int maxAdsForCurrency = 2;  // coin offers per screen
    static constexpr int currencyOfferAmount = 300;
    // Set by the skin selection: the next activation redraws the boxes for the new skin.
    static inline bool switchedSkin = false;

    std::string TypeName() const override { return "ItemSelectionScreen"; }
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Fills the three boxes (draws now, or once the catalogue has loaded).
    void Set(bool isSublevelOffer, bool isReset, bool overrideDoReset) override;
    // Places or refreshes box `index`, at most maxItems per draw.
    void InstantiateItem(ItemPtr item, int index);
    void InstantiateItemBox(ItemPtr item, int index);
    void ItemAcquired(bool defaultWeapon) override;
    // Leaves the screen and starts the level (the continue button).
    void CloseAndStartLevel();
    // The reroll button: free once per run, else through a rewarded offer.
    void RequestReroll();
    // The coin-offer button: coins through a rewarded offer, at most maxAdsForCurrency times.
    void RequestCurrencyForAd();
    // Draws the untaken boxes again (at the end of the frame).
    Routine Reroll();

    const std::vector<Handle<ItemBox>>& ItemBoxes() const { return itemBoxes; }
    ItemBox* Box(int index) const;
    bool IsSubLevelOffer() const { return isSubLevelOffer; }
    bool DefaultWeapon() const { return defaultWeapon; }
    bool InAd() const { return inAd; }
    int AdsPlayedForCurrency() const { return adsPlayedForCurrency; }
    // A draw waits for the catalogue to load.
    bool SetPending() const { return pending_; }
    bool Closed() const { return closed_; }

    // Parts of the screen (built in Awake when empty).
    Handle<GameObject> itemBoxParent;
    Handle<GameObject> rerollButton, continueButton, currencyAdButton;
    Handle<Label> titleText;
    Handle<Label> balanceText;  // the player's coins
    std::shared_ptr<AudioClip> acquireSound, unlockSound;

  private:
    void Build();
    // The draws of Set; false when the catalogue is not there yet.
    bool Fill(bool isReset, bool overrideDoReset);
    ItemBox& BuildBox(int index);
    // An item-award stop within a running game (not the contract's start offer).
    bool IsStopInAGame() const;
    bool ContinueShown() const;
    // Some untaken box can be taken with `coins` (or needs none: an offer box, an empty box).
    bool CanPayForAnyBox(int coins) const;

    std::vector<Handle<ItemBox>> itemBoxes;
    bool defaultWeapon = true;
    bool inAd = false;
    int instantiatedBoxes = 0;
    bool isSubLevelOffer = false;
    int adsPlayedForCurrency = 0;
    bool pending_ = false;
    bool pendingReset_ = false, pendingOverride_ = false;
    bool closed_ = false;
    int shownBalance_ = -1;  // the balance the text shows; -1 before the first frame
};

}  // namespace vantora::game
