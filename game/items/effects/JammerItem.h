#pragma once
// Item effect: The ninja jams security cameras within its jamming distance.
#include "game/content/Item.h"

namespace vantora::game {

class JammerItem : public Item {
  public:
    void OnAcquire(World& world, const ItemObject& item) override;
};

}  // namespace vantora::game
