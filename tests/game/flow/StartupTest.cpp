// The start-up sequence played headless on the shipped content: consent, backend, timeout
// and the first level load, across backends that answer early, late or never.
#include <gtest/gtest.h>
#include "engine/app/Files.h"
#include "engine/app/SaveWriter.h"
#include "tests/support/TempPath.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "apps/vantora/HeadlessGame.h"
#include "apps/vantora/Runtime.h"
#include "engine/app/App.h"
#include "engine/app/PlayerPrefsStore.h"
#include "engine/services/LocalServices.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"

using namespace vantora;
using namespace vantora::game;

namespace {

class Startup : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = vantora::test::TempPath(
            "vantora-startup-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        app::ResetForHeadlessGame(dir);
    }
    void TearDown() override {
        // Saves are written off the frame: let the last one land before the folder goes.
        SaveWriter::Shared().Flush();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// The record in the main save file, as the next start reads it.
SaveRecord OnDisk() {
    SaveState next;
    const std::optional<SaveRecord> r = next.LoadFile();
    return r ? *r : SaveRecord{};
}

struct Outcome {
    int consentShown = 0;
    int levelLoads = 0;
    int timeoutFrame = -1;  // frame of "titlescreen_timeout", -1 when it never came
    int firstLoadFrame = -1;
};

// Plays 8 s of frames. The backend answers at `answerFrame` (-1: never); Accept is pressed
// at `acceptFrame` when the terms were not accepted before.
Outcome Play(bool acceptedBefore, int answerFrame, int acceptFrame) {
    PlayerPrefsStore::Shared().SetInt("AcceptedTOS", acceptedBefore ? 1 : 0);
    app::RuntimeSettings settings;
    settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
    app::Runtime runtime(std::move(settings));
    EXPECT_TRUE(runtime.Valid()) << runtime.Error();
    app::ScriptedBackend backend(false);
    app::InstallBackend(backend);

    GameManager& gm = BuildStartScene(runtime.GetWorld());
    Outcome out;
    int frame = 0;
    gm.OnLevelLoaded.Subscribe([&](const std::string&) {
        if (out.levelLoads++ == 0) out.firstLoadFrame = frame;
    });
    for (frame = 1; frame <= 480; ++frame) {
        if (frame == answerFrame) backend.Answer();
        if (frame == acceptFrame && !acceptedBefore) gm.AcceptTOS();
        runtime.Frame();
        const auto names = runtime.GetServices().analytics.SentNames();
        if (out.timeoutFrame < 0 &&
            std::find(names.begin(), names.end(), "titlescreen_timeout") != names.end())
            out.timeoutFrame = frame;
    }
    const auto names = runtime.GetServices().analytics.SentNames();
    out.consentShown = static_cast<int>(std::count(names.begin(), names.end(), "consent_screen_open"));
    return out;
}

}  // namespace

TEST_F(Startup, ConsentOnceLevelOnceAndTheTimeoutAtFiveSeconds) {
    const struct {
        const char* what;
        bool acceptedBefore;
        int answerFrame;
        bool expectConsent;
        bool expectTimeout;
        int loadAfterFrame;  // the first load comes after this frame (and the transition)
    } cases[] = {
        {"accepted, backend early", true, 2, false, false, 2},
        {"accepted, backend late", true, 200, false, false, 200},
        {"accepted, backend never", true, -1, false, true, 300},
        {"not accepted, backend early", false, 2, true, false, 360},
        {"not accepted, backend never", false, -1, true, true, 360},
        {"not accepted, backend after the timeout", false, 330, true, true, 360},
    };
    for (const auto& c : cases) {
        SetUp();
        const Outcome o = Play(c.acceptedBefore, c.answerFrame, 360);
        EXPECT_EQ(o.consentShown, c.expectConsent ? 1 : 0) << c.what;
        EXPECT_EQ(o.levelLoads, 1) << c.what;
        if (c.expectTimeout) {
            // 5 game seconds at 1/60 s a frame, counted from the first frame.
            EXPECT_NEAR(o.timeoutFrame, 301, 1) << c.what;
        } else {
            EXPECT_EQ(o.timeoutFrame, -1) << c.what;
        }
        // The loading screen closes for 0.5 s before the scene loads.
        EXPECT_GT(o.firstLoadFrame, c.loadAfterFrame + 29) << c.what;
        EXPECT_LT(o.firstLoadFrame, c.loadAfterFrame + 40) << c.what;
    }
}

TEST_F(Startup, FirstLoadOpensTheSavedPositionAndSavesIt) {
    const Outcome o = Play(true, 2, -1);
    ASSERT_EQ(o.levelLoads, 1);
    EXPECT_TRUE(Files::Exists(dir / "state.nvs"));
    EXPECT_EQ(OnDisk().currentWorld, 0);
    EXPECT_EQ(OnDisk().playerHealth, 100);
}

namespace {
// A started game whose backend and save record are ready from the first frame.
struct StartedGame {
    app::Runtime runtime;
    app::ScriptedBackend backend{false};
    GameManager* gm = nullptr;
    int loads = 0;
    std::string lastScene;
    explicit StartedGame(app::RuntimeSettings s) : runtime(std::move(s)) {
        app::InstallBackend(backend);
        gm = &BuildStartScene(runtime.GetWorld());
        runtime.Frame();
        backend.Answer();
        gm->OnLevelLoaded.Subscribe([this](const std::string& scene) {
            ++loads;
            lastScene = scene;
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame();
    }
};

app::RuntimeSettings HeadlessOnShippedContent() {
    app::RuntimeSettings settings;
    settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
    return settings;
}

// Writes a record at this position as the main save file.
void WritePosition(int world, int contract, int subLevel) {
    SaveState save;
    save.Current().currentWorld = world;
    save.Current().currentContract = contract;
    save.Current().currentSubLevel = subLevel;
    save.Save(false, false);
}
}  // namespace

TEST_F(Startup, OutOfRangeIndicesLoadTheLastEntryAndTheCorrectionIsSaved) {
    const struct {
        int world, contract, subLevel;
        int expectWorld, expectContract, expectSubLevel;
        const char* scene;
    } cases[] = {
        {0, 0, 7, 0, 0, 3, "levels/tutorial-bonus"},  // the tutorial has four sub-levels
        {0, 0, 2, 0, 0, 2, "levels/tutorial-3"},
        {1, 5, 1, 1, 2, 1, "levels/w1-11"},  // the harbour has three contracts
        {9, 0, 0, 1, 0, 0, "levels/w1-1"},   // beyond the world list: world 1 from its start
    };
    for (const auto& c : cases) {
        SetUp();
        WritePosition(c.world, c.contract, c.subLevel);
        StartedGame game(HeadlessOnShippedContent());
        game.Frames(120);
        ASSERT_EQ(game.loads, 1) << c.scene;
        EXPECT_EQ(game.lastScene, c.scene);
        SaveWriter::Shared().Flush();
        const SaveRecord saved = OnDisk();
        EXPECT_EQ(saved.currentWorld, c.expectWorld) << c.scene;
        EXPECT_EQ(saved.currentContract, c.expectContract) << c.scene;
        EXPECT_EQ(saved.currentSubLevel, c.expectSubLevel) << c.scene;
    }
}

TEST_F(Startup, RestartDuringALoadAndASecondNextLevelAreIgnored) {
    StartedGame game(HeadlessOnShippedContent());
    game.Frames(120);
    ASSERT_EQ(game.loads, 1);
    SaveState& save = SaveState::Of(game.runtime.GetWorld());
    save.Cache().temporaryCurrency = 30;
    save.Current().playerHealth = 60;

    game.gm->LoadNextLevel(true);
    game.gm->LoadNextLevel(true);    // a double tap
    game.gm->RestartCurrentLevel();  // during the load: nothing, gains and health stay
    EXPECT_EQ(save.Cache().temporaryCurrency, 30);
    EXPECT_EQ(save.Current().playerHealth, 60);
    game.Frames(60);
    EXPECT_EQ(game.loads, 2);
    EXPECT_EQ(save.Current().currentSubLevel, 1) << "advanced once";
    EXPECT_EQ(game.lastScene, "levels/tutorial-2");
}

namespace {

// The record on this device and the one another device left in the cloud.
SaveRecord RecordWith(int currency, int playedHours) {
    SaveRecord r = SaveRecord::Fresh();
    r.currency = currency;
    r.statistics.totalPlayedHours = playedHours;
    r.gameVersion = "0.1.0";
    return r;
}

}  // namespace

TEST_F(Startup, WhateverTheServicesAnswerWhenTheLevelStartsOnceAndTheNewestRecordWins) {
    using Op = LocalCloudSavedGames::Operation;
    enum class Cloud { Off, Newer, Older, Absent, ReadFails, NewerAfterTheTimeout };
    const struct {
        const char* what;
        int backendFrame;  // -1: never
        Cloud cloud;
        int currencyInPlay;      // the record of the first level
        int currencyAtNextLoad;  // after the next level load
    } cases[] = {
        {"local only, backend at frame 2", 2, Cloud::Off, 100, 100},
        {"backend before the timeout", 200, Cloud::Absent, 100, 100},
        {"backend after the timeout", 400, Cloud::Absent, 100, 100},
        {"backend never", -1, Cloud::Absent, 100, 100},
        {"cloud newer", 2, Cloud::Newer, 200, 200},
        {"cloud older", 2, Cloud::Older, 100, 100},
        {"cloud read fails", 2, Cloud::ReadFails, 100, 100},
        {"cloud newer but after the timeout", 2, Cloud::NewerAfterTheTimeout, 100, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        {
            SaveState save;
            save.Current() = RecordWith(100, 2);
            save.Save(false, false);
        }
        PlayerPrefsStore::Shared().SetInt("SignSocial", c.cloud == Cloud::Off ? 0 : 1);
        app::Runtime runtime(HeadlessOnShippedContent());
        app::ScriptedBackend backend(false);
        app::InstallBackend(backend);
        LocalCloudSavedGames& cloud = runtime.GetServices().cloud;
        const std::string name = SaveState::cloudSaveName;
        if (c.cloud == Cloud::Newer || c.cloud == Cloud::NewerAfterTheTimeout)
            cloud.AddConflictingVersion(name, SaveCodec::ToBase64(RecordWith(200, 9)), 9 * 3600);
        if (c.cloud == Cloud::Older)
            cloud.AddConflictingVersion(name, SaveCodec::ToBase64(RecordWith(50, 1)), 3600);
        if (c.cloud == Cloud::ReadFails) cloud.FailNext(Op::Read, ServiceStatus::NetworkError);
        if (c.cloud == Cloud::NewerAfterTheTimeout) cloud.SetDelayFrames(Op::Read, 420);

        GameManager& gm = BuildStartScene(runtime.GetWorld());
        SaveState& save = SaveState::Of(runtime.GetWorld());
        int loads = 0;
        gm.OnLevelLoaded.Subscribe([&](const std::string&) { ++loads; });
        int currencyAtFirstLoad = -1;
        for (int frame = 1; frame <= 720; ++frame) {
            if (frame == c.backendFrame) backend.Answer();
            runtime.Frame();
            if (loads == 1 && currencyAtFirstLoad < 0) currencyAtFirstLoad = save.Current().currency;
        }
        const auto names = runtime.GetServices().analytics.SentNames();
        EXPECT_EQ(loads, 1) << "no restart in play";
        // The report waits for the backend; without one it is never sent.
        EXPECT_EQ(std::count(names.begin(), names.end(), "level_started"), c.backendFrame < 0 ? 0 : 1);
        ASSERT_NE(GameContext::Of(runtime.GetWorld()).level, nullptr);
        EXPECT_TRUE(GameContext::Of(runtime.GetWorld()).level->LevelStarted());
        EXPECT_EQ(currencyAtFirstLoad, c.currencyInPlay);
        EXPECT_EQ(save.Current().currency, c.currencyInPlay) << "nothing replaced the record in play";

        gm.LoadNextLevel(false);  // the next level load
        runtime.Frame();
        for (int i = 0; i < 120 && loads < 2; ++i) runtime.Frame();
        EXPECT_EQ(loads, 2);
        EXPECT_EQ(save.Current().currency, c.currencyAtNextLoad);
        EXPECT_EQ(save.LoadFile()->currency, c.currencyAtNextLoad) << "and the main file holds it";
    }
}

TEST_F(Startup, ChangedSettingsAreWrittenOnceAfterAShortPauseAndWhenTheGameGoesAway) {
    app::Runtime runtime(HeadlessOnShippedContent());
    app::ScriptedBackend backend(true);
    app::InstallBackend(backend);
    BuildStartScene(runtime.GetWorld());
    for (int i = 0; i < 10; ++i) runtime.Frame();
    const auto file = App::DataDir() / "preferences.json";
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed, nothing written";

    // A row of taps on the settings: one write, half a second after the last.
    PlayerPreferences::muteMusic = true;
    runtime.Frame();
    PlayerPreferences::vibrate = false;
    for (int i = 0; i < 20; ++i) runtime.Frame();
    EXPECT_FALSE(std::filesystem::exists(file)) << "not at once";
    for (int i = 0; i < 30; ++i) runtime.Frame();
    ASSERT_TRUE(std::filesystem::exists(file));
    PlayerPrefsStore reread(file);
    EXPECT_EQ(reread.GetInt("MuteMusic", -1), 1);
    EXPECT_EQ(reread.GetInt("Vibrate", -1), 0);

    // Changed just before the game goes away (window closed, a signal, --frames): still written.
    PlayerPreferences::batteryMode = true;
    PlayerPreferences::staticPad = true;
    runtime.EndApplication();
    PlayerPrefsStore atExit(file);
    EXPECT_EQ(atExit.GetInt("BatteryMode", -1), 1);
    EXPECT_EQ(atExit.GetInt("StaticPad", -1), 1);
}
