#pragma once
// The behaviour sets (stations) a boss switches between; read by its MovementAI.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/opponents/MovementAI.h"

namespace vantora::game {

class MultiMovementAI : public Component {
  public:
    using Data = MovementAI::BehaviourData;
    std::vector<Data> behaviours = std::vector<Data>(3);
    std::string TypeName() const override { return "MultiMovementAI"; }
};

}  // namespace vantora::game
