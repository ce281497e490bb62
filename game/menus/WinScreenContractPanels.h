#pragma once
// The contract-complete screen's contract cards and markers: the card of the finished contract
// and of the next one of the world, and a marker per contract of the world in the screen's row.
#include "engine/scene/Component.h"
#include "game/screens/IContractPanels.h"

namespace vantora::game {

class DetailedContractUIFetcher;

class WinScreenContractPanels : public Component, public IContractPanels {
  public:
    std::string TypeName() const override { return "WinScreenContractPanels"; }

    Handle<DetailedContractUIFetcher> completed, next;
    Handle<GameObject> markers;  // the row's markers, built again for each Set

    // IContractPanels.
    void SetCards(int myCurrentContract) override;
    bool DoneFetching() const override;
    GameObject* BuildMarkers(GameObject& row, int count, int current) override;
    void Transition(GameObject& marker) override;
};

}  // namespace vantora::game
