#pragma once
// Item effect: Movement speed grows by a tenth (compounds when taken again).
#include "game/content/Item.h"

namespace vantora::game {

class SpeedItem : public Item {
  public:
    void OnAcquire(World& world, const ItemObject& item) override;
};

}  // namespace vantora::game
