#pragma once
// Gives a plain button the interface click sound.
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/Selectable.h"

namespace vantora::game {

class AddSoundToButton : public Component {
  public:
    std::string TypeName() const override { return "AddSoundToButton"; }

    Handle<Button> button;  // may be empty: then nothing happens

    void Awake() override;
    void OnDestroy() override;

  private:
    EventToken token_ = 0;
    Handle<Button> subscribed_;
};

}  // namespace vantora::game
