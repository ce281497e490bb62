#pragma once
// A settings switch on the engine's toggle widget: the widget shows the setting each time the
// switch is enabled, and a flip of the widget is applied to the setting.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/Selectable.h"

namespace vantora::game {

class ToggleSubscriber : public Component {
  public:
    Handle<Toggle> toggle;  // the toggle widget on the same object, taken at creation

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Applies the widget's new value to the setting.
    virtual void SetOutsideValue(bool value) = 0;
    // The setting as the widget should show it.
    virtual bool GetOutsideValue() const = 0;

  private:
    EventToken token_ = 0;
    Handle<Toggle> subscribed_;
};

}  // namespace vantora::game
