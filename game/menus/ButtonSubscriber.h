#pragma once
// Base of the start menu's buttons: takes the button on its object, plays the interface click
// and hands the click to the derived button.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/Selectable.h"

namespace vantora::game {

class ButtonSubscriber : public Component {
  public:
    Handle<Button> button;  // the button on the same object, taken at creation

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // What a click does, after the click sound.
    virtual void OnButtonClicked() = 0;

  private:
    void Clicked();
    EventToken token_ = 0;
    Handle<Button> subscribed_;  // the button the click is subscribed on
};

}  // namespace vantora::game
