#pragma once
// What the menus and the skins need of the level's director: its screens and buttons (the menus
// and skins built in code fill the empty ones), its sounds, its balance display and the way back
// to the start screen. The level controller implements it and stands in its world's GameContext
// (levelMenuHost) while it lives; without one (a screen opened alone) these steps are skipped.
#include <functional>
#include <memory>

#include "engine/scene/Object.h"

namespace vantora {
class AudioClip;
class GameObject;
}  // namespace vantora

namespace vantora::game {

class ILevelMenuHost {
  public:
    virtual ~ILevelMenuHost() = default;

    // --- the level's screens and buttons; each empty when the level has none ---
    virtual Handle<GameObject>& StartScreen() = 0;
    // The row of menu buttons on the start screen.
    virtual Handle<GameObject>& StartScreenButtons() = 0;
    // The start screen's button that opens the skin selection screen.
    virtual Handle<GameObject>& SkinSelectionButton() = 0;
    // The skin selection screen, once the level has loaded it.
    virtual Handle<GameObject>& SkinSelectionScreen() = 0;
    virtual Handle<GameObject>& ContractScreen() = 0;
    // The start screen's panel of the current contract.
    virtual Handle<GameObject>& ContractPanel() = 0;
    // Every contract, finished ones to play again.
    virtual Handle<GameObject>& ContractListScreen() = 0;
    // How the level shows the contract list; `closed` (may be empty) runs when it closes.
    virtual void SetShowContractList(std::function<void(std::function<void()> closed)> show) = 0;
    // False in the tutorial; true on a contract's first sub-level; else whether it is the last.
    virtual bool ShowContractScreen() const = 0;

    // --- sounds ---
    virtual void PlaySound(const std::shared_ptr<AudioClip>& clip, float volume) = 0;
    virtual void PlayUIButtonSound() = 0;
    // After `delay` seconds, the level music unless it already plays.
    virtual void PlayMusicDelayed(float delay) = 0;

    // --- the balance display ---
    virtual void IndicateLackOfCurrency() = 0;
    virtual void RefreshCurrencyDisplay() = 0;

    // The skin announcer has gone: the level's start tap goes through again.
    virtual void SkinAnnouncerDone() = 0;
    // A menu screen opened from the start screen has closed: the start screen shows again while
    // the level still waits for its start tap.
    virtual void ReturnToStartScreen() = 0;
};

}  // namespace vantora::game
