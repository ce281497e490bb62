#pragma once
// The whole game played by the automatic player, headless: the runtime from start-up with the
// player as its only input, run until the levels asked for are finished. Used by `vantora
// --bot`, the soak and the bot's tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "apps/vantora/HeadlessGame.h"
#include "apps/vantora/Runtime.h"
#include "game/bot/Bot.h"

namespace vantora::game {
class LevelController;
}

namespace vantora::app {

struct BotRunSettings {
    std::uint64_t seed = 1;
    std::string level;                    // start here instead of at the saved position
    std::optional<std::uint64_t> frames;  // stop after this many frames
    std::optional<std::uint64_t> levels;  // stop after this many finished levels (1 with a level)
    bool ledger = false;                  // keep the coin ledger and check the save after each level
    std::string assetsRoot;               // empty: found next to the executable or the sources
    std::string record;                   // write the player's input per frame to this file (`--record`)
    game::BotPolicy policy;
    std::function<void(const game::BotLevelResult&)> onLevel;
};

class BotSession {
  public:
    explicit BotSession(BotRunSettings settings);
    ~BotSession();

    bool Valid() const { return runtime_ && runtime_->Valid(); }
    const std::string& Error() const { return runtime_->Error(); }
    // Runs frames until the levels asked for are done, the frame limit is reached or the game quits.
    void Run();
    // Runs one frame; false once the session is done.
    bool Step();
    bool Done() const;

    game::Bot& GetBot() { return *bot_; }
    Runtime& GetRuntime() { return *runtime_; }
    // The live level's controller, or null between levels.
    game::LevelController* Level() const;
    std::uint64_t Frames() const { return frames_; }
    double LongestFrameSeconds() const { return longestFrame_; }  // wall-clock, loads included
    // The longest frame while a level was being played (no scene load in it), wall-clock.
    double LongestPlayFrameSeconds() const { return longestPlayFrame_; }

  private:
    BotRunSettings settings_;
    game::Bot* bot_ = nullptr;  // owned by the runtime's input system
    std::unique_ptr<Runtime> runtime_;
    std::uint64_t frames_ = 0;
    double longestFrame_ = 0;
    double longestPlayFrame_ = 0;
};

}  // namespace vantora::app
