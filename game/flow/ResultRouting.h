#pragma once
// The routes out of a finished level that the result screens take: on to the next level (through
// the review prompt when one is prepared), a revive, a restarted contract, a skipped level; and
// what those screens read about the run. Part of the level controller, which registers it as the
// level's IResultHost while it lives.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/screens/IResultHost.h"

namespace vantora::game {

class LevelController;

class ResultRouting : public IResultHost {
  public:
    explicit ResultRouting(LevelController& level) : level_(&level) {}
    ResultRouting(const ResultRouting&) = delete;
    ResultRouting& operator=(const ResultRouting&) = delete;

    bool fetchedReviewInfo = false;

    void RequestNextLevel(bool saveLevelProgress, float delayAd = -1) override;
    void RequestRevive() override;
    void RestartLevel();
    void RestartContract() override;
    void SkipLevel() override;
    // The tutorial's last level is done: the game manager moves on and the next level loads.
    void GoToNextLevelAfterTutorial();
    void PlayUIButtonSound() override;
    void RefreshCurrencyDisplay() override;
    float LevelTime() const override;
    float StartCountdownTime() const override;
    int PlayerHealth() const override;
    int ContractsInWorld() const override;
    std::string WorldName() const override;
    std::string WorldThumbnail() const override;
    void FetchNextWorldName(std::function<void(const std::string&, const std::string&)> done) override;
    bool FinishesAllContracts() const override;
    void OpenContractList() override;

    // Asks the review service for its prompt, shown on the way to the next level when ready.
    Routine PrepareReview();

  private:
    Routine ShowReview(bool saveLevelProgress);

    LevelController* level_;
    // The prepared review prompt, kept across the answer's frames.
    struct ReviewState {
        bool done = false;
        bool ok = false;
        int status = 0;
    };
    std::shared_ptr<ReviewState> review_;
    bool reviewPrepared_ = false;
};

}  // namespace vantora::game
