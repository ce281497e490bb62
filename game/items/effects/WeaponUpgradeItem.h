#pragma once
// Item effect: changes the ninja's own copy of its weapon and marks the run's weapon as
// upgraded. One kind per upgrade name, each with its own change (see ItemKinds.cpp); without a
// ninja nothing happens, not even the mark.
#include <optional>

#include "game/content/Item.h"

namespace vantora::game {

struct Weapon;

class WeaponUpgradeItem : public Item {
  public:
    // What an upgrade writes; unset fields stay as they are.
    struct Change {
        std::optional<float> timeBetweenBullets = std::nullopt;  // replaces
        std::optional<int> bulletBurst = std::nullopt;           // replaces
        int addBulletBurst = 0;                                  // added
        bool ricochetFromEnemies = false;                        // set when true
        bool ricochetFromWalls = false;
        bool bulletsExplode = false;
        bool piercingBullet = false;
    };
    explicit WeaponUpgradeItem(Change upgrade) : change(upgrade) {}
    void OnAcquire(World& world, const ItemObject& item) override;
    // Writes the change into `weapon`.
    void Apply(Weapon& weapon) const;

    Change change;
};

}  // namespace vantora::game
