#pragma once
// Item effect: the taken weapon becomes the run's selected weapon and the ninja loads it.
#include "game/content/Item.h"

namespace vantora::game {

class GeneralWeaponItem : public Item {
  public:
    void OnAcquire(World& world, const ItemObject& item) override;
};

}  // namespace vantora::game
