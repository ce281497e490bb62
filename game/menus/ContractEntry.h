#pragma once
// One contract marker in the contract-complete screen's row of the world's contracts: passed
// contracts closed, later ones open; the current one closes with a punch when the screen plays
// its transition.
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/menus/UiSprite.h"

namespace vantora::game {

class ContractEntry : public Component {
  public:
    std::string TypeName() const override { return "ContractEntry"; }

    Handle<Image> image;
    UiSprite openContractSprite, closedContractSprite;

    // Looks by the marker's position among its siblings (its contract index) against
    // `currentContractIndex`; returns true for the marker of the current contract, which the
    // screen keeps as its transition entry.
    bool Set(int currentContractIndex);
    // Closes the marker with a punch of the image's scale.
    void Transition();

  private:
    Tween punch_;
};

}  // namespace vantora::game
