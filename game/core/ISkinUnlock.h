#pragma once
// The skin unlock progression as the level controller uses it. The skin unlocker registers an
// implementation in its world's GameContext while it lives; without one no skin is unlocked and no announcer
// shows.
#include <functional>

namespace vantora::game {

class ISkinUnlock {
  public:
    virtual ~ISkinUnlock() = default;
    // This level is the first of a new contract in the unlock order.
    virtual bool IsNewContractInUnlockOrder() const = 0;
    // The contract just finished ends a skin's unlock range.
    virtual bool EndsUnlockRange() const = 0;
    // Unlocks that skin and shows the free-skin screen; `closed` runs when it closes.
    virtual void UnlockAndShowFreeSkin(std::function<void()> closed) = 0;
    // Shows the announcer of the next skin; it clears the controller's isInSkinAnnouncer.
    virtual void ShowAnnouncer() = 0;
};

}  // namespace vantora::game
