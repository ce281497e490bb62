#pragma once
// What the result screens need from the level's director: the routes out of the level, its
// sounds and coin display, the bonus timer's values and the world's contracts. The level
// controller's routing implements it and stands in the game context (GameContext::results)
// while it lives; without one the screens still credit coins but go nowhere.
#include <functional>
#include <string>

namespace vantora::game {

class IResultHost {
  public:
    virtual ~IResultHost() = default;
    // Leaves for the next level; `saveLevelProgress` advances the saved position first.
    virtual void RequestNextLevel(bool saveLevelProgress, float delayAd) = 0;
    // Replays the level: free once per run or with an extra life, else through an offer.
    virtual void RequestRevive() = 0;
    virtual void RestartContract() = 0;
    // Passes over the lost level: the next level, or on a contract's last level the end of the
    // run as a won contract ends it, without its reward.
    virtual void SkipLevel() = 0;
    virtual void PlayUIButtonSound() = 0;
    virtual void RefreshCurrencyDisplay() = 0;
    // Seconds left on the bonus timer.
    virtual float LevelTime() const = 0;
    // Seconds the bonus timer started from.
    virtual float StartCountdownTime() const = 0;
    // The ninja's health; above 0 when there is no ninja.
    virtual int PlayerHealth() const = 0;
    // Contracts in the current world (0 when unknown).
    virtual int ContractsInWorld() const = 0;
    // Localised name of the current world.
    virtual std::string WorldName() const = 0;
    // Texture address of the current world's picture; empty without one.
    virtual std::string WorldThumbnail() const = 0;
    // Hands the next world's localised name and picture address to `done` once its definition
    // has loaded; never calls it when there is no next world.
    virtual void FetchNextWorldName(
        std::function<void(const std::string& name, const std::string& thumbnail)> done) = 0;
    // The contract being finished is the content's last: with it every contract is done.
    virtual bool FinishesAllContracts() const = 0;
    // Shows the list of every contract, from which a finished one is played again.
    virtual void OpenContractList() = 0;
};

}  // namespace vantora::game
