#pragma once
// A shipped level started the way the game starts it: a fresh data folder, the real start-up
// with default settings, the level loaded behind the loading screen, and play started.
// Shared by the benchmarks that measure the game as it ships.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/vantora/HeadlessGame.h"
#include "apps/vantora/Runtime.h"
#include "engine/input/InputSource.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/player/PlayerController.h"

namespace vantora::bench {

class ShippedLevel {
  public:
    // Starts `level` (an address such as "levels/w1-4"); Error() is empty when play began.
    ShippedLevel(const std::string& level, std::unique_ptr<InputSource> input = nullptr, bool headless = true)
        : dir_(std::filesystem::temp_directory_path() / ("vantora-bench-" + std::to_string(::getpid()))),
          backend_(true) {
        app::ResetForHeadlessGame(dir_);
        app::RuntimeSettings settings;
        settings.headless = headless;
        settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
        settings.input = std::move(input);
        runtime_ = std::make_unique<app::Runtime>(std::move(settings));
        if (!runtime_->Valid()) {
            error_ = runtime_->Error();
            return;
        }
        app::InstallBackend(backend_);
        game::StartSceneSettings start;
        start.levelOverride = level;
        game::BuildStartScene(runtime_->GetWorld(), start);
        for (int i = 0; i < 600; ++i) {
            runtime_->Frame();
            game::LevelController* lc = game::GameContext::Of(runtime_->GetWorld()).level;
            if (lc && lc->StartSequenceDone() && game::PlayerController::Of(runtime_->GetWorld())) break;
        }
        if (game::LevelController* lc = game::GameContext::Of(runtime_->GetWorld()).level;
            lc && !lc->LevelStarted())
            lc->StartLevel();
        if (!game::PlayerController::Of(runtime_->GetWorld()))
            error_ = "the level '" + level + "' did not start";
    }
    ~ShippedLevel() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ShippedLevel(const ShippedLevel&) = delete;
    ShippedLevel& operator=(const ShippedLevel&) = delete;

    const std::string& Error() const { return error_; }
    app::Runtime& Runtime() { return *runtime_; }
    World& GetWorld() { return runtime_->GetWorld(); }

  private:
    std::filesystem::path dir_;
    app::ScriptedBackend backend_;
    std::unique_ptr<app::Runtime> runtime_;
    std::string error_;
};

// The levels a player meets, in the catalogue's order.
// Every shipped level map (assets/levels/*.tmj but the editor's demo), by address, sorted.
inline std::vector<std::string> ShippedLevelAddresses() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(VANTORA_SOURCE_DIR "/assets/levels"))
        if (e.path().extension() == ".tmj" && e.path().stem() != "demo")
            out.push_back("levels/" + e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace vantora::bench
