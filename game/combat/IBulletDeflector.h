#pragma once
// What an opponent's bullet asks of the ninja it reaches: whether the equipped weapon turns it back.
// The ninja's combat component implements it on the ninja's object.
#include <memory>

namespace vantora::game {

class ObjectTemplate;

class IBulletDeflector {
  public:
    virtual ~IBulletDeflector() = default;
    // The equipped weapon can deflect bullets at all.
    virtual bool WeaponDeflects() const = 0;
    // Spends one deflection when one is left; true when this bullet is turned back.
    virtual bool CheckDeflect() = 0;
    // Shown at the ninja for 0.5 s on a deflection; may be null.
    virtual std::shared_ptr<const ObjectTemplate> DeflectEffect() const = 0;
};

}  // namespace vantora::game
