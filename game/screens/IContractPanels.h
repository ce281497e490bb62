#pragma once
// The contract-complete screen's contract cards and markers, where the screen has them: the
// cards fill themselves for the finished and the next contract, and one marker per contract of
// the world stands in the screen's row. Without them the screen shows plain labels and squares.
namespace vantora {
class GameObject;
}

namespace vantora::game {

class IContractPanels {
  public:
    virtual ~IContractPanels() = default;
    // Fills the two cards for the finished contract `myCurrentContract` (index in its world).
    virtual void SetCards(int myCurrentContract) = 0;
    // The finished contract's card has its texts (the animation waits for it).
    virtual bool DoneFetching() const = 0;
    // One marker per contract of the world (`count`) in `row`, set for `current`; returns the
    // marker of the finished contract, or null.
    virtual GameObject* BuildMarkers(GameObject& row, int count, int current) = 0;
    // Closes the finished contract's marker.
    virtual void Transition(GameObject& marker) = 0;
};

}  // namespace vantora::game
