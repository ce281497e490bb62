/*
 * Checks the pickup counter and the balance display in a bare World, without the game's runtime or
 * assets. The fixture builds the counter's small object tree by hand, wires its fields and leaves
 * it switched off, as it is between pickups. Tests then add coins and step the world in slices of
 * 0.01 s, reading state, text and scale at chosen moments of the animation. The balance test
 * builds its own panel and arrow in the same world and feeds them through that world's SaveState.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/App.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSystem.h"
#include "game/items/CoinCounter.h"
#include "game/items/CurrencyDisplay.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"
#include "tests/support/FreshGame.h"
#include "tests/support/TestSupport.h"

using namespace vantora;
using namespace vantora::game;

namespace {

class CoinDisplays : public ::testing::Test {
  protected:
    vantora::testing::TempDir dir;
    // Created before the world and released after it, so it outlives the TweenSystem and the
    // objects being animated.
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<World> world;
    GameObject* owner = nullptr;
    CoinCounter* counter = nullptr;
    Label* text = nullptr;
    GameObject* symbol = nullptr;

    void SetUp() override {
        vantora::testing::StartFreshGame(dir.Path());
        tweens = std::make_unique<TweenManager>();
        world = std::make_unique<World>();
        world->AddSystem<TweenSystem>();
        // Parent of the counter; switching it off is how a test makes the counter refuse coins.
        owner = &world->CreateGameObject("Ninja");
        GameObject& c = world->CreateGameObject("CoinCounter", &owner->GetTransform());
        text = &world->CreateGameObject("Text", &c.GetTransform()).AddComponent<Label>();
        symbol = &world->CreateGameObject("Symbol", &c.GetTransform());
        counter = &c.AddComponent<CoinCounter>();
        counter->text = text;
        counter->symbol = symbol;
        // Zero scale and an inactive object are also the state the counter returns to once it has
        // shrunk away.
        text->GetTransform().SetLocalScale(Vector3{0.0f});
        symbol->GetTransform().SetLocalScale(Vector3{0.0f});
        c.SetActive(false);
    }
    void TearDown() override {
        world.reset();
        tweens.reset();
        vantora::testing::EndGame();
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest step. A quotient such as 0.21 / 0.01 can fall just
        // under 21 in floating point, and plain truncation would then lose a step.
        for (int i = 0, n = static_cast<int>(s / 0.01f + 0.5f); i < n; ++i) world->Step(0.01f);
    }
    GameObject& Counter() { return counter->GetGameObject(); }
};

}  // namespace

TEST_F(CoinDisplays, OnePickupPopsInCountsHoldsAndShrinksAway) {
    // Has to exist before the coins are added, or the vibration message could be missed.
    vantora::testing::LogCapture log;
    counter->AddCoins(2);
    EXPECT_TRUE(Counter().ActiveSelf());
    Seconds(0.21f);  // two pop-ins of 0.1 s
    EXPECT_TRUE(log.Contains("Vibration requested")) << "the vibration setting is on by default";
    EXPECT_EQ(counter->currentState, CoinCounter::State::counting);
    EXPECT_FLOAT_EQ(symbol->GetTransform().LocalScale().x, 1.0f);
    // 0.82 s have now passed: 0.2 s of pop-ins and 0.6 s of counting end at about 0.8 s, so this
    // falls just inside the hold.
    Seconds(0.61f);  // counting 0 -> 2 takes 0.5 + 0.05 * 2 s
    EXPECT_EQ(counter->currentAmount, 2);
    EXPECT_EQ(text->GetText(), "+ 2");
    EXPECT_EQ(counter->currentState, CoinCounter::State::counting) << "still holding";
    Seconds(0.3f);
    EXPECT_EQ(counter->currentState, CoinCounter::State::shrinking);
    Seconds(0.12f);
    EXPECT_EQ(counter->currentState, CoinCounter::State::off);
    EXPECT_FALSE(Counter().ActiveSelf());
    EXPECT_EQ(counter->targetAmount, 0);
    EXPECT_FLOAT_EQ(text->GetTransform().LocalScale().x, 0.0f);
}

TEST_F(CoinDisplays, APickupWhileCountingExtendsTheCountWithoutPoppingIn) {
    counter->AddCoins(6);
    // Steps until 3 is shown instead of using a fixed time. Six coins need about 0.2 + 0.8 s, so
    // the limit of 200 steps, or 2 s, is reached only if counting stalls.
    for (int i = 0; i < 200 && counter->currentAmount < 3; ++i) world->Step(0.01f);
    ASSERT_EQ(counter->currentAmount, 3);
    ASSERT_EQ(counter->currentState, CoinCounter::State::counting);
    counter->AddCoins(4);
    // The new coins add to the running target: 6 + 4.
    EXPECT_EQ(counter->targetAmount, 10);
    Seconds(0.02f);
    EXPECT_GE(counter->currentAmount, 3) << "continues from the number shown";
    EXPECT_EQ(counter->currentState, CoinCounter::State::counting) << "no pop-in";
    // 0.70 s after the second pickup, short of the 0.85 s the seven remaining coins take; the next
    // 0.17 s bring it to 0.87 s, just past the end.
    Seconds(0.68f);
    EXPECT_LT(counter->currentAmount, 10) << "min(0.5 + 0.05 * 7, 2) = 0.85 s";
    Seconds(0.17f);
    EXPECT_EQ(counter->currentAmount, 10);
}

TEST_F(CoinDisplays, CountingTimeGrowsPerCoinUpToItsCap) {
    const struct {
        // The time depends on the difference: 3 to 10 is seven coins, 0.5 + 0.35 s. Forty coins
        // would take 2.5 s and are held to 2 s, while no coins still take the base 0.5 s.
        int start, target;
        float seconds;
    } cases[] = {{0, 2, 0.6f}, {3, 10, 0.85f}, {0, 40, 2.0f}, {0, 0, 0.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(counter->CountingTime(c.start, c.target), c.seconds, 1e-6f) << c.target;
}

TEST_F(CoinDisplays, NoCountWhileTheOwnerIsSwitchedOff) {
    owner->SetActive(false);
    counter->AddCoins(5);
    // The coins are not kept for later either: the target stays at 0.
    EXPECT_EQ(counter->targetAmount, 0);
    EXPECT_FALSE(Counter().ActiveSelf());
}

TEST_F(CoinDisplays, BalanceShowsConfirmedPlusPendingAndTheWarningRestarts) {
    GameObject& panel = world->CreateGameObject("CurrencyPanel");
    Label& amount = world->CreateGameObject("Amount", &panel.GetTransform()).AddComponent<Label>();
    GameObject& arrow = world->CreateGameObject("Arrow", &panel.GetTransform());
    arrow.GetTransform().SetLocalPosition({0, -70, 0});
    // Created deferred so that the fields are set before the display wakes. On activation it hides
    // the arrow and records the arrow's resting height, and both need the arrow to be wired
    // already.
    auto& display = world->CreateGameObjectDeferred("Display").AddComponent<CurrencyDisplay>();
    display.amountText = &amount;
    display.currencyPanel = &panel;
    display.arrow = &arrow;
    display.arrowDistance = 40;
    display.arrowDurationTotal = 0.6f;
    world->ActivateDeferred(display.GetGameObject());
    EXPECT_FALSE(arrow.ActiveSelf()) << "hidden until a warning";
    EXPECT_FLOAT_EQ(display.arrowLocalStartingY, -70.0f);

    SaveState::Of(*world).Current().currency = 120;
    SaveState::Of(*world).Cache().temporaryCurrency = 30;
    display.RefreshText();
    EXPECT_EQ(amount.GetText(), "150");
    SaveState::Of(*world).Cache().temporaryCurrency = 0;  // a loss drops the pending part
    display.RefreshText();
    EXPECT_EQ(amount.GetText(), "120");

    display.IndicateLackOfCurrency();
    Seconds(0.45f);  // grown, first bounce under way
    EXPECT_TRUE(arrow.ActiveSelf());
    EXPECT_GT(arrow.GetTransform().LocalPosition().y, -70.0f);
    // No step runs before the scale check, so the restart has to shrink the arrow within the call
    // itself.
    display.IndicateLackOfCurrency();  // a second refusal starts the arrow over
    EXPECT_LT(arrow.GetTransform().LocalScale().x, 0.5f);
    Seconds(1.3f);
    EXPECT_FALSE(arrow.ActiveSelf());
    // The first run was cut off in mid-bounce. An arrow that took its height at that moment as its
    // new base would come to rest above -70.
    EXPECT_NEAR(arrow.GetTransform().LocalPosition().y, -70.0f, 1e-4f);
    EXPECT_NEAR(panel.GetTransform().LocalScale().x, 1.0f, 1e-4f) << "the punch settles back";
}
