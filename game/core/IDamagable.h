#pragma once
// Whatever can be hurt: the ninja, guards, the boss. Attackers find it on the struck object or a parent.
#include "engine/core/Math.h"

namespace vantora::game {

class IDamagable {
  public:
    virtual ~IDamagable() = default;
    // Current health; above 0 means alive.
    virtual int HealthPoints() const = 0;
    virtual void SetHealthPoints(int value) = 0;
    // Takes `amount` health; `from` is where the blow came from, `force` the push strength,
    // `customPayload` true when the blow disintegrates its victim.
    virtual void Damage(int amount, Vector3 from, float force, bool customPayload) = 0;
};

}  // namespace vantora::game
