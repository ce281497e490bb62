#pragma once
// Keeps its object at `target`'s position, every frame.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantora::game {

class AnchorToObject : public Component {
  public:
    std::string TypeName() const override { return "AnchorToObject"; }
    void LateUpdate() override;

    Handle<GameObject> target;
};

}  // namespace vantora::game
