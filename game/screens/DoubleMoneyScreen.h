#pragma once
// The result of a won normal sub-level: the level's pending coins, offered doubled through a
// rewarded offer or taken once; either way the next level loads.
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Label.h"

namespace vantora::game {

class DoubleMoneyScreen : public Component {
  public:
    std::string TypeName() const override { return "DoubleMoneyScreen"; }

    // The coins on offer (shared with the bonus-win screen).
    static int TotalCoins();

    // --- authored ---
    Handle<GameObject> coinCounterParent;
    Handle<Label> coinCounter, multiplierCoinCounter;
    Handle<GameObject> doubleButton, declineButton;

    // The first press of either button has happened; later presses do nothing.
    bool wasClicked = false;

    // True only the first time (sets wasClicked).
    bool CheckIfFirstClick();
    // Double button: the coin-doubling offer; its reward credits twice the coins.
    void RequestMultiplier();
    // Decline button: credits the coins once and goes on.
    void DeclineDoubling();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    Sequence sequence_;
};

}  // namespace vantora::game
