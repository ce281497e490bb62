#pragma once
// Builds the ninja and its camera rig in code, as a level's start position needs them: the ninja
// with its rigid body, capsule, audio source and controller (footsteps and impact sound from the
// content catalogue when there is one), and the camera with its rig looking down at it.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace vantora::game {

class PlayerController;
class CameraController;
class EffectManager;
class ObjectTemplate;

struct PlayerRigOptions {
    Vector3 position{0.0f};  // where the ninja stands (its feet)
    float yaw = 0;           // degrees
    bool stealthWhenStanding = true;
    std::string defaultSkin;  // skin definition address; empty: no model
    Vector3 cameraOffset{0, 14, -7};
    float cameraFieldOfView = 40;
};

class PlayerRig {
  public:
    // The ninja, awake and registered as the player (its first frame follows).
    static PlayerController& SpawnPlayer(World& world, const PlayerRigOptions& options);
    // A camera looking down along -cameraOffset, driven by a rig; the ninja follows it on its first frame.
    static CameraController& SpawnCameraRig(World& world, const PlayerRigOptions& options);
    // The level's pools ("BulletPool", "CustomBulletPool", "CoinPool") and its effect manager, under
    // one parent. A null template leaves that pool without one (its requests are logged).
    static EffectManager& SpawnPoolsAndEffects(World& world, std::shared_ptr<const ObjectTemplate> bullet,
                                               std::shared_ptr<const ObjectTemplate> coin);
};

}  // namespace vantora::game
