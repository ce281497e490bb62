// A shipped pistol guard against a standing ninja with the real bullets: it shoots until the
// ninja dies, and the level is lost exactly once.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/AssetSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/DedicatedObjectPooler.h"
#include "game/combat/ObjectTemplate.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHost.h"
#include "game/opponents/Enemy.h"
#include "game/player/Input.h"
#include "game/player/PlayerController.h"

namespace vantora::game {
namespace {

// Fights a whole duel in a hand-built world: floor, navigation mesh, bullet and coin pools, a
// ninja driven by the real PlayerController and a guard made from its template. The world is
// stepped until the player reports game over, then a little longer, while this level host counts
// the losses reported to it. The world sits in an inner block so that it is gone before the
// template cache is cleared and the static input state is reset.
struct CountingLevel : ILevelHost {
    int lost = 0;
    bool LevelStarted() const override { return true; }
    void LevelWon() override {}
    void LevelLost() override { ++lost; }
    void TurnOffControlHint() override {}
};

TEST(Shootout, AGuardThatSeesTheNinjaShootsItUntilItDiesAndTheLevelIsLostOnce) {
    CountingLevel level;
    Input::ResetAll();
    // Nothing is ever fed to this pad, so the ninja gets no command to move or fight back.
    Input::GetInputHandler().InitializeVirtualPad({Input::VirtualPad{}});
    {
        World world;
        GameContext::Of(world).levelHost = &level;
        world.AddSystem<AssetSystem>(world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
        // One box, with its top at y = 0, serves both the collider and the navigation mesh, so
        // guards walk where bodies stand.
        const std::vector<WallBox> floor{{{0, -0.5f, 0}, {20, 0.5f, 20}, 0}};
        GameObject& walls = world.CreateGameObject("walls");
        walls.SetLayer(Layers::NameToLayer("Obstacle"));
        walls.SetStatic(true);
        walls.AddComponent<StaticWallsCollider>().SetBoxes(floor);
        ASSERT_TRUE(NavigationSystem::Get(world).BuildNavMesh(floor, NavMeshBuildSettings{}));
        for (auto [key, address] :
             {std::pair{"BulletPool", "templates/fx/bullet"}, std::pair{"CoinPool", "templates/fx/coin"}}) {
            // The key and the template must be set before the pooler is activated, hence the
            // deferred creation.
            GameObject& g = world.CreateGameObjectDeferred(key);
            auto& pool = g.AddComponent<DedicatedObjectPooler>();
            pool.key = key;
            pool.objectReference = ObjectTemplate::FromAddress(address, "test");
            world.ActivateDeferred(g);
        }
        GameObject& ninja = world.CreateGameObjectDeferred("ninja");
        ninja.SetLayer(Layers::NameToLayer("Player"));
        // Half the capsule's height of 1.8 is 0.9, so a capsule centred on the object starts 0.05
        // above the floor instead of in it.
        ninja.GetTransform().SetPosition({0, 0.95f, 5});
        // With X and Z frozen the capsule cannot tip over when hit, yet it can still turn about Y.
        ninja.AddComponent<Rigidbody>().constraints = kFreezeRotationX | kFreezeRotationZ;
        ninja.AddComponent<CapsuleCollider>().SetRadiusAndHeight(0.3f, 1.8f);
        PlayerController& player = ninja.AddComponent<PlayerController>();
        world.ActivateDeferred(ninja);

        GameObject* guard =
            ObjectTemplate::FromAddress("templates/guards/pistol-guard", "test")->Instantiate(world, nullptr);
        ASSERT_NE(guard, nullptr);
        Enemy* e = guard->GetComponent<Enemy>();
        // At most 3000 steps of 0.02 s, which is 60 s of game time, so a guard that never kills
        // fails the test instead of hanging it.
        for (int i = 0; i < 60 * 50 && !player.GameOver(); ++i) world.Step(0.02f);
        EXPECT_TRUE(player.GameOver());
        EXPECT_LE(player.HealthPoints(), 0);
        EXPECT_FALSE(e->IsRagdoll());
        // Two more seconds of play give a late bullet or a repeated death the chance to report a
        // second loss.
        for (int i = 0; i < 100; ++i) world.Step(0.02f);
        EXPECT_EQ(level.lost, 1);
    }
    ObjectTemplate::ClearCache();
    Input::ResetAll();
}

}  // namespace
}  // namespace vantora::game
