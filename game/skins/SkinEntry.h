#pragma once
// One skin in the wardrobe's list: its pictures and name, coloured (and ticked) while it is the
// selected skin and framed while it is the one in the preview. Tapping it shows the skin in the
// preview; looking is not selecting.
#include <memory>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "game/content/PlayerSkinObject.h"

namespace vantora::game {

class SkinSelection;

class SkinEntry : public Component {
  public:
    std::string TypeName() const override { return "SkinEntry"; }
    void OnEnable() override;
    void OnDestroy() override;

    Handle<Image> background, skinPreview, weaponPreview;
    Handle<Label> nameLabel;
    Handle<GameObject> shownMark;     // shown while the wardrobe previews this entry's skin
    Handle<GameObject> selectedMark;  // shown while this entry's skin is the selected one
    Color selectedColor{0.98f, 0.8f, 0.25f, 1}, defaultColor{0.2f, 0.22f, 0.28f, 1};
    Handle<SkinSelection> skinSelection;
    std::shared_ptr<const PlayerSkinObject> skin;

    void Set(std::shared_ptr<const PlayerSkinObject> skinObject, SkinSelection& selection);
    void Select();
    void RefreshUI();

  private:
    Routine KeepListPosition();
    EventToken selectedToken_ = 0;
};

}  // namespace vantora::game
