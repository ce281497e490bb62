#pragma once
// The contract's win screen as the level controller drives it; implemented by the screen's
// component.
namespace vantora::game {

class IWinScreen {
  public:
    virtual ~IWinScreen() = default;
    // Shows the outcome of contract number `currentContract` of the world.
    virtual void Set(int currentContract) = 0;
};

}  // namespace vantora::game
