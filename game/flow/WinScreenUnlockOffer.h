#pragma once
// The contract-complete screen's unlock offer: the cheapest locked items (at most two) as item
// boxes on the screen's unlock panel. Taking one answers the offer on the win screen; the box
// itself unlocks the item (for its price, or free when a rewarded offer paid for it).
#include "engine/scene/Component.h"
#include "game/items/IItemBoxHandler.h"

namespace vantora::game {

class WinScreen;

class WinScreenUnlockOffer : public Component, public IItemBoxHandler {
  public:
    std::string TypeName() const override { return "WinScreenUnlockOffer"; }
    static constexpr int kOfferedItems = 2;

    // IItemBoxHandler: a box was taken; the win screen goes on to the contract row.
    void ItemAcquired(bool defaultWeapon) override;

    // Lets every win screen run the offer while the catalogue still holds locked items (done
    // once at start-up).
    static void Install();
    // Puts the boxes for the cheapest locked items on `screen`'s unlock group.
    static void Fill(WinScreen& screen);
};

}  // namespace vantora::game
