#pragma once
// Finding the damage and switch-off interfaces on a struck object or its parents.
#include "engine/scene/GameObject.h"
#include "game/core/IDamagable.h"
#include "game/core/IDeactivatable.h"

namespace vantora::game {

// The IDamagable on `target` or its nearest parent, or null (then the blow does nothing).
inline IDamagable* FindDamagable(const GameObject& target) {
    return target.GetComponentInParent<IDamagable>();
}

// Deals damage when something on `target` or a parent can take it; true when it was delivered.
inline bool TryDamage(const GameObject& target, int amount, Vector3 from, float force, bool customPayload) {
    IDamagable* d = FindDamagable(target);
    if (!d) return false;
    d->Damage(amount, from, force, customPayload);
    return true;
}

// Switches `target` off when it has an IDeactivatable; true when it did.
inline bool TryDeactivate(const GameObject& target) {
    IDeactivatable* d = target.GetComponent<IDeactivatable>();
    if (!d) return false;
    d->Deactivate();
    return true;
}

}  // namespace vantora::game
