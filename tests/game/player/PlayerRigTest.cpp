/*
 * Spawns a complete player set-up into an empty world from the shipped assets and checks that the
 * parts find each other. The asset system is added first so that templates and clips can load;
 * pools and effects, camera rig and player follow, and one frame runs before the checks. The
 * effect manager and camera found through their static accessors must be the very objects the
 * spawn helpers returned.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/CameraController.h"
#include "game/combat/DedicatedMultiPooler.h"
#include "game/combat/EffectManager.h"
#include "game/player/Input.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerRig.h"

using namespace vantora;
using namespace vantora::game;

TEST(PlayerRig, NinjaAndCameraFromTheShippedSounds) {
    Input::ResetAll();
    World world;
    world.AddSystem<AssetSystem>(world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
    PlayerRigOptions options;
    options.position = {3, 0, -4};
    options.yaw = 90;
    auto bullet = ObjectTemplate::FromAddress("templates/demo/waypoint", "test");
    EffectManager& effects = PlayerRig::SpawnPoolsAndEffects(world, bullet, bullet);
    CameraController& rig = PlayerRig::SpawnCameraRig(world, options);
    PlayerController& player = PlayerRig::SpawnPlayer(world, options);
    // One frame is enough for the player to start and hand itself to the camera as its target.
    world.Step(0.02f);

    GameObject& ninja = player.GetGameObject();
    EXPECT_EQ(ninja.Layer(), Layers::NameToLayer("Player"));
    ASSERT_NE(ninja.GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(ninja.GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_EQ(player.footstepSounds.size(), 3u) << "the shipped footstep clips load";
    EXPECT_NE(player.bulletImpactSound, nullptr);
    EXPECT_TRUE(player.stealthWhenStanding);
    EXPECT_NEAR(ninja.GetTransform().Yaw(), 90.0f, 1e-3f);

    EXPECT_EQ(EffectManager::Of(world), &effects);
    for (const char* key : {"BulletPool", "CustomBulletPool", "CoinPool"})
        EXPECT_NE(DedicatedObjectPooler::GetPoolerByString(key), nullptr) << key;
    EXPECT_NE(dynamic_cast<DedicatedMultiPooler*>(player.CustomBulletPool()), nullptr);
    EXPECT_EQ(player.BulletPool()->PooledObjects().size(), 3u);
    EXPECT_EQ(CameraController::Of(world), &rig);
    EXPECT_EQ(rig.FollowingObject(), &ninja) << "the ninja's first frame hands it to the camera";
    const Vector3 want = ninja.GetTransform().Position() + options.cameraOffset;
    const Vector3 got = rig.GetTransform().Position();
    EXPECT_NEAR(glm::length(got - want), 0.0f, 0.05f)
        << "on the ninja plus its offset (the body settles a little)";
    // For a unit vector, y below -0.8 means a view pitched more than about 53 degrees under the
    // horizon.
    EXPECT_LT(rig.GetTransform().Forward().y, -0.8f) << "looks down at the ninja";
    EXPECT_FLOAT_EQ(rig.GetGameObject().GetComponent<Camera>()->fieldOfView, options.cameraFieldOfView);
    // Input state and the template cache are static, so both are cleared to keep them from leaking
    // into the next test.
    Input::ResetAll();
    ObjectTemplate::ClearCache();
}
