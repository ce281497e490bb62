#pragma once
// Draws the level's thumb pad (pad 0 of the input handler): the ring where the thumb landed and
// the stick under it. Lives on a canvas laid out in screen pixels from the bottom-left corner.
#include "engine/scene/Component.h"

namespace vantora::game {

class VirtualPadView : public Component {
  public:
    std::string TypeName() const override { return "VirtualPadView"; }
    void LateUpdate() override;

    Handle<GameObject> pad;    // the ring
    Handle<GameObject> stick;  // a child of the ring
};

}  // namespace vantora::game
