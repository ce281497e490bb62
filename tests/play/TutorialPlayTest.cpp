// The game played headless from start-up on the shipped tutorial: a steering script walks
// the ninja along the navigation mesh to the exit, the level is won, the player continues,
// and the next level loads with the advanced position on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/vantora/HeadlessGame.h"
#include "apps/vantora/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/services/LocalServices.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"

using namespace vantora;
using namespace vantora::game;

namespace {

// A game controller's stick the test moves frame by frame.
class Stick : public InputSource {
  public:
    Vector2 value{0, 0};
    void ReadFrame(RawInputFrame& f) override {
        f = RawInputFrame{};
        f.screenWidth = 540;
        f.screenHeight = 960;
        f.padConnected = true;
        f.padStick = value;
    }
};

class TutorialPlay : public ::testing::Test {
  protected:
    // Where and when the last run won.
    int lastWinFrame = -1;
    Vector3 lastWinPosition{0};
    void PlayTheFirstLevelAndContinue();
    std::filesystem::path dir;
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() /
            ("vantora-play-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        app::ResetForHeadlessGame(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

}  // namespace

void TutorialPlay::PlayTheFirstLevelAndContinue() {
    auto stickOwned = std::make_unique<Stick>();
    Stick* stick = stickOwned.get();
    app::RuntimeSettings settings;
    settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
    settings.input = std::move(stickOwned);
    app::Runtime runtime(std::move(settings));
    ASSERT_TRUE(runtime.Valid()) << runtime.Error();
    app::ScriptedBackend backend(true);
    app::InstallBackend(backend);
    GameManager& gm = BuildStartScene(runtime.GetWorld());
    std::vector<std::string> loaded;
    gm.OnLevelLoaded.Subscribe([&](const std::string& scene) { loaded.push_back(scene); });

    // Start-up, the load, and the tutorial's own start (0.3 s after it shows).
    int frame = 0;
    auto frames = [&](int n, const std::function<bool()>& until) {
        for (int i = 0; i < n && !until(); ++i, ++frame) runtime.Frame();
        return until();
    };
    ASSERT_TRUE(frames(600, [&] {
        return LevelController::Instance() && LevelController::Instance()->LevelStarted() &&
               PlayerController::Instance();
    })) << "the tutorial did not start";
    ASSERT_EQ(loaded, std::vector<std::string>{"levels/tutorial-1"});

    // Walk the navigation mesh's path from the ninja to the exit.
    GameObject* exit = runtime.GetWorld().Find("Exit");
    ASSERT_NE(exit, nullptr);
    const NavMesh* mesh = NavigationSystem::Get(runtime.GetWorld()).GetNavMesh();
    ASSERT_NE(mesh, nullptr);
    std::vector<Vector3> corners;
    ASSERT_EQ(
        mesh->FindPath(PlayerController::Instance()->Position(), exit->GetTransform().Position(), corners),
        NavMeshPathStatus::PathComplete);
    std::size_t next = 1;
    const bool won = frames(60 * 40, [&] {
        LevelController* lc = LevelController::Instance();
        if (lc && lc->LevelEnded()) return true;
        PlayerController* p = PlayerController::Instance();
        if (!p) return false;
        const Vector3 at = p->Position();
        while (next + 1 < corners.size() && std::hypot(corners[next].x - at.x, corners[next].z - at.z) < 0.2f)
            ++next;
        const Vector2 to{corners[next].x - at.x, corners[next].z - at.z};
        const float len = glm::length(to);
        stick->value = len > 1e-4f ? to / len : Vector2{0, 0};
        return false;
    });
    stick->value = {0, 0};
    ASSERT_TRUE(won) << "the exit was not reached; the ninja stands at "
                     << PlayerController::Instance()->Position().x << ", "
                     << PlayerController::Instance()->Position().z;
    lastWinFrame = frame;
    lastWinPosition = PlayerController::Instance()->Position();
    EXPECT_EQ(SaveState::Current().currentSubLevel, 0)
        << "the position advances only when the player continues";

    // The win screen's Continue: the next level loads behind the loading screen.
    frames(30, [] { return false; });
    LevelController::Instance()->PlaceholderContinue();
    ASSERT_TRUE(frames(300, [&] { return loaded.size() == 2; }));
    EXPECT_EQ(loaded.back(), "levels/tutorial-2");

    // What is on disk says so.
    SaveState::Reset();
    ASSERT_TRUE(SaveState::Load(false, false));
    EXPECT_EQ(SaveState::Current().currentWorld, 0);
    EXPECT_EQ(SaveState::Current().currentContract, 0);
    EXPECT_EQ(SaveState::Current().currentSubLevel, 1);
}

TEST_F(TutorialPlay, TheNinjaWalksToTheExitWinsAndTheNextLevelLoadsWithTheRecordAdvanced) {
    PlayTheFirstLevelAndContinue();
}

TEST_F(TutorialPlay, TheSameInputPlaysTheSameGameFrameForFrame) {
    PlayTheFirstLevelAndContinue();
    const int firstFrame = lastWinFrame;
    const Vector3 firstPosition = lastWinPosition;
    ASSERT_GT(firstFrame, 0);
    TearDown();
    SetUp();
    PlayTheFirstLevelAndContinue();
    EXPECT_EQ(lastWinFrame, firstFrame);
    // Bit for bit: the same floats, not merely close ones.
    EXPECT_EQ(lastWinPosition.x, firstPosition.x);
    EXPECT_EQ(lastWinPosition.z, firstPosition.z);
}

namespace {
// Starts the game at `level` (as the developer flag does) and walks the ninja along the
// navigation mesh to the exit; true when the level was won.
bool WalkToTheExit(const char* level) {
    auto stickOwned = std::make_unique<Stick>();
    Stick* stick = stickOwned.get();
    app::RuntimeSettings settings;
    settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
    settings.input = std::move(stickOwned);
    app::Runtime runtime(std::move(settings));
    app::ScriptedBackend backend(true);
    app::InstallBackend(backend);
    StartSceneSettings start;
    start.levelOverride = level;
    BuildStartScene(runtime.GetWorld(), start);
    int frame = 0;
    auto frames = [&](int n, const std::function<bool()>& until) {
        for (int i = 0; i < n && !until(); ++i, ++frame) runtime.Frame();
        return until();
    };
    if (!frames(600, [] {
            return LevelController::Instance() && LevelController::Instance()->LevelStarted() &&
                   PlayerController::Instance();
        }))
        return false;
    GameObject* exit = runtime.GetWorld().Find("Exit");
    const NavMesh* mesh = NavigationSystem::Get(runtime.GetWorld()).GetNavMesh();
    if (!exit || !mesh) return false;
    std::vector<Vector3> corners;
    if (mesh->FindPath(PlayerController::Instance()->Position(), exit->GetTransform().Position(), corners) !=
        NavMeshPathStatus::PathComplete)
        return false;
    std::size_t next = 1;
    frames(60 * 60, [&] {
        LevelController* lc = LevelController::Instance();
        if (lc && lc->LevelEnded()) return true;
        PlayerController* p = PlayerController::Instance();
        if (!p) return false;
        const Vector3 at = p->Position();
        while (next + 1 < corners.size() && std::hypot(corners[next].x - at.x, corners[next].z - at.z) < 0.2f)
            ++next;
        const Vector2 to{corners[next].x - at.x, corners[next].z - at.z};
        const float len = glm::length(to);
        stick->value = len > 1e-4f ? to / len : Vector2{0, 0};
        return false;
    });
    // The outcome as the game reports it (deferred events go out on the following frames).
    frames(5, [] { return false; });
    const auto names = runtime.GetServices().analytics.SentNames();
    const bool completed = std::find(names.begin(), names.end(), "level_completed") != names.end();
    const bool lost = std::find(names.begin(), names.end(), "level_lost") != names.end();
    return completed && !lost;
}
}  // namespace

TEST_F(TutorialPlay, EveryTutorialLevelIsWonByWalkingToItsExit) {
    for (const char* level :
         {"levels/tutorial-1", "levels/tutorial-2", "levels/tutorial-3", "levels/tutorial-bonus"}) {
        SetUp();
        EXPECT_TRUE(WalkToTheExit(level)) << level;
    }
}

TEST_F(TutorialPlay, ARecordedRunReplaysToTheSameState) {
    // Record: the steering script walks tutorial-1 to its exit with the input written to a file.
    const std::filesystem::path record = dir / "run.input";
    struct Final {
        int frames = 0;
        Vector3 start{0};  // where the ninja stood when it first appeared
        Vector3 position{0};
        int subLevel = -1;
    };
    auto play = [&](std::unique_ptr<InputSource> input, const std::string& recordTo,
                    const std::string& replayFrom, int frameCount, std::function<void(Stick*)> steer) {
        Stick* stick = dynamic_cast<Stick*>(input.get());
        app::RuntimeSettings settings;
        settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
        settings.input = std::move(input);
        settings.record = recordTo;
        settings.replay = replayFrom;
        app::Runtime runtime(std::move(settings));
        EXPECT_TRUE(runtime.Valid()) << runtime.Error();
        app::ScriptedBackend backend(true);
        app::InstallBackend(backend);
        BuildStartScene(runtime.GetWorld());
        Final out;
        bool seen = false;
        for (int f = 0; f < frameCount; ++f) {
            if (steer && stick) steer(stick);
            runtime.Frame();
            if (!seen && PlayerController::Instance()) {
                seen = true;
                out.start = PlayerController::Instance()->Position();
            }
        }
        out.frames = frameCount;
        if (PlayerController* p = PlayerController::Instance()) out.position = p->Position();
        out.subLevel = SaveState::Current().currentSubLevel;
        return out;
    };
    // Steer up and right for a while, then hold still: enough to move the ninja round the map.
    int t = 0;
    const Final recorded = play(std::make_unique<Stick>(), record.string(), "", 400, [&](Stick* s) {
        ++t;
        s->value = t < 150 ? Vector2{0, 1} : (t < 260 ? Vector2{1, 0} : Vector2{0, 0});
    });
    ASSERT_TRUE(std::filesystem::exists(record));
    EXPECT_GT(std::filesystem::file_size(record), 0u);

    // Replay twice from a fresh data folder: the same frames give the same ninja, bit for bit.
    std::vector<Final> replays;
    const auto saved = std::filesystem::temp_directory_path() / "vantora-play-recorded.input";
    std::filesystem::copy_file(record, saved, std::filesystem::copy_options::overwrite_existing);
    for (int i = 0; i < 2; ++i) {
        SetUp();  // a fresh data folder and game state
        replays.push_back(play(nullptr, "", saved.string(), 400, {}));
    }
    std::filesystem::remove(saved);
    for (const Final& r : replays) {
        EXPECT_EQ(r.position.x, recorded.position.x);
        EXPECT_EQ(r.position.z, recorded.position.z);
        EXPECT_EQ(r.subLevel, recorded.subLevel);
    }
    EXPECT_GT(glm::length(recorded.position - recorded.start), 1.0f)
        << "the recorded run must move the ninja";
}
