#pragma once
// Item effect: heals a fixed amount, capped at full health. Registered as "MedkitItem" (50) and
// "BandageItem" (25).
#include "game/content/Item.h"

namespace vantora::game {

class HealItem : public Item {
  public:
    explicit HealItem(int healAmount) : amount(healAmount) {}
    void OnAcquire(World& world, const ItemObject& item) override;

    int amount;  // health points restored
};

}  // namespace vantora::game
