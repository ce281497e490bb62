#pragma once
// Where a skin's visual model holds the ninja's weapon: the melee, one-hand and two-hand mounts.
// The skin's referencer implements it; the ninja's combat finds it on the loaded visuals.
#include "engine/scene/GameObject.h"

namespace vantora::game {

class IWeaponMount {
  public:
    virtual ~IWeaponMount() = default;
    // The mount for a melee (`ranged` false), one-hand or two-hand ranged weapon; the model itself
    // when it has no such joint.
    virtual GameObject& WeaponParent(bool ranged, bool oneHand) = 0;
};

}  // namespace vantora::game
