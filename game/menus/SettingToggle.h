#pragma once
// An image button that switches a setting and swaps an on and an off look. The derived switch
// loads its state from the settings on the first frame and applies a click to them.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/Selectable.h"
#include "game/menus/UiSprite.h"

namespace vantora::game {

class SettingToggle : public Component {
  public:
    Handle<Image> image;  // shows the state
    UiSprite onSprite, offSprite;
    Handle<Button> button;  // the clickable area
    bool on = false;

    void Start() override;
    void OnDestroy() override;

    // Flips `on` and refreshes the image; the derived switch then applies it.
    virtual void OnButtonClicked();
    // The image shows onSprite when on, else offSprite.
    void Refresh();

  protected:
    // `on` as the settings have it.
    virtual bool LoadSetting() const = 0;

  private:
    EventToken token_ = 0;
    Handle<Button> subscribed_;
};

}  // namespace vantora::game
