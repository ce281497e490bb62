#pragma once
// The level's compact contract panel: portrait, "Contract n", the world's name and one marker
// per sub-level but the last, in a panel as wide as the row needs. Built on its first frame
// from the game manager's current contract.
#include "engine/assets/AssetRef.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "game/content/ContractObject.h"

namespace vantora::game {

class ContractUIFetcher : public Component {
  public:
    std::string TypeName() const override { return "ContractUIFetcher"; }

    Handle<Image> portraitImage;
    Handle<Label> titleText;
    Handle<Label> worldNameText;  // may be absent
    Handle<GameObject> subLevelParent;
    Handle<RectTransform> contractPanel;  // resized to fit the row
    LocalisedText missionString;          // format with one placeholder: the contract number
    // Marker templates for normal, bonus and item-award sub-levels (a boss gets none); an empty
    // one is replaced by a plain marker made in code.
    AssetRef subLevelEntry, subLevelBonusEntry, subLevelOfferEntry;
    float minContractPanelSize = 170;  // panel width for four sub-levels
    float subLevelSize = 40;           // width each further sub-level adds
    bool showFirstLevel = false;
    bool showNextLevel = false;

    void Start() override;

    // Panel width for a contract of `subLevels` sub-levels.
    float PanelWidth(int subLevels) const {
        return minContractPanelSize + subLevelSize * static_cast<float>(subLevels - 4);
    }
    // Fills the panel for `contract`.
    void Fetch(const ContractObject& contract);

  private:
    GameObject* MakeMarker(ContractObject::SubLevel::Type type, Transform* parent);
};

}  // namespace vantora::game
