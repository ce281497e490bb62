#include <gtest/gtest.h>

#include "engine/assets/AssetSystem.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/player/DedicatedMultiPooler.h"
#include "game/player/EffectManager.h"
#include "game/player/PlayerController.h"

using namespace vantora;
using namespace vantora::game;

namespace {
std::filesystem::path Fixtures() {
    return std::filesystem::path(VANTORA_SOURCE_DIR) / "tests/game/player/fixtures";
}
}  // namespace

TEST(PlayerTemplates, AuthoredPoolsHandOutCatalogueCopiesThatReturnThemselves) {
    ObjectTemplate::ClearCache();
    World world;
    AssetSystem& assets = world.AddSystem<AssetSystem>(world, Fixtures());
    ASSERT_NE(assets.Database().Instantiate("templates/pools", nullptr, world), nullptr);
    ASSERT_TRUE(assets.Database().Problems().Empty()) << assets.Database().Problems().ToString();

    DedicatedObjectPooler* pool = DedicatedObjectPooler::GetPoolerByString("BulletPool");
    ASSERT_NE(pool, nullptr);
    GameObject* bullet = pool->GetObject(true, true);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Name(), "Bullet");
    EXPECT_EQ(bullet->Layer(), Layers::NameToLayer("Bullet"));
    for (int i = 0; i < 30; ++i) world.Step(0.02f);  // its TurnOffAfterTime hands it back
    EXPECT_FALSE(bullet->ActiveSelf());
    EXPECT_EQ(pool->GetObject(true, true), bullet);

    auto* multi =
        dynamic_cast<DedicatedMultiPooler*>(DedicatedObjectPooler::GetPoolerByString("CustomBulletPool"));
    ASSERT_NE(multi, nullptr);
    auto same = ObjectTemplate::FromAddress("templates/bullet", "test");
    EXPECT_EQ(same, pool->objectReference) << "one address, one template";
    EXPECT_NE(multi->GetObject(same, true, true), nullptr);
    EXPECT_NE(EffectManager::Instance(), nullptr);
    EXPECT_EQ(ObjectTemplate::FromAddress("templates/missing", "test"), nullptr);
    ObjectTemplate::ClearCache();
}

TEST(PlayerTemplates, AuthoredNinjaFields) {
    World world;
    AssetSystem& assets = world.AddSystem<AssetSystem>(world, Fixtures());
    GameObject* ninja = assets.Database().Instantiate("templates/ninja", nullptr, world);
    ASSERT_NE(ninja, nullptr);
    ASSERT_TRUE(assets.Database().Problems().Empty()) << assets.Database().Problems().ToString();
    auto* p = ninja->GetComponent<PlayerController>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->stealthWhenStanding);
    EXPECT_FLOAT_EQ(p->movementSpeed, 5);
    EXPECT_FLOAT_EQ(p->padDeadZone, 0.2f);
    ASSERT_NE(p->healthbarCanvas.Get(), nullptr);
    EXPECT_EQ(p->healthbarCanvas->Name(), "Healthbar");
    EXPECT_EQ(PlayerController::Instance(), p);
}
