#pragma once
// Item effect: Armour grows by half the current health, rounded (halves to even).
#include "game/content/Item.h"

namespace vantora::game {

class ArmorItem : public Item {
  public:
    void OnAcquire(World& world, const ItemObject& item) override;
};

}  // namespace vantora::game
