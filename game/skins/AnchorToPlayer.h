#pragma once
// Keeps its object at the ninja's position, every frame.
#include "engine/scene/Component.h"

namespace vantora::game {

class AnchorToPlayer : public Component {
  public:
    std::string TypeName() const override { return "AnchorToPlayer"; }
    void LateUpdate() override;
};

}  // namespace vantora::game
