#pragma once
// A tinted sprite (the disc of a CircleFOV); stands in for the engine's sprite renderer.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace vantora::game {

// A tinted circle sprite (the disc of a CircleFOV).
class SpriteTint : public Component {
  public:
    Color color = Color::White();
    bool rendererEnabled = true;
    std::string TypeName() const override { return "SpriteTint"; }
};

}  // namespace vantora::game
