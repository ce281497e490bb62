#pragma once
// A coin: on arrival the level adds its value to the pending coins, unless the level was lost.
#include "game/player/Collectible.h"

namespace vantora::game {

class Coin : public Collectible {
  public:
    std::string TypeName() const override { return "Coin"; }
    void Arrive() override;

    int value = 2;  // coins it is worth
};

}  // namespace vantora::game
