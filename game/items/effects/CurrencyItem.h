#pragma once
// Item effect: 100 coins join the level's pending coins (lost if the level is lost before they
// are confirmed).
#include "game/content/Item.h"

namespace vantora::game {

class CurrencyItem : public Item {
  public:
    static constexpr int amount = 100;
    void OnAcquire(World& world, const ItemObject& item) override;
};

}  // namespace vantora::game
