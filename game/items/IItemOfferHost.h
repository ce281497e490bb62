#pragma once
// What the item offer screen and the item catalogue need from the level's director: whether
// this is an item-award stop, starting the level, its sounds, its balance display and the
// loading screen. The start scene registers one in its world's GameContext; without one (a screen or
// catalogue used alone) these steps are skipped.
#include <memory>

namespace vantora {
class AudioClip;
}

namespace vantora::game {

class IItemOfferHost {
  public:
    virtual ~IItemOfferHost() = default;
    // A level controller runs the current level.
    virtual bool HasLevel() const = 0;
    // The current level is an item-award stop.
    virtual bool IsItemOfferScene() const = 0;
    // A game manager runs (a real game, not a screen opened alone).
    virtual bool HasGameManager() const = 0;
    virtual void StartLevel() = 0;
    virtual void PlaySound(const std::shared_ptr<AudioClip>& clip, float volume) = 0;
    virtual void PlayUIButtonSound() = 0;
    // The balance display's lack-of-coins signal.
    virtual void IndicateLackOfCurrency() = 0;
    virtual void RefreshCurrencyDisplay() = 0;
    // Takes the loading screen down at once.
    virtual void HideLoadingScreen() = 0;
};

}  // namespace vantora::game
