#pragma once
// Process-wide events of the ninja's weapon that guards listen to. Blasts and breakages have their
// own events on the types that raise them: Bullet::OnExplosion, ExplosiveBarrel::OnExplosion and
// Destructible::OnDestructibleDestroyed.
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace vantora::game {

struct CombatEvents {
    // A noisy weapon struck or fired, at the ninja's position.
    static inline Event<Vector3> OnWeaponNoise;
    // A splash strike landed: the ninja's position and the splash distance.
    static inline Event<Vector3, float> OnSplashAttack;
};

}  // namespace vantora::game
