// The start-up sequence played headless on the shipped content: consent, backend, timeout
// and the first level load, across backends that answer early, late or never.
#include <gtest/gtest.h>
#include "engine/app/Files.h"
#include "tests/support/TempPath.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "apps/vantora/HeadlessGame.h"
#include "apps/vantora/Runtime.h"
#include "engine/app/PlayerPrefsStore.h"
#include "engine/services/LocalServices.h"
#include "game/flow/GameManager.h"
#include "game/flow/StartScene.h"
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
    void TearDown() override { std::filesystem::remove_all(dir); }
};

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
    EXPECT_EQ(SaveState::Current().currentWorld, 0);
    EXPECT_EQ(SaveState::Current().playerHealth, 100);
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
    SaveState::Current().currentWorld = world;
    SaveState::Current().currentContract = contract;
    SaveState::Current().currentSubLevel = subLevel;
    SaveState::Save(false, false);
    SaveState::Reset();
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
        SaveState::Reset();
        SaveState::Load(false, false);
        EXPECT_EQ(SaveState::Current().currentWorld, c.expectWorld) << c.scene;
        EXPECT_EQ(SaveState::Current().currentContract, c.expectContract) << c.scene;
        EXPECT_EQ(SaveState::Current().currentSubLevel, c.expectSubLevel) << c.scene;
    }
}

TEST_F(Startup, RestartDuringALoadAndASecondNextLevelAreIgnored) {
    StartedGame game(HeadlessOnShippedContent());
    game.Frames(120);
    ASSERT_EQ(game.loads, 1);
    SaveState::Cache().temporaryCurrency = 30;
    SaveState::Current().playerHealth = 60;

    game.gm->LoadNextLevel(true);
    game.gm->LoadNextLevel(true);    // a double tap
    game.gm->RestartCurrentLevel();  // during the load: nothing, gains and health stay
    EXPECT_EQ(SaveState::Cache().temporaryCurrency, 30);
    EXPECT_EQ(SaveState::Current().playerHealth, 60);
    game.Frames(60);
    EXPECT_EQ(game.loads, 2);
    EXPECT_EQ(SaveState::Current().currentSubLevel, 1) << "advanced once";
    EXPECT_EQ(game.lastScene, "levels/tutorial-2");
}
