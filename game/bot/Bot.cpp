/*
 * Turns the state of the running game into one input frame per call. Each frame first updates the
 * level's record, then folds the state into the hash, and only then picks an input: the stick
 * during play, a tap otherwise. A record opens when a level appears and is closed into a result
 * when that level is gone or replaced. The screens and the pilot draw from one seeded random
 * source, so the order of their calls is part of what makes a run repeatable.
 */
#include "game/bot/Bot.h"

#include <cstring>

#include "engine/scene/World.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/opponents/Enemy.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"

namespace vantora::game {
namespace {
// Adds both purses, so coins moving from the temporary one to the saved one leave the balance
// unchanged: 100 + 25 equals 125 + 0.
int Balance(World& world) {
    const SaveState::State& r = SaveState::Of(world).Current();
    return r.currency + r.cache.temporaryCurrency;
}
}  // namespace

// Members are initialised in declaration order, so settings_ is already filled when the seed and
// the policy are read from it; the parameter has been moved from by then.
Bot::Bot(Settings settings)
    : settings_(std::move(settings)), random_(settings_.seed), screens_(settings_.policy) {}

void Bot::Finish() {
    // An item-offer stop has no play: passing through its offers is finishing it.
    if (record_ && record_->offerStop && !record_->started) {
        record_->started = true;
        record_->result.won = true;
        // Starting from the present balance makes the coins of an offer stop 0, whatever was
        // bought there.
        record_->startBalance = Balance(*world_);
    }
    if (record_ && record_->started) {
        record_->result.coins = Balance(*world_) - record_->startBalance;
        results_.push_back(record_->result);
        if (settings_.keepLedger) ledger_.CheckSaved(*world_, record_->result.level);
        if (settings_.onLevel) settings_.onLevel(record_->result);
    }
    record_.reset();
}

void Bot::TrackLevel() {
    LevelController* level = GameContext::Of(*world_).level;
    // The level can vanish or be swapped for another between two frames; either way the old record
    // closes before a new one opens below.
    if (record_ && (!level_.Get() || level_.Get() != level)) Finish();
    if (level && !record_) {
        level_.Reset(level);
        record_ = std::make_unique<Record>();
        const GameManager* gm = GameContext::Of(*world_).gameManager;
        record_->result.level = gm ? gm->CurrentSceneAddress() : std::string();
        screens_.Forget();
        pilot_.Forget(random_);
    }
    if (!record_ || !level) return;
    Record& r = *record_;
    r.offerStop = level->isItemOfferScene;
    const PlayerController* ninja = PlayerController::Of(*world_);
    if (level->LevelStarted() && !level->LevelEnded()) {
        if (!r.started) r.startBalance = Balance(*world_);  // after the offers: purchases are not the level's
        r.started = true;
        r.result.seconds += world_->GetTime().deltaTime;
    }
    r.result.kills = level->hud.amountOfKilledEnemies;
    const bool down = ninja && ninja->healthPoints <= 0;
    // Counts the moment of going down, not the frames spent there: 90 frames at zero health are
    // one death, and another needs a revive first.
    if (down && !r.wasDown) ++r.result.deaths;
    r.wasDown = down;
    // Won once the level ended with the ninja standing (a revive after a death plays on).
    if (level->LevelEnded() && ninja && !down) r.result.won = true;
}

void Bot::Hash() {
    auto fold = [this](const void* data, std::size_t n) {
        // Each byte is XORed in and the hash multiplied, with unsigned wrap-around, so the order
        // of the values counts as well as their bits.
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) hash_ = (hash_ ^ b[i]) * 1099511628211ull;
    };
    const std::uint64_t frame = world_->GetTime().frameCount;
    fold(&frame, sizeof frame);
    const int balance = Balance(*world_);
    fold(&balance, sizeof balance);
    if (const PlayerController* ninja = PlayerController::Of(*world_)) {
        const Vector3 p = ninja->Position();
        fold(&p, sizeof p);
        const int hp = ninja->healthPoints;
        fold(&hp, sizeof hp);
    }
    // Enemies are folded in the order the world lists them, so two runs match only if that order
    // does too.
    for (const Enemy* e : world_->FindObjectsOfType<Enemy>()) {
        const Vector3 p = e->GetTransform().Position();
        fold(&p, sizeof p);
        const auto s = static_cast<std::int32_t>(e->CurrentState());
        fold(&s, sizeof s);
    }
}

void Bot::ReadFrame(RawInputFrame& frame) {
    frame = RawInputFrame{};
    frame.screenWidth = kScreenWidth;
    frame.screenHeight = kScreenHeight;
    frame.padConnected = true;
    if (!world_) return;
    TrackLevel();
    Hash();
    const LevelController* level = GameContext::Of(*world_).level;
    const bool playing = level && level->LevelStarted() && !level->LevelEnded();
    // Runs before this frame's tap is chosen, so the last tap it is given comes from an earlier
    // frame.
    if (settings_.keepLedger) ledger_.Observe(*world_, screens_.LastTapped(), playing);
    // A tap is one frame of contact and one empty frame: pressed in frame 10, lifted in 11, and
    // the next can come in 12 at the earliest.
    if (releasing_) {
        releasing_ = false;  // the finger of last frame's tap lifts
        return;
    }
    if (playing && PlayerController::Of(*world_)) {
        frame.padStick = pilot_.Steer(*world_);
        return;
    }
    Vector2 at{0};
    if (screens_.ChooseTap(*world_, random_, {kScreenWidth, kScreenHeight}, at)) {
        frame.AddContact(1, at);
        releasing_ = true;
    }
}

}  // namespace vantora::game
