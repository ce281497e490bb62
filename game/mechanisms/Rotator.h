#pragma once
// Turns its object about its own up axis at a steady rate (decoration, moving obstacles), the same
// at 30 and 60 frames a second.
#include "engine/scene/Component.h"

namespace vantora::game {

class Rotator : public Component {
  public:
    float rotationSpeed = 0;  // degrees per second of game time

    std::string TypeName() const override { return "Rotator"; }
    void Update() override;
};

}  // namespace vantora::game
