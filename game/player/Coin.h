#pragma once
// A coin: on arrival the level adds its value to the pending coins, unless the ninja has died
// (the loss cleared the pending coins; a coin still hopping or flying then counts nothing).
#include "game/player/Collectible.h"

namespace vantora::game {

class Coin : public Collectible {
  public:
    std::string TypeName() const override { return "Coin"; }
    void Arrive() override;

    int value = 2;  // coins it is worth
};

}  // namespace vantora::game
