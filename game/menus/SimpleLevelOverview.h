#pragma once
// The contract screen's overview: one icon per sub-level, by type, as passed, current or ahead;
// the current icon bounces. Rebuilt from the game manager's contract whenever it is enabled.
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/content/ContractObject.h"
#include "game/menus/UiSprite.h"

namespace vantora::game {

class SimpleLevelOverview : public Component {
  public:
    std::string TypeName() const override { return "SimpleLevelOverview"; }

    Handle<GameObject> levelsTransform;  // the row of icons
    Handle<Image> bossImage;             // shows the contract's portrait
    // Template of one icon (an image, on the object or below it); empty makes a plain icon.
    AssetRef entryTemplate;
    // Looks by type: ahead, passed (Done) and current (Selected).
    UiSprite normalSprite, bonusSprite, itemAwardSprite, bossSprite;
    UiSprite normalSpriteDone, bonusSpriteDone, itemAwardSpriteDone, bossSpriteDone;
    UiSprite normalSpriteSelected, bonusSpriteSelected, itemAwardSpriteSelected, bossSpriteSelected;
    std::vector<Handle<GameObject>> savedChildren;  // children of the row that survive a rebuild

    void OnEnable() override;
    // Rebuilds from the game manager's current contract, when there is one.
    void Refresh();
    virtual void SetEverything(const ContractObject& contract);
    void SetLevels(const ContractObject& contract);
    // The current sub-level's icon, after the last rebuild.
    Image* SelectedIcon() const { return selected_.Get(); }

  private:
    Routine Bounce(Handle<RectTransform> icon);
    const UiSprite* SpriteFor(ContractObject::SubLevel::Type type, int variant) const;
    // The image of one sub-level's icon: from entryTemplate, or a round icon with the sub-level's
    // kind drawn on it.
    Image* MakeIcon(Transform* parent, ContractObject::SubLevel::Type type);
    Handle<Image> selected_;
    Tween bounce_;
};

}  // namespace vantora::game
