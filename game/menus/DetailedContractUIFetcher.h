#pragma once
// A contract card of the contract-complete screen: portrait, "Contract n", target, reward and
// world. One card shows the contract just completed, the other the next one of the world
// (hidden when there is none).
#include <memory>

#include "engine/localisation/Localisation.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "game/content/ContractObject.h"

namespace vantora::game {

class DetailedContractUIFetcher : public Component {
  public:
    std::string TypeName() const override { return "DetailedContractUIFetcher"; }

    Handle<Image> portraitImage;
    Handle<Label> titleText, targetText, rewardText, worldNameText;
    Handle<Image> worldThumbnail;
    LocalisedText missionString;  // format with one placeholder: the contract number
    bool doneFetching = false;    // the card has its target text
    std::shared_ptr<const ContractObject> myContract;
    bool nextContract = false;  // this card shows the following contract

    // Shrinks the card to nothing (the screen scales it in) and fills it for the current
    // contract, or the next one of the world; without a next one the card is switched off.
    void Set(bool nextContract, int currentContract);
    // Fills the card from myContract; `currentContract` is the save record's index.
    void Fetch(int currentContract);
};

}  // namespace vantora::game
