#pragma once
// Where guards and the ninja meet the bullets, pick-ups, barrels and breakables without naming
// their types: FightBridge.cpp fills these in at start-up.
// Every hook may be empty; callers then fall back to the interfaces in ShotSettings.h and
// ICollectibleDrop.h, or do without.
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "game/player/ShotSettings.h"

namespace vantora::game {

struct FightHooks {
    // Arms the bullet component on `bullet`; false when it has none.
    static inline bool (*launchShot)(GameObject& bullet, const ShotSettings& shot) = nullptr;
    // Makes a dropped coin or key hop (and fly to the ninja with autoCollect); false when it cannot.
    static inline bool (*jumpDrop)(GameObject& drop, bool autoCollect) = nullptr;
    // Adds to `into` subscriptions to explosions and breakages raised by bullets, barrels and
    // breakables, delivered to the two handlers.
    static inline void (*subscribeExternal)(std::vector<EventSubscription>& into,
                                            std::function<void(Vector3, float)> onExplosion,
                                            std::function<void(Vector3, bool)> onBreak) = nullptr;
    // Gives the ninja's object what bullets ask of it (deflection), once its combat component exists.
    static inline void (*attachToNinja)(GameObject& ninja) = nullptr;
    // Gives a guard's object what dissolving bullets ask of it.
    static inline void (*attachToGuard)(GameObject& guard) = nullptr;
};

}  // namespace vantora::game
