#pragma once
// Turns its object about its own up axis every frame (decoration, moving obstacles).
#include "engine/scene/Component.h"

namespace vantora::game {

class Rotator : public Component {
  public:
    float rotationSpeed = 0;  // degrees per frame, not per second

    std::string TypeName() const override { return "Rotator"; }
    void Update() override;
};

}  // namespace vantora::game
