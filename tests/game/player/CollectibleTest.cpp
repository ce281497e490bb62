// Coins and keys: collection range, the flight into the ninja, drops from an opponent, coins after
// a loss, and the key's sight line.
#include <gtest/gtest.h>

#include "game/player/Coin.h"
#include "game/player/Key.h"
#include "game/player/KeyDisplay.h"
#include "tests/support/ArenaFixture.h"
#include "tests/support/LevelFixture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::game::testing;

namespace {

class Collectibles : public ArenaTest {
  protected:
    template <typename T>
    T& Pickup(Vector3 at) {
        GameObject& g = world.CreateGameObjectDeferred("pickup");
        g.GetTransform().SetPosition(at);
        auto& c = g.AddComponent<T>();
        world.ActivateDeferred(g);
        return c;
    }
};

TEST_F(Collectibles, TheNinjaCollectsWithinThreeMetresInclusive) {
    PlayerController& ninja = Ninja({0, 0, 0});
    struct Case {
        float distance;
        bool collected;
    };
    const Case cases[] = {{0.0f, true}, {2.0f, true}, {3.0f, true}, {3.01f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Coin& coin = Pickup<Coin>(ninja.Position() + Vector3{0, 0, c.distance});
        Frames(1);
        EXPECT_EQ(coin.collected, c.collected);
        Destroy(coin.GetGameObject());
    }
}

TEST_F(Collectibles, TheFlightFollowsTheNinjaShrinksAndEndsSwitchedOffAtUnitScale) {
    PlayerController& ninja = Ninja({0, 0, 0});
    Coin& coin = Pickup<Coin>({0, 0, 2.5f});
    Frames(1);
    ASSERT_TRUE(coin.collected);
    ninja.GetTransform().SetPosition({1, 0, 0});  // the ninja walks on meanwhile
    Frames(5);
    EXPECT_TRUE(coin.GetGameObject().ActiveSelf());
    EXPECT_LT(coin.GetTransform().LocalScale().x, 0.8f);
    Frames(6);  // about 0.2 s in all
    EXPECT_FALSE(coin.GetGameObject().ActiveSelf());
    EXPECT_FALSE(coin.collected);
    EXPECT_TRUE(coin.canBeCollected);
    EXPECT_EQ(coin.GetTransform().LocalScale(), Vector3{1.0f});
    EXPECT_NEAR(glm::length(coin.GetTransform().Position() - ninja.Position()), 0.0f, 0.3f);
}

TEST_F(Collectibles, AKeyBehindAWallWaitsAndAWallBehindTheNinjaDoesNotHideIt) {
    // Wall between z = 0.9 and 1.1 across x in [-1, 1]; another behind the ninja's second spot.
    Floor({{{0, 1.25f, 1}, {1, 1.25f, 0.1f}, 0}, {{3, 1.25f, 3}, {1, 1.25f, 0.1f}, 0}});
    PlayerController& ninja = Ninja({0, 0.95f, 2});
    game::Key& key = Pickup<game::Key>({0, 0, 0});
    Frames(3);
    EXPECT_FALSE(key.collected) << "2 m away behind a wall";
    // Beside the wall in clear line, 2.2 m away, with the second wall 0.8 m behind the ninja
    // (within the key's 3 m, on the line beyond the ninja).
    ninja.GetTransform().SetPosition({2.0f, 0.95f, 1.2f});
    Frames(1);
    EXPECT_TRUE(key.collected);
    Seconds(0.3f);
    EXPECT_TRUE(ninja.HasKey());
    // A second key keeps the ninja carrying one.
    game::Key& second = Pickup<game::Key>(ninja.Position() + Vector3{0.5f, -0.95f, 0});
    Seconds(0.3f);
    EXPECT_FALSE(second.GetGameObject().ActiveSelf());
    EXPECT_TRUE(ninja.HasKey());
}

TEST_F(Collectibles, TheKeyIconShowsAtUnitScaleAndHidesWhenTheUnlockEnds) {
    GameObject& icon = world.CreateGameObject("key icon");
    auto& display = icon.AddComponent<KeyDisplay>();
    display.unlockSeconds = 0.5f;
    icon.SetActive(false);
    icon.GetTransform().SetLocalScale(Vector3{0.3f});
    display.Activate();
    EXPECT_TRUE(icon.ActiveSelf());
    EXPECT_EQ(icon.GetTransform().LocalScale(), Vector3{1.0f});
    display.Deactivate();
    Seconds(0.4f);
    EXPECT_TRUE(icon.ActiveSelf()) << "the unlock animation still plays";
    Seconds(0.2f);
    EXPECT_FALSE(icon.ActiveSelf());
    // Shown again before a pending hide: the earlier unlock does not hide the new key.
    display.Activate();
    display.Deactivate();
    Seconds(0.3f);
    display.Activate();
    Seconds(0.5f);
    EXPECT_TRUE(icon.ActiveSelf());
}

// Coins in a real level: the controller counts them, twice their value, and not after a loss.
class CoinsInALevel : public LevelTest {
  protected:
    static LevelSetup At(int subLevel) {
        LevelSetup s;
        s.subLevel = subLevel;
        return s;
    }
    Coin& Dropped(Vector3 at) {
        GameObject& g = world->CreateGameObjectDeferred("coin");
        g.GetTransform().SetPosition(at);
        auto& c = g.AddComponent<Coin>();
        world->ActivateDeferred(g);
        return c;
    }
};

TEST_F(CoinsInALevel, AnOpponentsThreeCoinsHopNearbyThenFlyInAndCountFourEach) {
    Build(At(1));
    Tap();
    ASSERT_TRUE(level->levelStarted);
    const int before = Record().Cache().temporaryCurrency;
    const Vector3 guardAt{12, 0, 0};  // far beyond collection range
    std::vector<Coin*> coins;
    for (int i = 0; i < 3; ++i) coins.push_back(&Dropped(guardAt));
    Frames(1);
    for (Coin* c : coins) c->Jump(true);
    Frames(1);
    for (Coin* c : coins) EXPECT_FALSE(c->canBeCollected);
    Frames(17);  // landed after 0.3 s, flying since
    for (Coin* c : coins) EXPECT_TRUE(c->collected) << "a dropped coin flies in whatever the distance";
    Seconds(0.4f);
    for (Coin* c : coins) EXPECT_FALSE(c->GetGameObject().ActiveSelf());
    EXPECT_EQ(Record().Cache().temporaryCurrency - before, 12);
}

TEST_F(CoinsInALevel, HopsLandWithinTwoMetresOnEachAxis) {
    Build(At(1));
    Tap();
    for (int i = 0; i < 20; ++i) {
        Coin& c = Dropped({12, 0, 5});
        Frames(1);
        c.Jump(false);
        Seconds(0.4f);
        const Vector3 p = c.GetTransform().Position();
        EXPECT_LE(std::abs(p.x - 12), 2.0f);
        EXPECT_LE(std::abs(p.z - 5), 2.0f);
        EXPECT_NEAR(p.y, 0.0f, 1e-5f);
        EXPECT_TRUE(c.canBeCollected);
        EXPECT_FALSE(c.collected) << "without autoCollect a landed coin waits for the ninja";
        Destroy(c.GetGameObject());
    }
}

TEST_F(CoinsInALevel, CoinsStillInTheAirWhenTheLevelIsLostCountNothing) {
    Build(At(1));
    Tap();
    level->hud.AddCurrency(5);
    ASSERT_EQ(Record().Cache().temporaryCurrency, 10);
    std::vector<Coin*> coins;
    for (int i = 0; i < 3; ++i) coins.push_back(&Dropped({8, 0, 0}));
    Frames(1);
    for (Coin* c : coins) c->Jump(true);
    coins.push_back(&Dropped(player->Position() + Vector3{1, 0, 0}));  // one already flying
    Frames(2);
    ASSERT_TRUE(coins.back()->collected);
    player->Damage(1000, {0, 0, 0}, 0, false);
    ASSERT_TRUE(level->LevelEnded());
    EXPECT_EQ(Record().Cache().temporaryCurrency, 0);
    Seconds(1.0f);
    for (Coin* c : coins) EXPECT_FALSE(c->GetGameObject().ActiveSelf());
    EXPECT_EQ(Record().Cache().temporaryCurrency, 0);
}

}  // namespace
