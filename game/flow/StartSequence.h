#pragma once
// How a level begins, in named steps: the audio settings, the start screens, the path this
// sub-level takes (choose a skin and items, or restore the run's weapon), the wait for the
// ninja's model, the level's music and reports, and then the wait for the tap that starts play.
// Part of the level controller, which runs it from its Start and polls the tap each frame.
#include "engine/scene/Component.h"

namespace vantora {
struct AssetRef;
}

namespace vantora::game {

class GameManager;
class IRunItems;
class Input;
class LevelController;

class StartSequence {
  public:
    explicit StartSequence(LevelController& level) : level_(&level) {}
    StartSequence(const StartSequence&) = delete;
    StartSequence& operator=(const StartSequence&) = delete;

    // Every step in order, to the wait for the start tap.
    Routine Run();
    // The sequence has run to its end.
    bool Done() const { return done_; }
    // Each frame before play: the tutorial starts on its own, else a tap (or an offer's loaded
    // item screen) starts play or opens the item selection. True while the tap is awaited.
    bool PollStartTap(Input& in);
    // The tutorial's closing screen came from its template or was built; the win shows it.
    bool TutorialCompleteLoaded() const { return tutorialCompleteLoaded_; }

  private:
    // What this sub-level does before play.
    struct Path {
        bool restoreWeapon = false;
        bool chooseSkin = false;
        bool chooseItems = false;
    };

    void ApplyAudioSettings(GameManager* gm);
    void ShowStartScreens(IRunItems* items);
    void ShowStartOrAnnouncer();
    Path ChoosePath(GameManager* gm) const;
    void LoadChoiceScreens(const Path& path, IRunItems* items);
    Routine WaitForNinjaModel();
    void EquipRunWeapon(IRunItems* items);
    void StartMusicAndReports(GameManager& gm);
    void LoadTutorialCompleteScreen();
    void PrepareBonusLevel();
    void HideLoadingScreen(GameManager& gm);
    Routine ReapplySavedItems();

    Routine StartTutorialShortly();
    void TapStart();
    void OpenItemSelection();

    // Loads a screen template under the level's canvas parent; `loaded` gets it hidden.
    void LoadScreen(const AssetRef& address, void (StartSequence::*loaded)(GameObject&));
    void SkinSelectionLoaded(GameObject& g);
    void ItemSelectionLoaded(GameObject& g);
    void TutorialCompleteScreenLoaded(GameObject& g);
    void BonusWinLoaded(GameObject& g);
    void BonusFailLoaded(GameObject& g);

    LevelController* level_;
    bool done_ = false;
    bool tutorialCompleteLoaded_ = false;
    bool tutorialStartScheduled_ = false;
    bool itemSelectionLoaded_ = false;
};

}  // namespace vantora::game
