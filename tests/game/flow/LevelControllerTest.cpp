/*
 * Plays levels from start to end through the shared fixture and compares screens, sent events and
 * the save record. A test describes a LevelSetup, calls Build, lets frames pass and usually taps
 * to begin play; then it wins, loses or presses a result button. Record() gives the record in
 * memory and OnDisk() the saved one, and the difference between them shows when something is
 * saved. The table tests rebuild the fixture for a row where it must not inherit state from the
 * row before.
 */
#include "engine/services/LocalServices.h"
#include "game/core/GameContext.h"
#include "game/flow/CountdownCanvas.h"
#include "game/flow/TutorialCompleteCanvas.h"
#include "game/screens/DoubleMoneyScreen.h"
#include "game/screens/WinScreen.h"
#include "tests/support/LevelFixture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::game::testing;

namespace {
// World 0 has a single contract here, so winning its last sub-level leads straight to world 1.
LevelSetup Tutorial(int subLevel, int subLevels = 3) {
    LevelSetup s;
    s.world = 0;
    s.contracts = 1;
    s.subLevel = subLevel;
    s.subLevels = subLevels;
    return s;
}
// Keeps the default world and contract. Sub-levels count from 0, so with three of them At(2) is
// the last.
LevelSetup At(int subLevel, int subLevels = 3) {
    LevelSetup s;
    s.subLevel = subLevel;
    s.subLevels = subLevels;
    return s;
}
}  // namespace

// Which screens the start shows, what the run's weapon does, and how play begins.
TEST_F(LevelTest, StartPathsShowTheirScreensAndBeginPlayTheirWay) {
    // The tutorial is the one row that expects both weapon calls: the weapon is reset and the
    // default is equipped as well. The first sub-level only resets, and later ones only restore.
    struct Case {
        const char* name;
        LevelSetup setup;
        bool contractScreen, startScreen, startButtons, controlHint;
        bool resetsWeapon, restoresWeapon;
        bool startsByItself;  // the tutorial, 0.3 s after the first frame
    };
    LevelSetup bonus = At(1);
    bonus.bonusByContract = true;
    LevelSetup alone = At(0);
    alone.gameManager = false;
    const Case cases[] = {
        {"tutorial", Tutorial(0), false, false, false, true, false, true, true},
        {"first sub-level", At(0), true, true, true, false, true, false, false},
        {"middle sub-level", At(1), false, true, false, false, false, true, false},
        {"last sub-level", At(2), true, true, false, false, false, true, false},
        {"bonus", bonus, false, true, false, false, false, true, false},
        {"no game manager", alone, true, true, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, so each row tears that down before
        // building its own. The last row is left for the framework's own TearDown.
        TearDown();
        SetUp();
        Build(c.setup);
        Frames(2);
        EXPECT_EQ(contractScreen->ActiveSelf(), c.contractScreen);
        EXPECT_EQ(Shown(level->startScreen), c.startScreen);
        EXPECT_EQ(startButtons->ActiveSelf(), c.startButtons);
        EXPECT_EQ(Shown(level->controlHint), c.controlHint);
        EXPECT_EQ(items.Called("ResetWeapon"), c.resetsWeapon);
        EXPECT_EQ(items.Called("EquipDefault"), c.restoresWeapon);
        EXPECT_EQ(Input::GetInputHandler().blockBottom, 0.0f);
        EXPECT_TRUE(level->StartSequenceDone());
        if (c.startsByItself) {
            // The two waits close in on the 0.3 s start from both sides: 0.2 s is still short of
            // it, and 0.34 s is past it.
            Seconds(0.2f);
            EXPECT_FALSE(level->levelStarted) << "too early";
            Seconds(0.14f);
            EXPECT_TRUE(level->levelStarted);
            continue;
        }
        Seconds(1);
        EXPECT_FALSE(level->levelStarted) << "waits for a tap";
        // Finger 0 counts as over a widget until the list is cleared, so the same Tap is first
        // ignored and then accepted.
        touches.overGui = {0};
        Tap();
        EXPECT_FALSE(level->levelStarted) << "a tap on a widget does not start";
        touches.overGui.clear();
        Tap();
        // The flag is read after the tap, before the countdown has let play begin.
        EXPECT_EQ(level->isBonusScene, c.setup.bonusByContract);
        if (c.setup.bonusByContract) {
            EXPECT_FALSE(level->levelStarted) << "the countdown runs first";
            // By 3.1 s the count of 3, 2, 1 is over.
            Seconds(3.1f);
        }
        EXPECT_TRUE(level->levelStarted);
        EXPECT_TRUE(Shown(level->inGameScreen));
    }
}

TEST_F(LevelTest, SavedWeaponIsRestoredOrReplacedByTheSkinDefault) {
    // The calls must match exactly and in order. An unknown weapon is tried first and then
    // replaced, which makes two calls; the other rows make one.
    const struct {
        const char* weapon;
        std::vector<std::string> calls;
    } cases[] = {
        {"", {"EquipDefault"}},
        {"weapons/katana", {"EquipDefault"}},  // the skin's own weapon
        {"weapons/bow", {"Equip weapons/bow"}},
        {"weapons/gone", {"Equip weapons/gone", "EquipDefault"}},  // unknown to the catalogue
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        TearDown();
        SetUp();
        LevelSetup s = At(1);
        s.weapon = c.weapon;
        Build(s);
        Frames(2);
        std::vector<std::string> equips;
        // rfind with position 0 tests for a prefix. It keeps both "EquipDefault" and "Equip
        // <weapon>" and drops other calls such as "ResetWeapon".
        for (const auto& call : items.calls)
            if (call.rfind("Equip", 0) == 0) equips.push_back(call);
        EXPECT_EQ(equips, c.calls);
    }
}

TEST_F(LevelTest, WinOnAMiddleSubLevelCarriesHealthAndWaitsForTheResultScreen) {
    Build(At(1));
    Tap();
    // Values that differ from a fresh start's 100 and 0 show that the win copies them from the
    // player into the record.
    player->SetHealthPoints(70);
    player->SetArmor(30);
    // Each coin counts twice, so 20 picked up become the 40 pending below.
    level->hud.AddCurrency(20);
    level->LevelWon();

    const SaveRecord& r = Record().Current();
    EXPECT_EQ(r.playerHealth, 70);
    EXPECT_EQ(r.playerArmor, 30);
    EXPECT_EQ(r.cache.temporaryCurrency, 40) << "pending until the result screen";
    EXPECT_EQ(r.currentSubLevel, 1) << "the position moves when the player continues";
    EXPECT_TRUE(items.Called("SetWeaponFromPlayer"));
    EXPECT_TRUE(Shown(level->doubleMoneyScreen));
    EXPECT_FALSE(Input::GetInputHandler().isActive);

    // Declining the doubling confirms the coins once and advances.
    auto* screen = level->doubleMoneyScreen->GetComponent<DoubleMoneyScreen>();
    ASSERT_NE(screen, nullptr);
    // No frame runs before the disk is read, so this one call must confirm the 40 coins, move from
    // sub-level 1 to 2 and save.
    screen->DeclineDoubling();
    const SaveRecord disk = OnDisk();
    EXPECT_EQ(disk.currentSubLevel, 2);
    EXPECT_EQ(disk.currency, 40);
    EXPECT_EQ(disk.playerHealth, 70);
    EXPECT_EQ(disk.playerArmor, 30);
    EXPECT_EQ(Count("request_next_level"), 1);
}

TEST_F(LevelTest, WinOnTheLastSubLevelEndsTheRunAndSavesTheNextPosition) {
    LevelSetup s = At(2);
    s.health = 60;
    Build(s);
    // Set beforehand so that finding it false on disk proves the end of the run clears it. The
    // health of 60 serves the same purpose against the 100 expected later.
    Record().Current().usedFreeRevive = true;
    Tap();
    level->hud.AddCurrency(10);
    // Saves by itself, before any button is pressed. The 10 coins count as 20, and with 250 and
    // 600 the disk holds 870.
    level->LevelWon();

    const SaveRecord disk = OnDisk();
    EXPECT_EQ(disk.currentContract, 1);
    EXPECT_EQ(disk.currentSubLevel, 0);
    EXPECT_EQ(disk.currency, 20 + 250 + 600) << "pending coins, the contract's reward and the win screen's";
    EXPECT_EQ(disk.playerHealth, 100);
    EXPECT_FALSE(disk.usedFreeRevive);
    EXPECT_TRUE(Shown(level->winScreen));
    // Leaving the win screen loads the position already advanced.
    auto* screen = level->winScreen->GetComponent<WinScreen>();
    ASSERT_NE(screen, nullptr);
    // The win has already moved to contract 1, sub-level 0. Advancing again here would skip a
    // sub-level and save 1 in place of 0.
    screen->RequestNextLevel();
    EXPECT_EQ(OnDisk().currentContract, 1);
    EXPECT_EQ(OnDisk().currentSubLevel, 0);
}

TEST_F(LevelTest, TutorialCompleteContinueConfirmsAndSavesItsReward) {
    Build(Tutorial(2));
    // The tutorial begins by itself after 0.3 s, so no tap is needed.
    Seconds(0.4f);
    ASSERT_TRUE(level->levelStarted);
    level->LevelWon();
    ASSERT_TRUE(Shown(level->winScreen)) << "the tutorial-complete screen";
    auto* screen = level->winScreen->GetComponent<TutorialCompleteCanvas>();
    ASSERT_NE(screen, nullptr);
    // The label shows the plain reward of 300, while Continue pays twice that: 250 + 600 = 850 in
    // all.
    EXPECT_EQ(screen->amountText->GetText(), "300");

    screen->Continue();
    // The disk is read only after this second press, so a reward paid twice would show up in the
    // sum.
    screen->Continue();  // a second press changes nothing
    const SaveRecord disk = OnDisk();
    EXPECT_EQ(disk.currentWorld, 1);
    EXPECT_EQ(disk.currentSubLevel, 0);
    EXPECT_EQ(disk.currency, 250 + 600) << "the contract reward and twice the tutorial reward";
    EXPECT_EQ(Record().Cache().temporaryCurrency, 0);
}

TEST_F(LevelTest, LossDiscardsPendingCoinsAndRetryRestartsWithFullHealth) {
    LevelSetup s = At(1);
    // Below full, so that the 100 after the retry is a visible change.
    s.health = 40;
    Build(s);
    Tap();
    level->hud.AddCurrency(15);
    // The event reports x and z cut toward zero and joined without a separator: 12.7 gives 12 and
    // -3.2 gives -3, hence "12-3". Rounding down would give "12-4".
    player->GetTransform().SetPosition({12.7f, 0, -3.2f});
    level->LevelLost();

    EXPECT_EQ(Record().Cache().temporaryCurrency, 0);
    EXPECT_TRUE(Shown(level->failScreen));
    EXPECT_TRUE(player->GameOver());
    ASSERT_EQ(Count("level_lost"), 1);
    for (const auto& e : services->analytics.Sent())
        if (e.name == "level_lost") {
            // Without this flag the test would pass unnoticed if the event lacked the parameter.
            bool found = false;
            for (const auto& p : e.parameters)
                if (p.name == "player_position") {
                    EXPECT_EQ(std::get<std::string>(p.value), "12-3");
                    found = true;
                }
            EXPECT_TRUE(found);
        }

    // The first revive is free, so it takes effect and is saved within the call. The sub-level
    // stays 1, since a retry repeats the same one.
    level->results.RequestRevive();
    const SaveRecord disk = OnDisk();
    EXPECT_EQ(disk.playerHealth, 100);
    EXPECT_EQ(disk.playerArmor, 0);
    EXPECT_TRUE(disk.usedFreeRevive);
    EXPECT_EQ(disk.currentSubLevel, 1);
}

TEST_F(LevelTest, TheLevelEndsOnceWhicheverEndComesFirst) {
    // The second end must leave no trace, so the checks below depend on firstWins alone.
    const struct {
        const char* name;
        bool firstWins, secondWins;
    } cases[] = {{"won then lost", true, false},
                 {"lost twice", false, false},
                 {"won twice", true, true},
                 {"lost then won", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build(At(1));
        Tap();
        level->hud.AddCurrency(5);
        auto end = [this](bool win) { win ? level->LevelWon() : level->LevelLost(); };
        end(c.firstWins);
        end(c.secondWins);
        EXPECT_TRUE(level->LevelEnded());
        EXPECT_EQ(Count("level_lost"), c.firstWins ? 0 : 1);
        EXPECT_EQ(Shown(level->failScreen), !c.firstWins);
        EXPECT_EQ(Shown(level->doubleMoneyScreen), c.firstWins);
        // A win keeps the 5 x 2 = 10 coins pending until its screen is answered; a loss drops
        // them.
        EXPECT_EQ(Record().Cache().temporaryCurrency, c.firstWins ? 10 : 0);
        int progress = 0;
        // Adds 1 for each event with "stage" in its name. A second reported end would make it 3.
        for (const auto& e : services->progress.Sent()) progress += e.name.find("stage") != std::string::npos;
        EXPECT_EQ(progress, 2) << "one start and one end reported";
    }
}

TEST_F(LevelTest, WithoutAGameManagerWinAndLossDoNothing) {
    LevelSetup s = At(0);
    s.gameManager = false;
    Build(s);
    Tap();
    level->hud.AddCurrency(5);
    // A loss that took effect would clear the pending coins and show the fail screen, so the 5 x 2
    // = 10 coins left at the end rule that out.
    level->LevelLost();
    level->LevelWon();
    EXPECT_FALSE(level->LevelEnded());
    EXPECT_FALSE(Shown(level->failScreen));
    EXPECT_EQ(Record().Cache().temporaryCurrency, 10);
}

TEST_F(LevelTest, FirstReviveIsFreeTheSecondAsksForAnOfferUnlessAnExtraLifeIsHeld) {
    Build(At(1));
    // A reference to the live record: the flags written in the loop are the ones RequestRevive
    // reads and changes.
    SaveRecord& r = Record().Current();
    const struct {
        bool usedFree, booster;
        bool free;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        r.usedFreeRevive = c.usedFree;
        r.ownsReviveBooster = c.booster;
        // The rows share one level, so the recorded offers and the loading flag are put back
        // before each request.
        offers.shown.clear();
        gm->inLoadingScreen = false;
        level->results.RequestRevive();
        EXPECT_EQ(offers.shown.empty(), c.free);
        EXPECT_TRUE(r.usedFreeRevive);
        // A revive paid for with the extra life uses it up. This matters in the last row, the only
        // one that starts with the booster.
        EXPECT_FALSE(r.ownsReviveBooster && c.free);
        if (!c.free) {
            EXPECT_EQ(offers.shown, std::vector<std::string>{"winscreen_request_revive"});
        }
    }
}

TEST_F(LevelTest, ContractRestartGoesBackToTheFirstSubLevelAndEndsTheRun) {
    Build(At(2));
    // Set first, so that the false read from disk shows the restart really ended the run.
    Record().Current().usedFreeRevive = true;
    level->results.RestartContract();
    const SaveRecord disk = OnDisk();
    EXPECT_EQ(disk.currentSubLevel, 0);
    EXPECT_FALSE(disk.usedFreeRevive);
    EXPECT_EQ(Count("restart_tapped"), 1);
}

TEST_F(LevelTest, ReviewPromptOnTheLastSubLevelKeepsTheCallersSaveChoice) {
    Build(At(2));
    Frames(3);  // the review request is answered on a later frame
    ASSERT_TRUE(level->results.fetchedReviewInfo);
    EXPECT_EQ(services->review.Requests(), 1);

    // The true asks for the position to advance. That choice has to survive until the prompt
    // closes, when it moves the last sub-level on to contract 1, sub-level 0.
    level->results.RequestNextLevel(true);
    EXPECT_EQ(Count("review_prompt_open"), 1);
    EXPECT_EQ(OnDisk().currentSubLevel, 2) << "nothing moves while the prompt shows";
    Frames(3);
    EXPECT_EQ(services->review.Launches(), 1);
    // The fetched info serves for one launch and is gone afterwards.
    EXPECT_FALSE(level->results.fetchedReviewInfo);
    EXPECT_EQ(Count("request_next_level"), 1);
    EXPECT_EQ(OnDisk().currentContract, 1) << "the position advanced as the caller asked";
    EXPECT_EQ(OnDisk().currentSubLevel, 0);
}

TEST_F(LevelTest, ReviewErrorsAreLoggedAndPlayGoesOn) {
    // Has to come before Build, because the level fetches the review info on its own in its first
    // frames.
    services->review.SetFailure(ServiceStatus::InternalError);
    Build(At(2));
    Frames(3);
    EXPECT_FALSE(level->results.fetchedReviewInfo);
    EXPECT_TRUE(log.Contains("IAR Fetch: "));
    // With no info fetched there is no prompt to wait for, so the request goes out within this
    // call.
    level->results.RequestNextLevel(false);
    EXPECT_EQ(Count("review_prompt_open"), 0);
    EXPECT_EQ(Count("request_next_level"), 1);
}

TEST_F(LevelTest, StaticPadSettingReachesTheLevelsPad) {
    for (const bool isStatic : {false, true}) {
        SCOPED_TRACE(isStatic);
        TearDown();
        SetUp();
        // Stored before Build, since the preferences are already loaded by the time Build returns.
        PlayerPrefsStore::Shared().SetInt("StaticPad", isStatic ? 1 : 0);
        Build(At(1));
        ASSERT_TRUE(PlayerPreferences::isLoaded);
        Tap();
        // Taken after the tap and just before the new touch, so the comparison shows only what
        // finger 0 does at (800, 600).
        const Vector2 rest = Input::GetInputHandler().Pad(0)->virtualPad.localPosition;
        touches.Down(0, {800, 600});
        Frames(1);
        const Vector2 at = Input::GetInputHandler().Pad(0)->virtualPad.localPosition;
        EXPECT_EQ(Input::staticVirtualPads, isStatic);
        EXPECT_EQ(at == rest, isStatic) << "a fixed pad stays put; a floating one goes to the thumb";
    }
}

TEST_F(LevelTest, ItemOfferConfirmsItsGainsAndMovesOnWithoutPlay) {
    LevelSetup s = At(1);
    s.offer = true;
    Build(s);
    // Written straight into the cache, so it is not doubled as a picked-up coin would be: 30
    // pending become 30 on disk.
    Record().Cache().temporaryCurrency = 30;
    Frames(2);
    Tap();
    EXPECT_FALSE(level->levelStarted);
    EXPECT_EQ(OnDisk().currentSubLevel, 2);
    EXPECT_EQ(OnDisk().currency, 30);
}

// The bonus level: 30.00 shown, 3-2-1-GO!, no steering before GO!, lost with 00.00 when time is up.
TEST_F(LevelTest, BonusCountdownThenTimerRunsOutAndLoses) {
    LevelSetup s = At(1);
    s.bonus = true;
    s.health = 50;
    Build(s);
    Frames(2);
    EXPECT_EQ(Record().Current().playerHealth, 100) << "a bonus level heals the ninja";
    Tap();
    EXPECT_EQ(level->bonusTimer.countdownText->GetText(), "30.00");
    Label* number = level->bonusTimer.countdownCanvas->numberDisplay.Get();
    std::vector<std::string> shown;
    // The text is noted before each frame and only when it changes. The loop stops once play
    // begins, so "GO!" is not in the list, and the limit of 200 frames ends it if play never
    // starts.
    for (int i = 0; i < 200 && !level->levelStarted; ++i) {
        if (shown.empty() || shown.back() != number->GetText()) shown.push_back(number->GetText());
        Frames(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"})) << "play waits for the whole count";
    Frames(3);
    EXPECT_EQ(number->GetText(), "GO!");
    EXPECT_TRUE(level->bonusTimer.Running());

    Seconds(10);
    // The 0.06 allows for the frames already run since play began, and the tolerance for the
    // length of a frame.
    EXPECT_NEAR(std::stof(level->bonusTimer.countdownText->GetText()), 20.0f - 0.06f, 0.05f);
    // Just under 20 s remain, so 20.2 s takes the timer past its end.
    Seconds(20.2f);
    EXPECT_EQ(level->bonusTimer.countdownText->GetText(), "00.00");
    EXPECT_TRUE(level->LevelEnded());
    EXPECT_TRUE(Shown(level->failScreen));
    EXPECT_TRUE(player->GameOver()) << "the time-out puts the ninja out of play";
    EXPECT_FALSE(level->bonusTimer.Running());
}

TEST_F(LevelTest, BonusWinStopsTheTimerAlsoOnTheContractsLastSubLevel) {
    // Sub-level 1 is in the middle and 2 is the last, and the two are won in different ways; both
    // must stop the timer.
    for (const int subLevel : {1, 2}) {
        SCOPED_TRACE(subLevel);
        TearDown();
        SetUp();
        LevelSetup s = At(subLevel);
        s.bonus = true;
        Build(s);
        Tap();
        // Long enough for the three-second count and a short stretch of the timer.
        Seconds(3.6f);
        ASSERT_TRUE(level->bonusTimer.Running());
        level->LevelWon();
        EXPECT_FALSE(level->bonusTimer.Running());
        const std::string frozen = level->bonusTimer.countdownText->GetText();
        // As long as the whole timer, so one still running would reach zero and lose the level.
        Seconds(30);
        EXPECT_EQ(level->bonusTimer.countdownText->GetText(), frozen);
        EXPECT_FALSE(Shown(level->failScreen));
    }
}

// The level stands in its own world's context while it lives: the newest of two is the one used
// and the older one's end leaves it there; another world's context never sees either.
TEST_F(LevelTest, TheLevelStandsInItsWorldsContextUntilItGoes) {
    Build(At(1));
    // Held by reference, so each later check sees the context's current pointers.
    GameContext& context = GameContext::Of(*world);
    EXPECT_EQ(context.gameManager, gm);
    EXPECT_EQ(context.level, level);
    EXPECT_EQ(context.hud, &level->hud);
    EXPECT_EQ(context.results, &level->results);

    {
        World other;
        const GameContext& fresh = GameContext::Of(other);
        EXPECT_EQ(fresh.gameManager, nullptr);
        EXPECT_EQ(fresh.level, nullptr);
        EXPECT_EQ(fresh.hud, nullptr);
    }

    LevelController* first = level;
    // The newer level takes over the context as soon as it is added, without a frame in between.
    LevelController& second = world->CreateGameObject("Second").AddComponent<LevelController>();
    EXPECT_TRUE(log.Contains("A second LevelController was created"));
    EXPECT_EQ(context.level, &second);
    // The older level may clear only entries that still point to itself; otherwise its end would
    // wipe out the newer level's pointers.
    world->Destroy(first->GetGameObject());
    Frames(1);
    EXPECT_EQ(context.level, &second) << "the older one's end leaves the newer one";
    EXPECT_EQ(context.hud, &second.hud);
    EXPECT_EQ(context.results, &second.results);
    // The fixture's level pointer still refers to the first controller, which has been destroyed,
    // so the test uses only second and the context from here on.
    world->Destroy(second.GetGameObject());
    Frames(1);
    EXPECT_EQ(context.level, nullptr);
    EXPECT_EQ(context.hud, nullptr);
    EXPECT_EQ(context.results, nullptr);
    EXPECT_EQ(context.gameManager, gm) << "the game manager stays across levels";
}
