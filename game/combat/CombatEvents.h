#pragma once
// Process-wide fight events that guards listen to. The ninja's weapon raises the first two; the
// bullets, barrels and breakables raise the others (or forward their own events here).
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace vantora::game {

struct CombatEvents {
    // A noisy weapon struck or fired, at the ninja's position.
    static inline Event<Vector3> OnWeaponNoise;
    // A splash strike landed: the ninja's position and the splash distance.
    static inline Event<Vector3, float> OnSplashAttack;
    // An exploding bullet or barrel went off: position and radius.
    static inline Event<Vector3, float> OnExplosion;
    // A breakable object broke: position, and whether guards may ignore the sound.
    static inline Event<Vector3, bool> OnDestructibleDestroyed;
};

}  // namespace vantora::game
