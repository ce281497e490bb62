#pragma once
// Item effect: The next revive after a loss is free.
#include "game/content/Item.h"

namespace vantora::game {

class ExtraLifeItem : public Item {
  public:
    void OnAcquire(World& world, const ItemObject& item) override;
};

}  // namespace vantora::game
