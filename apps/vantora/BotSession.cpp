/*
 * Plays the whole game with the automatic player as the only input of a headless runtime. The
 * constructor builds the bot, hands it to the runtime and, if that is valid, attaches it to the
 * world before the game starts; Step() then runs one frame at a time until Done(). Check Valid()
 * before stepping.
 */
#include "apps/vantora/BotSession.h"

#include <algorithm>
#include <chrono>

#include "apps/vantora/GameStart.h"
#include "engine/app/App.h"
#include "game/core/GameContext.h"
#include "game/flow/LevelController.h"

namespace vantora::app {

BotSession::BotSession(BotRunSettings settings) : settings_(std::move(settings)) {
    if (!settings_.levels && !settings_.level.empty()) settings_.levels = 1;
    game::Bot::Settings bs;
    bs.seed = settings_.seed;
    bs.policy = settings_.policy;
    bs.onLevel = settings_.onLevel;
    bs.keepLedger = settings_.ledger;
    auto bot = std::make_unique<game::Bot>(std::move(bs));
    // Taken before ownership moves into the runtime's settings; the move leaves the bot at the
    // same address.
    bot_ = bot.get();
    RuntimeSettings rs;
    rs.headless = true;
    rs.input = std::move(bot);
    rs.assetsRoot = settings_.assetsRoot;
    rs.record = settings_.record;
    runtime_ = std::make_unique<Runtime>(std::move(rs));
    if (!runtime_->Valid()) return;
    // The game starts as the executable starts it (a headless run gets every service answer on
    // a fixed frame), so a recorded run replays in a plain `vantora --headless --replay`.
    bot_->Attach(runtime_->GetWorld());
    StartGame(runtime_->GetWorld(), settings_.level);
}

BotSession::~BotSession() = default;

bool BotSession::Done() const {
    if (runtime_->ShouldQuit()) return true;
    // Checked before a frame runs: with a limit of 600, the 600th Step() still returns true and
    // the next returns false without running one.
    if (settings_.frames && frames_ >= *settings_.frames) return true;
    return settings_.levels && bot_->Results().size() >= *settings_.levels;
}

game::LevelController* BotSession::Level() const {
    return runtime_ ? game::GameContext::Of(runtime_->GetWorld()).level : nullptr;
}

bool BotSession::Step() {
    if (Done()) return false;
    auto playing = [this] {
        const game::LevelController* l = Level();
        return l && l->LevelStarted() && !l->LevelEnded();
    };
    const bool wasPlaying = playing();
    const auto begin = std::chrono::steady_clock::now();
    runtime_->Frame();
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    longestFrame_ = std::max(longestFrame_, spent);
    // Both ends of the frame must be in play, so the frame that starts or ends a level is left
    // out.
    if (wasPlaying && playing()) longestPlayFrame_ = std::max(longestPlayFrame_, spent);
    ++frames_;
    return true;
}

void BotSession::Run() {
    while (Step()) {
    }
}

}  // namespace vantora::app
