/*
 * Carries the player from a finished level to whatever comes next and answers the result screens'
 * questions about the run. Moves forward meet in RequestNextLevel, which takes a detour through
 * the review prompt when one is prepared and otherwise has the game manager load the level.
 * Retries go through the manager's restart calls instead. PrepareReview has to succeed before that
 * detour is taken, and ShowReview then comes back to RequestNextLevel to finish the move. Run
 * state lives in the shared SaveState record, so it is changed before a load or restart begins.
 */
#include "game/flow/ResultRouting.h"

#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/GameObject.h"
#include "engine/services/ServiceQueue.h"
#include "engine/services/Services.h"
#include "game/core/GameContext.h"
#include "game/core/IRewardOffers.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"
#include "game/services/AnalyticsGate.h"
#include "game/services/TessalyAnalytics.h"

namespace vantora::game {

void ResultRouting::RequestRevive() {
    SendEvent("revive_tapped");
    SaveState::State& record = SaveState::Of(level_->GetWorld()).Current();
    // Either an unused free revive or an owned booster restarts the level at once. With the free
    // one used and no booster, the player has to go through a rewarded offer.
    if (!record.usedFreeRevive || record.ownsReviveBooster) {
        record.ownsReviveBooster = false;
        record.usedFreeRevive = true;
        RestartLevel();
        return;
    }
    if (IRewardOffers* offers = GameContext::Of(level_->GetWorld()).rewardOffers) {
        // The offer can answer after this level is gone, so the callback holds a handle and does
        // nothing once it no longer resolves.
        Handle<LevelController> self(level_);
        offers->ShowRewarded("winscreen_request_revive", [self] {
            if (auto* c = self.Get()) c->results.RestartLevel();
        });
    } else {
        Log::Info("LevelController: no reward offers to pay for a revive");
    }
}

void ResultRouting::RestartLevel() {
    GameManager* gm = level_->Manager();
    if (!gm) return;
    gm->PlaySound(level_->buttonTapSound);
    gm->RestartCurrentLevel();
}

void ResultRouting::RestartContract() {
    SendEvent("restart_tapped");
    GameManager* gm = level_->Manager();
    if (!gm) return;
    TessalyAnalytics::OverrideStage(0);
    // The contract starts over from its first sub-level, index 0. The position and the reset run
    // are saved before the restart, so the stored record already matches what is about to load.
    SaveState::Of(level_->GetWorld()).Current().currentSubLevel = 0;
    SaveState::Of(level_->GetWorld()).ResetGameplay();
    SaveState::Of(level_->GetWorld()).Save(false, false);
    gm->PlaySound(level_->buttonTapSound);
    gm->RestartCurrentContract();
}

void ResultRouting::SkipLevel() {
    GameManager* gm = level_->Manager();
    if (!gm) return;
    // Inside a contract, or anywhere in the tutorial, a skip is a plain step forward. It passes
    // true because the position has not been moved here, unlike the path below, which calls
    // GetNextLevel itself and passes false.
    if (!level_->IsLastSubLevel() || SaveState::Of(level_->GetWorld()).IsTutorial()) {
        RequestNextLevel(true, -1);
        return;
    }
    // Skipping a contract's last level ends the run, as winning it would: the free revive and
    // reroll, health, armour and items do not carry into the next contract. No reward is paid.
    const bool lastOfAll = gm->AtLastContract();
    SaveState::Of(level_->GetWorld()).ResetGameplay();
    gm->GetNextLevel();
    if (lastOfAll && level_->showContractList) {
        // Past the content's last contract: the list says every contract is done and offers
        // them all; its back button goes on to the saved position (the first harbour contract).
        level_->ShowScreen(level_->failScreen, false);
        // The list stays open until the player leaves it, so its callback checks that the level
        // still exists before loading on.
        Handle<LevelController> self(level_);
        level_->showContractList([self] {
            if (LevelController* c = self.Get()) c->results.RequestNextLevel(false, -1);
        });
        return;
    }
    RequestNextLevel(false, -1);
}

void ResultRouting::GoToNextLevelAfterTutorial() {
    GameManager* gm = level_->Manager();
    if (!gm) return;
    // The manager moves the position first, so the request passes false for saving progress.
    gm->GetNextLevel();
    RequestNextLevel(false, -1);
}

void ResultRouting::RequestNextLevel(bool saveLevelProgress, float delayAd) {
    (void)delayAd;  // no advertisement between levels
    GameManager* gm = level_->Manager();
    if (!gm) return;
    gm->CompleteUpdate();
    if (reviewPrepared_) {
        // Cleared before the prompt starts, because ShowReview ends by calling this method again.
        // With the flag still set, that second call would open another prompt instead of loading
        // the level.
        reviewPrepared_ = false;
        SendEvent("review_prompt_open");
        level_->StartRoutine(ShowReview(saveLevelProgress));
        return;
    }
    SendEvent("request_next_level");
    gm->LoadNextLevel(saveLevelProgress);
}

void ResultRouting::PlayUIButtonSound() {
    level_->PlayUIButtonSound();
}

void ResultRouting::RefreshCurrencyDisplay() {
    level_->hud.RefreshCurrencyDisplay();
}

// ---------------------------------------------------------------- review prompt

Routine ResultRouting::PrepareReview() {
    InAppReview* service = Services::Review();
    if (!service) co_return;
    auto state = std::make_shared<ReviewState>();
    review_ = state;
    // The callback owns a share of the state, so an answer that comes after this routine has ended
    // still writes to live memory.
    service->RequestReviewFlow([state](ServiceStatus s) {
        state->status = static_cast<int>(s);
        state->done = true;
    });
    // A raw pointer in the predicate: g++ 12 miscounts a shared_ptr captured inside co_await.
    const ReviewState* answer = state.get();
    co_await Wait::Until([answer] { return answer->done; });
    const auto status = static_cast<ServiceStatus>(state->status);
    if (status != ServiceStatus::Success) {
        const std::string line = std::string("IAR Fetch: ") + StatusName(status);
        Log::Error(line);
        if (CrashReporter* crash = Services::Crash()) crash->RecordError(line);
        co_return;
    }
    fetchedReviewInfo = true;
    reviewPrepared_ = true;
}

Routine ResultRouting::ShowReview(bool saveLevelProgress) {
    InAppReview* service = Services::Review();
    // A missing service or an unfetched prompt skips straight to the level request, and a failed
    // launch is only logged and recorded. None of these keeps the player from the next level.
    if (service && fetchedReviewInfo) {
        auto state = std::make_shared<ReviewState>();
        service->LaunchReviewFlow([state](ServiceStatus s) {
            state->status = static_cast<int>(s);
            state->done = true;
        });
        // A raw pointer in the predicate: g++ 12 miscounts a shared_ptr captured inside co_await.
        const ReviewState* answer = state.get();
        co_await Wait::Until([answer] { return answer->done; });
        review_.reset();
        const auto status = static_cast<ServiceStatus>(state->status);
        if (status != ServiceStatus::Success) {
            const std::string line = std::string("IAR Show: ") + StatusName(status);
            Log::Error(line);
            if (CrashReporter* crash = Services::Crash()) crash->RecordError(line);
        }
    }
    // One fetch serves one prompt; showing another takes a new PrepareReview.
    fetchedReviewInfo = false;
    // The caller's choice carries through the prompt.
    RequestNextLevel(saveLevelProgress, -1);
}

// ---------------------------------------------------------------- what the result screens read

float ResultRouting::LevelTime() const {
    return level_->bonusTimer.levelTime;
}

float ResultRouting::StartCountdownTime() const {
    return level_->bonusTimer.startCountdownTime;
}

int ResultRouting::PlayerHealth() const {
    const PlayerController* p = PlayerController::Of(level_->GetWorld());
    // With no player in the world, the screens get the starting health rather than zero.
    return p ? p->HealthPoints() : SaveState::startPlayerHealth;
}

int ResultRouting::ContractsInWorld() const {
    GameManager* gm = level_->Manager();
    return gm && gm->currentWorld ? static_cast<int>(gm->currentWorld->contracts.size()) : 0;
}

std::string ResultRouting::WorldName() const {
    GameManager* gm = level_->Manager();
    return gm && gm->currentWorld ? Localisation::Get(gm->currentWorld->worldName) : std::string();
}

std::string ResultRouting::WorldThumbnail() const {
    GameManager* gm = level_->Manager();
    return gm && gm->currentWorld ? gm->currentWorld->thumbnail.address : std::string();
}

void ResultRouting::FetchNextWorldName(std::function<void(const std::string&, const std::string&)> done) {
    GameManager* gm = level_->Manager();
    AssetSystem* assets = AssetSystem::Instance();
    std::string address;
    // When there is no next world or a needed part is missing, done is not called, so a caller
    // must not wait for it. A load that yields no world is dropped silently too.
    if (!gm || !assets || !done || !gm->TryGetNextWorldAddress(address)) return;
    assets->Load<WorldObject>(address, level_,
                              [done = std::move(done)](std::shared_ptr<const WorldObject> w) {
                                  if (w) done(Localisation::Get(w->worldName), w->thumbnail.address);
                              });
}

bool ResultRouting::FinishesAllContracts() const {
    GameManager* gm = level_->Manager();
    return gm && gm->AtLastContract();
}

void ResultRouting::OpenContractList() {
    // The level's own hook comes first, here with no callback for leaving the list. The plain
    // screen object is the fallback, and with neither set nothing happens.
    if (level_->showContractList)
        level_->showContractList(nullptr);
    else if (GameObject* screen = level_->contractListScreen.Get())
        screen->SetActive(true);
}

}  // namespace vantora::game
