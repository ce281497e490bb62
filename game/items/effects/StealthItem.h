#pragma once
// Item effect: The ninja hides while standing still.
#include "game/content/Item.h"

namespace vantora::game {

class StealthItem : public Item {
  public:
    void OnAcquire(World& world, const ItemObject& item) override;
};

}  // namespace vantora::game
