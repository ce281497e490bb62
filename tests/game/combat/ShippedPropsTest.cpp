// The shipped bullet, coin, barrel and crate templates working together: a bullet fired from the
// pool template sets off a barrel, the chain reaches the second barrel once, the crate breaks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/AssetSystem.h"
#include "game/combat/Destructible.h"
#include "game/combat/EffectManager.h"
#include "game/combat/ExplosiveBarrel.h"
#include "game/player/Coin.h"
#include "tests/support/ArenaFixture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::game::testing;

namespace {

class ShippedProps : public ArenaTest {
  protected:
    AssetSystem* assets = nullptr;
    void SetUp() override {
        ArenaTest::SetUp();
        ObjectTemplate::ClearCache();
        ExplosiveBarrel::OnExplosion.Clear();
        Destructible::OnDestructibleDestroyed.Clear();
        assets = &world.AddSystem<AssetSystem>(world, std::filesystem::path(VANTORA_SOURCE_DIR) / "assets");
    }
    void TearDown() override {
        ObjectTemplate::ClearCache();
        ArenaTest::TearDown();
    }
    // A copy under a holder at `at`, as the level places its objects (static props do not move).
    GameObject& Place(const char* address, Vector3 at) {
        GameObject& holder = world.CreateGameObject(std::string(address) + " holder");
        holder.GetTransform().SetPosition(at);
        GameObject* g = assets->Database().Instantiate(address, &holder.GetTransform(), world);
        EXPECT_NE(g, nullptr) << address;
        EXPECT_TRUE(assets->Database().Problems().Empty()) << assets->Database().Problems().ToString();
        return *g;
    }
};

TEST_F(ShippedProps, ABulletSetsOffABarrelWhoseChainBreaksTheCrateAndReachesTheNextBarrelOnce) {
    Floor();
    world.CreateGameObject("effects").AddComponent<EffectManager>();
    auto* first = Place("templates/props/barrel", {0, 0, 6}).GetComponent<ExplosiveBarrel>();
    auto* second = Place("templates/props/barrel", {3, 0, 6}).GetComponent<ExplosiveBarrel>();
    auto* crate = Place("templates/props/crate", {-2, 0, 6}).GetComponent<Destructible>();
    ASSERT_TRUE(first && second && crate);
    int blasts = 0;
    ExplosiveBarrel::OnExplosion.Subscribe([&](Vector3, float) { ++blasts; });

    auto bulletTemplate = ObjectTemplate::FromAddress("templates/fx/bullet", "test");
    ASSERT_NE(bulletTemplate, nullptr);
    GameObject* shot = bulletTemplate->Instantiate(world, nullptr);
    ASSERT_NE(shot, nullptr);
    shot->SetActive(true);
    shot->GetTransform().SetPosition({0, 0.5f, 0});
    Bullet* bullet = shot->GetComponent<Bullet>();
    ASSERT_NE(bullet, nullptr);
    bullet->Set({0, 0, 1}, 20, 10, false, 1, false, 0, false, false, 0, false, 1);
    Seconds(0.5f);
    EXPECT_FALSE(bullet->isSet) << "the bullet ends at the barrel";
    EXPECT_TRUE(first->Exploded());
    EXPECT_TRUE(crate->broke);
    EXPECT_FALSE(second->Exploded());
    Seconds(1.0f);
    EXPECT_TRUE(second->Exploded());
    Seconds(1.0f);
    EXPECT_EQ(blasts, 2);
    Seconds(2.0f);
    EXPECT_FALSE(crate->GetGameObject().ActiveSelf()) << "cleared after its pieces sank";
}

// The blast throws a barrel in its reach away before the chain sets it off, and its drag brings
// it to rest soon after rather than at once.
TEST_F(ShippedProps, ABlastPushesTheNextBarrelAwayBeforeItGoesOff) {
    Floor();
    world.CreateGameObject("effects").AddComponent<EffectManager>();
    auto* first = Place("templates/props/barrel", {0, 0, 6}).GetComponent<ExplosiveBarrel>();
    auto* second = Place("templates/props/barrel", {3, 0, 6}).GetComponent<ExplosiveBarrel>();
    ASSERT_TRUE(first && second);
    Seconds(0.5f);  // the barrels settle on the floor
    const Vector3 before = second->GetTransform().Position();
    first->Explode();
    Seconds(0.4f);
    ASSERT_FALSE(second->Exploded()) << "the chain went off before the push could show";
    const Vector3 moved = second->GetTransform().Position() - before;
    EXPECT_GT(moved.x, 0.2f) << "the blast did not move the barrel away";
    EXPECT_LT(moved.x, 1.5f);
    EXPECT_LT(std::abs(moved.z), 0.05f);
}

TEST_F(ShippedProps, TheCoinTemplateIsWorthTwoAndFliesToTheNinja) {
    Floor();
    Ninja({0, 0.95f, 0});
    GameObject& coin = Place("templates/fx/coin", {1, 0, 1});
    coin.SetActive(true);
    ASSERT_NE(coin.GetComponent<Coin>(), nullptr);
    EXPECT_EQ(coin.GetComponent<Coin>()->value, 2);
    Seconds(0.4f);
    EXPECT_FALSE(coin.ActiveSelf());
}

}  // namespace
