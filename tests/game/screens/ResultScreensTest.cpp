// The result screens on a headless level: what each one credits, when its controls appear, and
// where its buttons lead.
#include <gtest/gtest.h>

#include <functional>

#include "engine/localisation/Localisation.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdManager.h"
#include "game/ads/FallbackAdvertisement.h"
#include "game/screens/BonusFailScreen.h"
#include "game/screens/BonusWinScreen.h"
#include "game/screens/DoubleMoneyScreen.h"
#include "game/screens/FailScreen.h"
#include "game/screens/WinScreen.h"
#include "tests/support/LevelFixture.h"

namespace vantora::game::testing {
namespace {

// Indices count from zero. With the default three sub-levels, At(1) is a middle one whose win
// opens the coin screen, and At(2) is the last one, whose win ends the contract and opens the win
// screen.
LevelSetup At(int subLevel, int subLevels = 3) {
    LevelSetup s;
    s.subLevel = subLevel;
    s.subLevels = subLevels;
    return s;
}

// Each test drives a real level through Build, Tap and LevelWon or LevelLost, then calls the
// button handlers of the screen that opened. Results are read from three sides: the record on
// disk, the coins still pending in the cache, and the number of logged events.
class ResultScreens : public LevelTest {
  protected:
    // Wins a middle sub-level with `pending` coins and returns its coin screen.
    DoubleMoneyScreen& WinWith(int pending) {
        Build(At(1));
        Tap();
        // The pending coins must be in place before LevelWon, because the amount that can be
        // doubled is fixed at the win. Coins added later are paid once only.
        Record().Cache().temporaryCurrency = pending;
        level->LevelWon();
        EXPECT_TRUE(Shown(level->doubleMoneyScreen));
        return *level->doubleMoneyScreen->GetComponent<DoubleMoneyScreen>();
    }
    // Plays a bonus level to its timer and wins it with `pending` coins and `left` seconds.
    BonusWinScreen* WinBonus(int pending, float left) {
        LevelSetup s = At(1);
        s.bonus = true;
        Build(s);
        Tap();
        Seconds(3.2f);  // the countdown
        EXPECT_TRUE(level->levelStarted);
        Record().Cache().temporaryCurrency = pending;
        // The remaining time is written in directly instead of being played down, so a case can
        // use any value, even one just below zero.
        level->bonusTimer.levelTime = left;
        level->LevelWon();
        // A null result lets the caller stop with a fatal assertion, which cannot be used in a
        // helper that returns a value.
        if (!Shown(level->bonusWinScreen)) return nullptr;
        return level->bonusWinScreen->GetComponent<BonusWinScreen>();
    }
    // A fresh fixture for the next case of a table, without the last case's record on disk.
    void Restart() {
        // gtest has already run SetUp once when a test body starts, so the fixture is torn down
        // before it is set up again. Event counts and shown offers start over too, which is why
        // the tables can expect a count of 1 in every case. Fetch screens again after this call.
        TearDown();
        SetUp();
        SaveState::Delete();
    }
    // An empty handle gives -1, so a missing button fails both the check for hidden (0) and the
    // check for fully shown (1).
    static float Scale(const Handle<GameObject>& g) { return g ? g->GetTransform().LocalScale().x : -1; }
};

TEST_F(ResultScreens, CoinScreenCreditsOnceOrDoubledAndIgnoresEveryLaterPress) {
    const struct {
        const char* name;
        bool doubled;
        int credited;
    } cases[] = {{"declined", false, 120}, {"doubled", true, 240}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        DoubleMoneyScreen& screen = WinWith(120);
        EXPECT_EQ(DoubleMoneyScreen::TotalCoins(), 120);
        if (c.doubled) {
            screen.RequestMultiplier();
            // Asking for the multiplier only shows the offer under this placement name. The coins
            // move when offers.pay() runs, so the disk still holds 0 until then.
            ASSERT_EQ(offers.shown, std::vector<std::string>{"winscreen_request_coinMultiply"});
            EXPECT_EQ(OnDisk().currency, 0) << "nothing before the offer pays";
            offers.pay();
            offers.pay();  // a second payout of the same offer
        } else {
            screen.DeclineDoubling();
        }
        // A double tap, and the other button after the first.
        screen.DeclineDoubling();
        screen.RequestMultiplier();
        const SaveRecord disk = OnDisk();
        EXPECT_EQ(disk.currency, c.credited);
        // The level played was index 1, so the saved progress points at index 2, moved on once
        // despite the repeated presses.
        EXPECT_EQ(disk.currentSubLevel, 2);
        EXPECT_EQ(Record().Cache().temporaryCurrency, 0);
        EXPECT_EQ(Count("request_next_level"), 1);
        // The multiplier is requested again after the screen was already answered. A declined
        // screen therefore shows no offer at all, and a doubled one shows no second offer.
        EXPECT_EQ(offers.shown.size(), c.doubled ? 1u : 0u);
    }
}

TEST_F(ResultScreens, CoinsThatArriveWhileTheCoinScreenShowsAreKept) {
    // A coin still flying at the win lands after the screen opened: its 8 coins are paid on top,
    // once, whether the 120 are doubled or not.
    for (const bool doubled : {false, true}) {
        SCOPED_TRACE(doubled ? "doubled" : "declined");
        Restart();
        DoubleMoneyScreen& screen = WinWith(120);
        Record().Cache().temporaryCurrency += 8;
        if (doubled) {
            screen.RequestMultiplier();
            offers.pay();
        } else {
            screen.DeclineDoubling();
        }
        // Only the 120 known at the win are multiplied: doubled gives 120 * 2 + 8 = 248, not 256,
        // and declined gives 120 + 8 = 128.
        EXPECT_EQ(OnDisk().currency, (doubled ? 240 : 120) + 8);
        EXPECT_EQ(Record().Cache().temporaryCurrency, 0);
    }
}

TEST_F(ResultScreens, CoinScreenCountsUpAndShowsTheDeclineButtonLast) {
    // An amount above a thousand also checks the thousands separator in both counters.
    DoubleMoneyScreen& screen = WinWith(1500);
    EXPECT_EQ(Scale(screen.declineButton), 0.0f);
    Seconds(1.4f);  // both counters have run (0.15 + 0.5 + 0.15 + 0.5 s)
    EXPECT_EQ(screen.coinCounter->GetText(), "1,500");
    EXPECT_EQ(screen.multiplierCoinCounter->GetText(), "3,000");
    EXPECT_EQ(Scale(screen.doubleButton), 1.0f);
    // The counters end at about 1.3 s and the pause lasts until about 3.3 s. This step reaches 3.2
    // s, just before its end, and the next reaches 3.7 s, which leaves time for the button to grow
    // to full size.
    Seconds(1.8f);  // still inside the 2 s pause
    EXPECT_EQ(Scale(screen.declineButton), 0.0f);
    Seconds(0.5f);
    EXPECT_EQ(Scale(screen.declineButton), 1.0f);
}

TEST_F(ResultScreens, BonusScreenAddsFiveCoinsPerWholeSecondLeft) {
    // Fractions of a second earn nothing: 12.7 s counts as 12, so the bonus is 12 * 5 = 60 and the
    // total 40 + 60 = 100, or 200 doubled. Doubling covers the bonus as well as the collected
    // coins. A timer slightly below zero must give 0, since rounding -0.3 down to -1 would take 5
    // coins away.
    const struct {
        float left;
        bool doubled;
        int bonus, credited;
    } cases[] = {{12.7f, false, 60, 100}, {12.7f, true, 60, 200}, {0.0f, false, 0, 40}, {-0.3f, true, 0, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.left << (c.doubled ? " doubled" : " declined"));
        Restart();
        BonusWinScreen* screen = WinBonus(40, c.left);
        ASSERT_NE(screen, nullptr) << "the bonus level's own screen";
        EXPECT_FALSE(Shown(level->doubleMoneyScreen));
        EXPECT_EQ(screen->timeBonus, c.bonus);
        EXPECT_EQ(BonusWinScreen::totalCoins, 40 + c.bonus);
        // The bonus and total are fixed as soon as the screen opens, but the labels count up to
        // them, so the texts are read only after the counters have had time to finish.
        Seconds(2.5f);
        EXPECT_EQ(screen->timeBonusCounter->GetText(), std::to_string(c.bonus));
        EXPECT_EQ(screen->totalCoinCounter->GetText(), std::to_string(40 + c.bonus));
        if (c.doubled) {
            screen->RequestMultiplier();
            offers.pay();
        } else {
            screen->DeclineDoubling();
        }
        // One more press after either choice must neither credit again nor ask for the next level
        // a second time.
        screen->DeclineDoubling();
        EXPECT_EQ(OnDisk().currency, c.credited);
        EXPECT_EQ(Count("request_next_level"), 1);
    }
}

TEST_F(ResultScreens, ALevelThatPaidNothingOffersNoDoublingAndGoesOnAtOnce) {
    // A level won without a coin (the tutorial's first levels): no offer to double 0.
    for (const bool bonus : {false, true}) {
        SCOPED_TRACE(bonus ? "bonus win" : "coin screen");
        Restart();
        GameObject* doubling = nullptr;
        GameObject* decline = nullptr;
        // The two screens are reached through different types, so the buttons and the way onward
        // are collected here and the checks below can be shared.
        std::function<void()> goOn;
        if (bonus) {
            BonusWinScreen* screen = WinBonus(0, 0.4f);  // under a whole second left: no time bonus
            ASSERT_NE(screen, nullptr);
            doubling = screen->doubleButton.Get();
            decline = screen->declineButton.Get();
            goOn = [screen] { screen->DeclineDoubling(); };
        } else {
            DoubleMoneyScreen& screen = WinWith(0);
            doubling = screen.doubleButton.Get();
            decline = screen.declineButton.Get();
            goOn = [&screen] { screen.DeclineDoubling(); };
        }
        ASSERT_NE(doubling, nullptr);
        ASSERT_NE(decline, nullptr);
        EXPECT_FALSE(doubling->ActiveInHierarchy());
        EXPECT_EQ(decline->GetComponentInChildren<Label>(true)->GetText(),
                  Localisation::Get("result.continue"));
        Seconds(bonus ? 2.3f : 1.0f);  // the counters, then the button without the 2 s pause
        // With coins to double, the coin screen's decline button is still at scale 0 after 3.2 s.
        // Full size after 1.0 s here shows that the pause is left out when there is nothing to
        // offer.
        EXPECT_EQ(decline->GetTransform().LocalScale().x, 1.0f);
        goOn();
        EXPECT_EQ(Count("request_next_level"), 1);
        EXPECT_TRUE(offers.shown.empty());
    }
    // With coins the offer is there and the decline button says no to it.
    Restart();
    DoubleMoneyScreen& screen = WinWith(5);
    EXPECT_TRUE(screen.doubleButton->ActiveInHierarchy());
    EXPECT_EQ(screen.declineButton->GetComponentInChildren<Label>(true)->GetText(),
              Localisation::Get("result.noThanks"));
}

TEST_F(ResultScreens, AnOfferThatClosesUnpaidLeavesTheChoiceOpen) {
    DoubleMoneyScreen& screen = WinWith(50);
    // This test adds an ad manager with its fallback, because it needs an offer that plays and
    // then closes without a reward.
    GameObject& adsObject = world->CreateGameObject("AdManager");
    auto& fallback = adsObject.AddComponent<FallbackAdvertisement>();
    auto& ads = adsObject.AddComponent<AdManager>();
    ads.fallback = &fallback;
    Frames(10);  // the service starts and loads an offer
    ASSERT_TRUE(ads.IsRewardedReady());
    // This applies to the next offer shown, so it must come before the request.
    services->ads.SkipNextReward();
    screen.RequestMultiplier();
    // The flag locks the choice while the offer is running. Closing unpaid must release it, or the
    // decline below would be ignored and the 50 coins never credited.
    EXPECT_TRUE(screen.wasClicked);
    Frames(10);  // the offer plays and is closed early
    EXPECT_FALSE(screen.wasClicked) << "the player may choose again";
    EXPECT_EQ(OnDisk().currency, 0);
    screen.DeclineDoubling();
    EXPECT_EQ(OnDisk().currency, 50);
    EXPECT_EQ(Count("request_next_level"), 1);
}

TEST_F(ResultScreens, ContractEndCreditsCoinsRewardAndSixHundredAndShowsTheWorldStepOnlyAtItsEnd) {
    // Contract indices count from zero and the world has two, so only index 1 is the last contract
    // and reaches the end of the world.
    const struct {
        int contract;
        bool endOfWorld;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contract);
        Restart();
        LevelSetup s = At(2);
        s.contract = c.contract;
        s.contracts = 2;
        s.reward = 200;
        Build(s);
        Tap();
        Record().Cache().temporaryCurrency = 75;
        level->LevelWon();
        ASSERT_TRUE(Shown(level->winScreen));
        auto* screen = level->winScreen->GetComponent<WinScreen>();
        ASSERT_NE(screen, nullptr);
        // The contract end credits at the win itself, before any button is pressed, unlike the
        // coin screen, which waits for a choice. Here 75 + 200 + 600 = 875.
        EXPECT_EQ(OnDisk().currency, 75 + 200 + 600);
        EXPECT_EQ(Record().Cache().temporaryCurrency, 0);
        EXPECT_EQ(screen->reachedEndOfWorld, c.endOfWorld);
        // The progress row has one entry for each of the world's two contracts, whichever of them
        // was just finished.
        EXPECT_EQ(screen->contractEntries.size(), 2u);
        EXPECT_FALSE(Shown(screen->playButton));

        Seconds(3.5f);
        EXPECT_TRUE(screen->PlayButtonShown());
        EXPECT_TRUE(Shown(screen->playButton));
        EXPECT_EQ(Shown(screen->worldUnlockedText), c.endOfWorld);
        EXPECT_EQ(Count("winscreen_contract_progress"), 1);
        EXPECT_EQ(Count("winscreen_show_playbutton"), 1);

        // The second press must not open another prompt or request another level. The request is
        // counted only after some frames, because the review prompt comes in between.
        screen->RequestNextLevel();
        screen->RequestNextLevel();
        Frames(5);  // the review prompt prepared on a contract's last level comes first
        EXPECT_EQ(Count("review_prompt_open"), 1);
        EXPECT_EQ(Count("request_next_level"), 1);
        EXPECT_EQ(OnDisk().currency, 875) << "leaving credits nothing more";
    }
}

TEST_F(ResultScreens, UnlockOfferComesFirstCanBeDeclinedAfterItsDelayAndIsAnsweredOnce) {
    // The switches are static and would carry over into later tests. Resetting them in a
    // destructor also covers an early return from a failed ASSERT. They are set before the level
    // is won, so the win screen finds them when it opens.
    struct Toggle {
        Toggle() {
            WinScreen::unlockScreenFeatureToggle = true;
            WinScreen::hasLockedItems = [](World&) { return true; };
        }
        ~Toggle() {
            WinScreen::unlockScreenFeatureToggle = false;
            WinScreen::hasLockedItems = {};
        }
    } toggle;
    Build(At(2));
    Tap();
    level->LevelWon();
    auto* screen = level->winScreen->GetComponent<WinScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->unlockOfferShown);
    EXPECT_TRUE(Shown(screen->itemUnlockPanel));
    EXPECT_FALSE(Shown(screen->progressPanel));
    EXPECT_EQ(Count("winscreen_show_item_unlock"), 1);
    // The two waits enclose the 2 s delay: hidden at 1.9 s, shown at 2.1 s.
    Seconds(1.9f);
    EXPECT_FALSE(Shown(screen->declineItemUnlockText));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(screen->declineItemUnlockText));
    // This event is logged when the decline text appears, although nobody has declined yet. The
    // player's own decline is counted below under a different name.
    EXPECT_EQ(Count("winscreen_item_unlock_declined"), 1);

    screen->Decline();
    screen->Decline();
    screen->ItemAcquired(false);  // a box answering after the decline
    EXPECT_EQ(Count("itemUnlock_offer_declined"), 1);
    EXPECT_FALSE(Shown(screen->declineItemUnlockText));
    // The panels change over with a delay after the answer. From then on the screen runs the usual
    // contract progress, with the same 3.5 s wait until the play button.
    Seconds(1.4f);
    EXPECT_TRUE(Shown(screen->progressPanel));
    EXPECT_FALSE(Shown(screen->itemUnlockPanel));
    Seconds(3.5f);
    EXPECT_TRUE(screen->PlayButtonShown());
    EXPECT_EQ(Count("winscreen_contract_progress"), 1);
}

TEST_F(ResultScreens, WinScreenCoinOfferPaysThreeHundredWithoutALevel) {
    world = std::make_unique<World>();  // a game with no level
    Record().Cache().temporaryCurrency = 10;
    // The call is static and gets its world as an argument, so it has to work with no level and no
    // open screen. The 10 pending coins are paid along with the 300, which gives 310.
    WinScreen::ReceiveCredits(*world, true);
    EXPECT_EQ(OnDisk().currency, 310);
    EXPECT_EQ(Record().Cache().temporaryCurrency, 0);
}

TEST_F(ResultScreens, FailScreenReviveIsFreeOncePerRunOrWithAnExtraLifeElseAnOffer) {
    // A revive is free if the run's free one is unused or an extra life is owned. With the free
    // one used, the third case rests on the booster alone.
    const struct {
        bool usedFree, booster, free;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.usedFree << c.booster);
        Restart();
        Build(At(1));
        SaveRecord& r = Record().Current();
        r.usedFreeRevive = c.usedFree;
        r.ownsReviveBooster = c.booster;
        Tap();
        level->LevelLost();
        ASSERT_TRUE(Shown(level->failScreen));
        Frames(1);  // the screen's first frame
        auto* screen = level->failScreen->GetComponent<FailScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Shown(screen->reviveFreeText), c.free);
        EXPECT_EQ(Shown(screen->reviveText), !c.free);
        EXPECT_EQ(Shown(screen->adIcon), !c.free);
        const Vector2 at = screen->restartReviveText->GetComponent<RectTransform>()->anchoredPosition;
        // The comparison works both ways: the caption must sit at the origin when the revive is
        // free and must be off it when the offer mark is shown.
        EXPECT_EQ(at.x == 0 && at.y == 0, c.free) << "the caption is centred without the offer mark";

        screen->RequestRevive();
        screen->RequestRevive();  // a double tap
        if (c.free) {
            EXPECT_TRUE(offers.shown.empty());
            EXPECT_TRUE(OnDisk().usedFreeRevive);
            // The extra life is used up by the revive. This matters in the third case, where it
            // was owned before.
            EXPECT_FALSE(OnDisk().ownsReviveBooster);
            EXPECT_EQ(Count("revive_tapped"), 1) << "the free revive is taken once";
        } else {
            EXPECT_EQ(offers.shown.back(), "winscreen_request_revive");
            EXPECT_EQ(Count("revive_tapped"), 2) << "an unpaid offer may be asked for again";
        }
    }
}

TEST_F(ResultScreens, FailScreenShowsRestartAndSkipAfterItsDelay) {
    Build(At(1));
    Tap();
    level->LevelLost();
    auto* screen = level->failScreen->GetComponent<FailScreen>();
    ASSERT_NE(screen, nullptr);
    // The waits enclose a 2 s delay, with 0.1 s to spare on either side.
    Seconds(1.9f);
    EXPECT_FALSE(Shown(screen->declineText));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(screen->declineText));
}

TEST_F(ResultScreens, FailScreenRestartAndSkipLeaveOnceEach) {
    {
        Build(At(1));
        Tap();
        // The free revive is marked as used beforehand, so the check below can see the restart
        // clear it.
        Record().Current().usedFreeRevive = true;
        level->LevelLost();
        auto* screen = level->failScreen->GetComponent<FailScreen>();
        screen->RequestContractRestart();
        // Pressing skip after the restart must do nothing. Otherwise the saved sub-level would not
        // stay at 0 and a next level would be requested.
        screen->RequestSkip();
        const SaveRecord disk = OnDisk();
        EXPECT_EQ(disk.currentSubLevel, 0);
        EXPECT_FALSE(disk.usedFreeRevive) << "a restart ends the run";
        EXPECT_EQ(Count("restart_tapped"), 1);
        EXPECT_EQ(Count("request_next_level"), 0);
    }
    Restart();
    {
        Build(At(1));
        Tap();
        // Coins collected during the level are added here, so that skipping has something to lose.
        level->hud.AddCurrency(15);
        level->LevelLost();
        auto* screen = level->failScreen->GetComponent<FailScreen>();
        screen->RequestSkip();
        screen->RequestSkip();
        const SaveRecord disk = OnDisk();
        EXPECT_EQ(disk.currentSubLevel, 2) << "the lost level counts as passed";
        EXPECT_EQ(disk.currency, 0) << "the lost level's coins stay lost";
        EXPECT_EQ(Count("request_next_level"), 1);
    }
}

// Both loss screens answer the shared choices alike: a free revive is taken once and closes the
// other choices, an unpaid one may be asked for again and the skip still leaves, once.
TEST_F(ResultScreens, BothLossScreensTakeAFreeReviveOnceAndLeaveOnce) {
    for (const bool bonus : {false, true})
        for (const bool usedFree : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << (bonus ? "bonus" : "normal") << (usedFree ? ", paid" : ", free"));
            Restart();
            LevelSetup s = At(1);
            s.bonus = bonus;
            Build(s);
            Tap();
            // In the paid cases the offer is never answered, so the screen stays open for another
            // revive request and for the skip.
            Record().Current().usedFreeRevive = usedFree;
            level->LevelLost();
            ASSERT_TRUE(Shown(level->failScreen));
            // The common base type lets the normal and the bonus screen go through exactly the
            // same calls.
            auto* screen = level->failScreen->GetComponent<LossScreen>();
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->GetComponent<BonusFailScreen>() != nullptr, bonus);
            screen->RequestRevive();
            screen->RequestRevive();
            EXPECT_EQ(Count("revive_tapped"), usedFree ? 2 : 1);
            screen->RequestSkip();
            screen->RequestSkip();
            // A free revive has already answered the screen, so the skips after it count 0. After
            // an unpaid request the first skip leaves and the second is ignored, which makes 1.
            EXPECT_EQ(Count("request_next_level"), usedFree ? 1 : 0);
        }
}

TEST_F(ResultScreens, BonusFailScreenShowsTheTimeLimitOrTheDeath) {
    // A whole limit is written without decimals and a fractional one with two, so 30 gives "30"
    // and 12.5 gives "12.50".
    EXPECT_EQ(BonusFailScreen::TimeLine(30), "00/30");
    EXPECT_EQ(BonusFailScreen::TimeLine(12.5f), "00/12.50");
    for (const bool died : {false, true}) {
        SCOPED_TRACE(died ? "died" : "time up");
        Restart();
        LevelSetup s = At(1);
        s.bonus = true;
        Build(s);
        Tap();
        Seconds(3.2f);
        // The health is the only difference between the two cases. LevelLost is called the same
        // way for a death and for a timeout.
        if (died) player->SetHealthPoints(0);
        level->LevelLost();
        ASSERT_TRUE(Shown(level->failScreen));
        auto* screen = level->failScreen->GetComponent<BonusFailScreen>();
        ASSERT_NE(screen, nullptr) << "a bonus level's loss has its own screen";
        EXPECT_EQ(Shown(screen->timeObject), !died);
        // The time line is filled in even after a death, when the object that holds it is hidden.
        EXPECT_EQ(screen->timeText->GetText(), "00/30");
        // The death text must be present after a death and absent after a timeout, so one
        // comparison covers both cases.
        EXPECT_EQ(screen->deathStringEvent->GetText() == screen->deathString.Resolve(), died);
        screen->RequestRevive();
        EXPECT_TRUE(OnDisk().usedFreeRevive);
    }
}

}  // namespace
}  // namespace vantora::game::testing
