#pragma once
// A headless game for scenario tests: the whole runtime from start-up, a stick the test moves
// frame by frame, and steering along the navigation mesh.
#include <gtest/gtest.h>
#include "tests/support/TempPath.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/vantora/HeadlessGame.h"
#include "apps/vantora/Runtime.h"
#include "engine/app/SaveWriter.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/services/LocalServices.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"
#include "game/skins/SkinUnlockAnnouncer.h"

namespace vantora::play {

// A game controller's stick the test moves frame by frame.
class Stick : public InputSource {
  public:
    Vector2 value{0, 0};
    bool touching = false;     // one finger held at the screen's middle
    Vector2 screen{540, 960};  // the screen's size in pixels (9:16)
    void ReadFrame(RawInputFrame& f) override {
        f = RawInputFrame{};
        f.screenWidth = static_cast<int>(screen.x);
        f.screenHeight = static_cast<int>(screen.y);
        f.padConnected = true;
        f.padStick = value;
        if (touching) f.AddContact(1, {270, 300});
    }
};

// One running game. `level` empty starts from the saved position, as the game does.
class PlayRig {
  public:
    // `assetsRoot` empty loads the shipped content.
    explicit PlayRig(const std::string& level = {}, const std::string& assetsRoot = {}) {
        Live().push_back(this);
        auto stickOwned = std::make_unique<Stick>();
        stick = stickOwned.get();
        app::RuntimeSettings settings;
        settings.assetsRoot = assetsRoot.empty() ? std::string(VANTORA_SOURCE_DIR "/assets") : assetsRoot;
        settings.input = std::move(stickOwned);
        runtime = std::make_unique<app::Runtime>(std::move(settings));
        app::InstallBackend(backend);
        game::StartSceneSettings start;
        start.levelOverride = level;
        // The scripts play a level's content, not its contract's screens: the level runs alone.
        start.levelOnItsOwn = true;
        gameManager = &game::BuildStartScene(runtime->GetWorld(), start);
    }

    Stick* stick = nullptr;
    std::unique_ptr<app::Runtime> runtime;
    app::ScriptedBackend backend{true};
    game::GameManager* gameManager = nullptr;
    int frame = 0;

    ~PlayRig() { std::erase(Live(), this); }
    PlayRig(const PlayRig&) = delete;
    PlayRig& operator=(const PlayRig&) = delete;

    World& GetWorld() { return runtime->GetWorld(); }
    // The running game's save state.
    game::SaveState& Record() { return game::SaveState::Of(GetWorld()); }
    // The ninja, or null. Static for the scripts' lambdas: asked of the newest live rig's own
    // world, whatever other worlds the test holds.
    static game::PlayerController* Ninja() {
        game::GameContext* context = Context();
        return context ? context->player.Get() : nullptr;
    }
    // The live level's controller, or null between levels (of the newest rig's world).
    static game::LevelController* Level() {
        game::GameContext* context = Context();
        return context ? context->level : nullptr;
    }

    // Runs up to `n` frames, stopping early once `until` holds; returns whether it holds.
    bool Frames(
        int n, const std::function<bool()>& until = [] { return false; }) {
        for (int i = 0; i < n && !until(); ++i, ++frame) runtime->Frame();
        return until();
    }
    // Runs until the level has started and the ninja is there (at most 10 s).
    bool StartLevel() {
        return Frames(600, [] { return Level() && Level()->LevelStarted() && Ninja(); });
    }
    // Runs until the start sequence is done, confirms the skin announcer of a range's first level,
    // and waits until the loading screen has opened fully (a tap reaches the level only then) and
    // `also` holds.
    bool ReadyForTap(const std::function<bool()>& also = [] { return true; }) {
        if (!Frames(600, [] { return Level() && Level()->StartSequenceDone(); })) return false;
        if (Level()->isInSkinAnnouncer)
            if (auto* announcer = GetWorld().FindObjectOfType<game::SkinUnlockAnnouncer>())
                announcer->EndTutorial();
        GameObject* loading = gameManager->loadingScreenCanvas.Get();
        return Frames(120, [&] { return also() && !(loading && loading->ActiveSelf()); });
    }
    bool LevelEnded() const { return Level() && Level()->LevelEnded(); }
    // Touches the screen for one frame and lets go.
    void Tap() {
        stick->touching = true;
        Frames(1);
        stick->touching = false;
        Frames(1);
    }

    // How many times the game has sent the analytics event `name`.
    int Sent(const std::string& name) {
        const auto names = runtime->GetServices().analytics.SentNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    // Plans a path along the navigation mesh from the ninja to `to`; false when there is none.
    bool PlanTo(Vector3 to) {
        corners_.clear();
        next_ = 1;
        const NavMesh* mesh = NavigationSystem::Get(GetWorld()).GetNavMesh();
        if (!mesh || !Ninja()) return false;
        return mesh->FindPath(Ninja()->Position(), to, corners_) == NavMeshPathStatus::PathComplete;
    }
    // Moves the stick one frame along the planned path; true once the ninja is within
    // `within` metres of its end (the stick is then let go).
    bool SteerAlongPath(float within = 0.2f) {
        game::PlayerController* p = Ninja();
        if (!p || corners_.empty()) return false;
        const Vector3 at = p->Position();
        auto flat = [&](const Vector3& c) { return std::hypot(c.x - at.x, c.z - at.z); };
        while (next_ + 1 < corners_.size() && flat(corners_[next_]) < 0.2f) ++next_;
        const Vector3& target = corners_[std::min(next_, corners_.size() - 1)];
        if (next_ + 1 >= corners_.size() && flat(target) < within) {
            stick->value = {0, 0};
            return true;
        }
        const Vector2 to{target.x - at.x, target.z - at.z};
        const float len = glm::length(to);
        stick->value = len > 1e-4f ? to / len : Vector2{0, 0};
        return false;
    }
    // Walks the ninja to `to` along the navigation mesh within `seconds`, stopping early when
    // the level ends or `stop` holds. True when it arrived.
    bool WalkTo(
        Vector3 to, float seconds, const std::function<bool()>& stop = [] { return false; },
        float within = 0.2f) {
        if (!PlanTo(to)) return false;
        bool arrived = false;
        Frames(static_cast<int>(seconds * 60), [&] {
            if (LevelEnded() || stop()) return true;
            arrived = SteerAlongPath(within);
            return arrived;
        });
        stick->value = {0, 0};
        return arrived;
    }

  private:
    // The rigs alive, oldest first.
    static std::vector<PlayRig*>& Live() {
        static std::vector<PlayRig*> live;
        return live;
    }
    static game::GameContext* Context() {
        if (!Live().empty()) return &game::GameContext::Of(Live().back()->GetWorld());
        // No rig at hand (a caller that runs a game of its own): the running world's.
        return game::GameContext::Running();
    }

    std::vector<Vector3> corners_;
    std::size_t next_ = 1;
};

// A fresh data folder per test, named after it.
class PlayTest : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = vantora::test::TempPath(
            "vantora-play-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        app::ResetForHeadlessGame(dir);
    }
    void TearDown() override {
        // Saves are written off the frame: let the last one land before the folder goes.
        SaveWriter::Shared().Flush();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

}  // namespace vantora::play
