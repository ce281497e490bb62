#pragma once
// How one pooled bullet is to fly, and how guards and the ninja hand it over.
// The bullet component implements IShotReceiver; every field is written on each shot, so a pooled
// bullet never keeps an earlier shot's settings.
#include "engine/assets/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace vantora::game {

struct ShotSettings {
    Vector3 direction{0, 0, 1};  // unit, horizontal
    float speed = 0;
    int damage = 0;
    bool enemyShot = false;  // fired by a guard: hurts the ninja, may be deflected
    float force = 0;
    bool explosive = false;
    float explosionRadius = 0;
    bool ricochetFromWalls = false;
    bool ricochetFromEnemies = false;
    float ricochetRadius = 0;
    bool pierce = false;
    int ricochetCount = 1;
    bool disintegrate = false;  // the victim dissolves with this effect after this delay
    AssetRef disintegrateEffect;
    float disintegrateDelay = 0;
};

// Implemented by the bullet component on a pooled bullet object.
class IShotReceiver {
  public:
    virtual ~IShotReceiver() = default;
    // Starts a flight with these settings, replacing all earlier ones.
    virtual void SetShot(const ShotSettings& settings) = 0;
};

// Places `bullet` at `origin` facing the shot's direction and hands it the settings; false (logged
// once per object name) when the object carries no IShotReceiver.
bool LaunchShot(GameObject& bullet, Vector3 origin, const ShotSettings& settings);

}  // namespace vantora::game
