// The game played headless from start-up on the shipped tutorial: a steering script walks
// the ninja along the navigation mesh to the exit, the level is won, the player continues,
// and the next level loads with the advanced position on disk.
#include <gtest/gtest.h>
#include "tests/support/TempPath.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apps/vantora/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/Selectable.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"
#include "game/screens/DoubleMoneyScreen.h"
#include "tests/support/PlayRig.h"

using namespace vantora;
using namespace vantora::game;

namespace {

using play::Stick;

// Each test plays in a fresh data folder of its own (PlayTest).
class TutorialPlay : public play::PlayTest {
  protected:
    // Where and when the last run won.
    int lastWinFrame = -1;
    Vector3 lastWinPosition{0};
    void PlayTheFirstLevelAndContinue();
};

}  // namespace

void TutorialPlay::PlayTheFirstLevelAndContinue() {
    play::PlayRig rig;
    ASSERT_TRUE(rig.runtime->Valid()) << rig.runtime->Error();
    std::vector<std::string> loaded;
    rig.gameManager->OnLevelLoaded.Subscribe([&](const std::string& scene) { loaded.push_back(scene); });

    // Start-up, the load, and the tutorial's own start (0.3 s after it shows).
    ASSERT_TRUE(rig.StartLevel()) << "the tutorial did not start";
    ASSERT_EQ(loaded, std::vector<std::string>{"levels/tutorial-1"});

    // Walk the navigation mesh's path from the ninja to the exit.
    GameObject* exit = rig.GetWorld().Find("Exit");
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(rig.PlanTo(exit->GetTransform().Position()));
    const bool won = rig.Frames(60 * 40, [&] {
        if (rig.LevelEnded()) return true;
        rig.SteerAlongPath(0.0f);
        return false;
    });
    rig.stick->value = {0, 0};
    ASSERT_TRUE(won) << "the exit was not reached; the ninja stands at " << rig.Ninja()->Position().x << ", "
                     << rig.Ninja()->Position().z;
    lastWinFrame = rig.frame;
    lastWinPosition = rig.Ninja()->Position();
    EXPECT_EQ(rig.Record().Current().currentSubLevel, 0)
        << "the position advances only when the player continues";

    // The coin screen's decline button, once it has grown in: the next level loads behind the
    // loading screen.
    LevelController& level = *rig.Level();
    ASSERT_TRUE(level.doubleMoneyScreen && level.doubleMoneyScreen->ActiveSelf());
    auto* screen = level.doubleMoneyScreen->GetComponent<DoubleMoneyScreen>();
    ASSERT_NE(screen, nullptr);
    GameObject* decline = screen->declineButton.Get();
    ASSERT_NE(decline, nullptr);
    ASSERT_TRUE(rig.Frames(60 * 5, [&] { return decline->GetTransform().LocalScale().x >= 1.0f; }))
        << "the decline button grows in after the counters";
    decline->GetComponent<Button>()->Click();
    ASSERT_TRUE(rig.Frames(300, [&] { return loaded.size() == 2; }));
    EXPECT_EQ(loaded.back(), "levels/tutorial-2");

    // What is on disk says so, to the next start of the game.
    SaveWriter::Shared().Flush();
    SaveState next;
    ASSERT_TRUE(next.Load(false, false));
    EXPECT_EQ(next.Current().currentWorld, 0);
    EXPECT_EQ(next.Current().currentContract, 0);
    EXPECT_EQ(next.Current().currentSubLevel, 1);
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
    play::PlayRig rig(level);
    if (!rig.StartLevel()) return false;
    GameObject* exit = rig.GetWorld().Find("Exit");
    if (!exit) return false;
    rig.WalkTo(
        exit->GetTransform().Position(), 60, [] { return false; }, 0.05f);
    // The outcome as the game reports it (deferred events go out on the following frames).
    rig.Frames(5);
    return rig.Sent("level_completed") == 1 && rig.Sent("level_lost") == 0;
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
            if (!seen && PlayerController::Of(runtime.GetWorld())) {
                seen = true;
                out.start = PlayerController::Of(runtime.GetWorld())->Position();
            }
        }
        out.frames = frameCount;
        if (PlayerController* p = PlayerController::Of(runtime.GetWorld())) out.position = p->Position();
        out.subLevel = SaveState::Of(runtime.GetWorld()).Current().currentSubLevel;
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
    const auto saved = vantora::test::TempPath("vantora-play-recorded.input");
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
