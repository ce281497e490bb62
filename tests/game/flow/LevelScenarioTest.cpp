// The tutorial world played headless on the shipped content, each level with the controller the
// level loader gives it from its template: each level starts by itself, is won, and its stand-in
// result screen leads on; the bonus level counts down and runs out of time; the tutorial-complete
// screen pays and saves its reward.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/vantora/Runtime.h"
#include "engine/app/App.h"
#include "engine/app/PlayerPrefsStore.h"
#include "engine/app/SaveWriter.h"
#include "engine/localisation/Localisation.h"
#include "engine/ui/Selectable.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/flow/TutorialCompleteCanvas.h"
#include "game/persistence/CloudSaveManager.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"
#include "game/services/AdEventLogger.h"
#include "game/services/AnalyticsGate.h"
#include "tests/support/FreshGame.h"
#include "tests/support/TestSupport.h"

using namespace vantora;
using namespace vantora::game;

namespace {

// Each test gets a fresh game in its own temporary folder and plays real frames through a Runtime
// local to the test body. That Runtime is gone before TearDown runs, so the flush there comes
// after the game's last frame.
class TutorialScenario : public ::testing::Test {
  protected:
    vantora::testing::TempDir dir;
    void SetUp() override {
        vantora::testing::StartFreshGame(dir.Path());
        App::SetHeadless(true);
        // With the terms already accepted, the start does not wait for a press of Accept, which no
        // test here gives. SignSocial 0 keeps the cloud record out, so only the local save decides
        // where the game opens.
        PlayerPrefsStore::Shared().SetInt("AcceptedTOS", 1);
        PlayerPrefsStore::Shared().SetInt("SignSocial", 0);
    }
    void TearDown() override {
        SaveWriter::Shared().Flush();  // the last save lands before the folder goes
        vantora::testing::EndGame();
    }
};

// Runs frames until `done` holds; false after `limit` frames.
template <typename F>
bool RunUntil(app::Runtime& runtime, F done, int limit = 1200) {
    // The condition is checked before each frame, so one that already holds costs no frame. At
    // 1/60 s a frame the default limit is 20 game seconds.
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        runtime.Frame();
    }
    // One more check, for a condition that the last allowed frame made true.
    return done();
}

// Finds a button by the name of its object and returns the first match. A missing screen and a
// missing name both give nullptr, so callers assert on the result before they click.
Button* ButtonUnder(GameObject* screen, std::string_view name) {
    if (!screen) return nullptr;
    for (Button* b : screen->GetComponentsInChildren<Button>(true))
        if (b->GetGameObject().Name() == name) return b;
    return nullptr;
}

}  // namespace

TEST_F(TutorialScenario, TheTutorialWorldIsPlayedThroughToTheFirstContract) {
    app::RuntimeSettings settings;
    settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
    app::Runtime runtime(std::move(settings));
    ASSERT_TRUE(runtime.Valid()) << runtime.Error();
    GameManager& gm = BuildStartScene(runtime.GetWorld());

    const char* levels[] = {"levels/tutorial-1", "levels/tutorial-2", "levels/tutorial-3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(levels[i]);
        // The controller is fetched anew on every check because each load brings its own. Just
        // after Continue the context may still hold the level that was won; the LevelEnded and
        // LoadUnderWay conditions keep that one from passing as the next.
        ASSERT_TRUE(RunUntil(runtime, [&] {
            LevelController* c = GameContext::Of(runtime.GetWorld()).level;
            return c && !c->LevelEnded() && c->levelStarted && !gm.LoadUnderWay();
        })) << "the tutorial level starts by itself";
        EXPECT_EQ(gm.CurrentSceneAddress(), levels[i]);
        EXPECT_FALSE(gm.inLoadingScreen) << "the controller took the loading screen down";
        LevelController& level = *GameContext::Of(runtime.GetWorld()).level;
        // The win is declared directly instead of fought for. No frame runs between this call, the
        // screen check and the click, so all of it has to happen within the calls themselves.
        level.LevelWon();
        ASSERT_TRUE(level.doubleMoneyScreen && level.doubleMoneyScreen->ActiveSelf());
        Button* next = ButtonUnder(level.doubleMoneyScreen.Get(), "Continue");
        ASSERT_NE(next, nullptr);
        next->Click();
        // After the third level this is 3, the index of the bonus level that the wait below
        // expects.
        EXPECT_EQ(SaveState::Of(runtime.GetWorld()).LoadFile()->currentSubLevel, i + 1)
            << "the record on disk moved on";
    }

    // This wait asks for the start routine, not for levelStarted as in the loop above: the bonus
    // level counts down first, and waiting for levelStarted would skip the state checked below.
    ASSERT_TRUE(RunUntil(runtime, [&] {
        LevelController* c = GameContext::Of(runtime.GetWorld()).level;
        return c && !c->LevelEnded() && !gm.LoadUnderWay() && c->hasStartedLevelStartRoutine;
    }));
    LevelController& bonus = *GameContext::Of(runtime.GetWorld()).level;
    EXPECT_EQ(gm.CurrentSceneAddress(), "levels/tutorial-bonus");
    EXPECT_TRUE(bonus.isBonusScene) << "the contract marks it";
    EXPECT_FALSE(bonus.levelStarted) << "counting down";
    // 240 frames give the countdown at most 4 s.
    ASSERT_TRUE(RunUntil(
        runtime, [&] { return bonus.levelStarted; }, 240));
    SaveState::Of(runtime.GetWorld()).Cache().temporaryCurrency = 40;  // coins picked up in the bonus level
    bonus.LevelWon();
    ASSERT_TRUE(bonus.winScreen && bonus.winScreen->ActiveSelf());
    auto* complete = bonus.winScreen->GetComponent<TutorialCompleteCanvas>();
    ASSERT_NE(complete, nullptr) << "the tutorial-complete screen closes the tutorial world";
    complete->Continue();

    // Read back from the file rather than from memory, so this shows that Continue saved the
    // reward. The position has moved from sub-level 3 of world 0 to the very start of world 1.
    const auto disk = SaveState::Of(runtime.GetWorld()).LoadFile();
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->currentWorld, 1);
    EXPECT_EQ(disk->currentContract, 0);
    EXPECT_EQ(disk->currentSubLevel, 0);
    EXPECT_EQ(disk->currency, 40 + 50 + 600) << "bonus coins, the contract's reward and twice the tutorial's";
    // The saved position 1/0/0 must also be the scene that is loaded next.
    EXPECT_TRUE(
        RunUntil(runtime, [&] { return gm.CurrentSceneAddress() == "levels/w1-1" && !gm.LoadUnderWay(); }));
}

TEST_F(TutorialScenario, TheBonusLevelRunsOutOfTimeAndARetryReplaysIt) {
    {
        // Written and closed before the Runtime exists, because the game reads its record while
        // starting. The braces end this SaveState before the game has its own.
        SaveState save;                      // the record the game starts from
        save.Current().currentSubLevel = 3;  // the tutorial's bonus level
        save.Save(false, false);
    }
    app::RuntimeSettings settings;
    settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
    app::Runtime runtime(std::move(settings));
    ASSERT_TRUE(runtime.Valid()) << runtime.Error();
    GameManager& gm = BuildStartScene(runtime.GetWorld());
    int loads = 0;
    // Subscribed before the first frame runs, so the opening load counts as 1 and the retry as 2.
    gm.OnLevelLoaded.Subscribe([&loads](const std::string&) { ++loads; });
    ASSERT_TRUE(RunUntil(runtime, [&] {
        LevelController* c = GameContext::Of(runtime.GetWorld()).level;
        return c && c->levelStarted && !gm.LoadUnderWay();
    }));
    LevelController& level = *GameContext::Of(runtime.GetWorld()).level;
    EXPECT_EQ(gm.CurrentSceneAddress(), "levels/tutorial-bonus");
    SaveState::Of(runtime.GetWorld()).Cache().temporaryCurrency = 24;
    // The limit is 1860 frames, or 31 s: enough for the 30 s timer with one second to spare, so a
    // clock that runs clearly slow fails here.
    ASSERT_TRUE(RunUntil(
        runtime, [&] { return level.LevelEnded(); }, 31 * 60));
    EXPECT_EQ(level.bonusTimer.countdownText->GetText(), "00.00");
    EXPECT_EQ(level.bonusTimer.startCountdownTime, 30.0f);
    EXPECT_EQ(SaveState::Of(runtime.GetWorld()).Cache().temporaryCurrency, 0)
        << "a loss drops the level's coins";
    ASSERT_NE(PlayerController::Of(runtime.GetWorld()), nullptr) << "the level loader placed the ninja";
    EXPECT_TRUE(PlayerController::Of(runtime.GetWorld())->GameOver()) << "out of play: unseen, not attacking";
    ASSERT_TRUE(level.failScreen && level.failScreen->ActiveSelf());
    Button* retry = ButtonUnder(level.failScreen.Get(), "Retry");
    ASSERT_NE(retry, nullptr);
    retry->Click();
    EXPECT_TRUE(SaveState::Of(runtime.GetWorld()).LoadFile()->usedFreeRevive);
    // The retry loads the same address again, so the scene name could not show that a reload took
    // place; the load count does.
    EXPECT_TRUE(RunUntil(runtime, [&] { return loads == 2 && !gm.LoadUnderWay(); }));
    // Neither the loss nor the retry moves the saved position.
    EXPECT_EQ(SaveState::Of(runtime.GetWorld()).LoadFile()->currentSubLevel, 3);
}
