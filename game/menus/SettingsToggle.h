#pragma once
// The settings panel's open/close button: opening shows the contents at once and grows the
// panel; closing shrinks it and hides the contents once it has shrunk.
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"

namespace vantora::game {

class SettingsToggle : public Component {
  public:
    std::string TypeName() const override { return "SettingsToggle"; }

    static constexpr float kDuration = 0.25f;  // seconds to grow or shrink

    Handle<Button> button;
    Handle<RectTransform> settingsPanel;                // grows and shrinks in height
    float expandedPanelSize = 600;                      // panel height when open
    std::vector<Handle<GameObject>> settingsObjects;    // shown only while open
    std::vector<Handle<GameObject>> overlayingObjects;  // hidden while open
    float closedPanelSize = 0;                          // panel height when closed, taken on the first frame
    bool open = false;

    void Start() override;
    void OnDestroy() override;
    // Opens or closes the panel.
    void Clicked();

  private:
    void SetAll(const std::vector<Handle<GameObject>>& objects, bool active);
    EventToken token_ = 0;
    Handle<Button> subscribed_;
    Tween resize_;
};

}  // namespace vantora::game
