/*
 * Assembles the ninja, its camera and the level's pools in code. Each builder creates its object
 * deferred, adds and configures the components, and activates it last, so the components wake with
 * their settings already in place. The builders keep no state between calls and hand back the
 * component a caller will work with.
 */
#include "game/player/PlayerRig.h"

#include <type_traits>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "game/combat/CameraController.h"
#include "game/combat/DedicatedMultiPooler.h"
#include "game/combat/EffectManager.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

namespace {
constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHeight = 1.8f;
}  // namespace

PlayerController& PlayerRig::SpawnPlayer(World& world, const PlayerRigOptions& options) {
    GameObject& ninja = world.CreateGameObjectDeferred("Ninja");
    ninja.SetLayer(Layers::NameToLayer("Player"));
    // The body's origin sits at the capsule's centre, half its height above the feet.
    ninja.GetTransform().SetPositionAndRotation(options.position + Vector3{0, kCapsuleHeight * 0.5f, 0},
                                                QuaternionFromYaw(options.yaw));
    auto& body = ninja.AddComponent<Rigidbody>();
    // Freezing X and Z keeps the capsule from tipping over, while Y stays free so the ninja can
    // turn.
    body.constraints = kFreezeRotationX | kFreezeRotationZ;
    ninja.AddComponent<CapsuleCollider>().SetRadiusAndHeight(kCapsuleRadius, kCapsuleHeight);
    ninja.AddComponent<AudioSource>();
    auto& player = ninja.AddComponent<PlayerController>();
    player.stealthWhenStanding = options.stealthWhenStanding;
    player.defaultSkin.address = options.defaultSkin;
    player.footstepSoundAddresses = {{"sounds/footstep_1"}, {"sounds/footstep_2"}, {"sounds/footstep_3"}};
    player.bulletImpactSoundAddress = {"sounds/impact_flesh"};
    world.ActivateDeferred(ninja);
    return player;
}

CameraController& PlayerRig::SpawnCameraRig(World& world, const PlayerRigOptions& options) {
    GameObject& cam = world.CreateGameObjectDeferred("Main Camera");
    // With the default offset {0, 14, -7} the camera sits 14 up and 7 back and looks along {0,
    // -14, 7}, at the feet position rather than the raised capsule centre.
    cam.GetTransform().SetPositionAndRotation(options.position + options.cameraOffset,
                                              LookRotation(-options.cameraOffset, Vectors::Up));
    cam.AddComponent<Camera>().fieldOfView = options.cameraFieldOfView;
    auto& rig = cam.AddComponent<CameraController>();
    rig.offset = options.cameraOffset;
    world.ActivateDeferred(cam);
    return rig;
}

EffectManager& PlayerRig::SpawnPoolsAndEffects(World& world, std::shared_ptr<const ObjectTemplate> bullet,
                                               std::shared_ptr<const ObjectTemplate> coin) {
    GameObject& root = world.CreateGameObjectDeferred("Pools");
    // The tag is an empty value that only carries the pool type, from which the lambda takes P;
    // the key becomes both the object's name and the pool's key.
    auto addPool = [&](auto tag, const char* key, std::shared_ptr<const ObjectTemplate> t) {
        using P = typename decltype(tag)::type;
        GameObject& g = world.CreateGameObjectDeferred(key, &root.GetTransform());
        auto& pool = g.AddComponent<P>();
        pool.key = key;
        pool.objectReference = std::move(t);
    };
    // Two pools share the bullet template, so it is copied here; coin has a single user and is
    // moved.
    addPool(std::type_identity<DedicatedObjectPooler>{}, "BulletPool", bullet);
    addPool(std::type_identity<DedicatedMultiPooler>{}, "CustomBulletPool", bullet);
    addPool(std::type_identity<DedicatedObjectPooler>{}, "CoinPool", std::move(coin));
    auto& effects =
        world.CreateGameObjectDeferred("Effect Manager", &root.GetTransform()).AddComponent<EffectManager>();
    // The pools and the effect manager hang below the root, so it is activated only after every
    // key and template is set.
    world.ActivateDeferred(root);
    return effects;
}

}  // namespace vantora::game
