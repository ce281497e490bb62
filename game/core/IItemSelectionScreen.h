#pragma once
// The item selection screen as the level controller drives it; implemented by the screen's
// component on the loaded template.
namespace vantora::game {

class IItemSelectionScreen {
  public:
    virtual ~IItemSelectionScreen() = default;
    // Prepares the offer: a sub-level offer or a contract's first choice.
    virtual void Set(bool isSublevelOffer, bool isReset, bool overrideDoReset) = 0;
};

}  // namespace vantora::game
