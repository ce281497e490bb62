#pragma once
// Turns its object to face the level's camera rig every frame (world up, or world down when inverted).
#include "engine/scene/Component.h"

namespace vantora::game {

class Billboard : public Component {
  public:
    std::string TypeName() const override { return "Billboard"; }
    void LateUpdate() override;

    bool invert = false;  // look with world down as up
};

}  // namespace vantora::game
