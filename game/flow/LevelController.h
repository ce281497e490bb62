#pragma once
// The per-level director: configures the level, starts play after its start sequence, ends it on
// the win or the loss and shows the result screens; it plays the level's sounds. Its parts, each
// in its own file: the head-up display (hud), the bonus level's timer (bonusTimer), the routes
// the result screens take (results) and the start sequence (startSequence).
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "game/core/ILevelHost.h"
#include "game/core/ILevelHud.h"
#include "game/core/ILevelMenuHost.h"
#include "game/flow/BonusTimer.h"
#include "game/flow/LevelHud.h"
#include "game/flow/ResultRouting.h"
#include "game/flow/StartSequence.h"
#include "game/player/Input.h"

namespace vantora {
class AudioClip;
class AudioMixer;
class AudioSource;
}  // namespace vantora

namespace vantora::game {

class GameManager;
class SaveStateRunRecord;
struct ContractObject;

class LevelController : public Component, public ILevelHost, public ILevelMenuHost {
  public:
    LevelController();
    ~LevelController() override;
    std::string TypeName() const override { return "LevelController"; }

    // --- level configuration (authored) ---
    bool isBonusScene = false;
    bool isItemOfferScene = false;
    float cameraIntroFOV = 50;  // degrees, while the start screen shows
    AssetRef levelMusicAddress;
    AssetRef buttonTapSoundAddress;
    AssetRef uiSoundAddress;  // the interface click played by uiAudioSource
    std::shared_ptr<AudioClip> levelMusic;
    std::shared_ptr<AudioClip> buttonTapSound;
    Input::VirtualPad virtualPad;  // the level's thumb pad, registered at creation
    // Builds the HUD, the start screen and the result screens in code at creation for every one
    // that is not authored.
    bool buildScreens = true;

    // --- screens and parts of the scene ---
    Handle<GameObject> inputCanvas, inGameScreen, startScreen, startScreenButtons, contractScreen,
        contractPanel;
    Handle<GameObject> doubleMoneyScreen, winScreen, failScreen, controlHint, canvasParent;
    // A bonus level's own win screen, apart from winScreen, which a contract's last sub-level needs.
    Handle<GameObject> bonusWinScreen;
    Handle<GameObject> skinSelectionButton;
    Handle<GameObject> contractListScreen;  // every contract, finished ones to play again
    // Shows the contract list; `closed` (may be empty) runs when its back button closes it.
    std::function<void(std::function<void()> closed)> showContractList;
    Handle<AudioSource> soundAudioSource, uiAudioSource;
    std::shared_ptr<AudioMixer> levelMixer;  // the mixer the level's sources play through
    // Screens loaded by address at the start (templates); empty ones are skipped.
    AssetRef itemSelectionCanvas, skinSelectionCanvas, tutorialCompleteCanvas, bonusWinCanvas,
        bonusFailCanvas;

    // --- the parts ---
    LevelHud hud;
    BonusTimer bonusTimer;
    ResultRouting results;
    StartSequence startSequence;

    // --- run-time state ---
    bool levelStarted = false;
    bool hasStartedLevelStartRoutine = false;  // the bonus countdown has begun
    bool waitForItemCollection = false;
    bool inItemScreen = false;
    bool isInSkinAnnouncer = false;
    Handle<GameObject> itemCollectionScreen;
    Handle<GameObject> skinSelectionScreen;
    float levelStartTime = 0;

    // --- what the menus and skins reach (ILevelMenuHost) ---
    Handle<GameObject>& StartScreen() override { return startScreen; }
    Handle<GameObject>& StartScreenButtons() override { return startScreenButtons; }
    Handle<GameObject>& SkinSelectionButton() override { return skinSelectionButton; }
    Handle<GameObject>& SkinSelectionScreen() override { return skinSelectionScreen; }
    Handle<GameObject>& ContractScreen() override { return contractScreen; }
    Handle<GameObject>& ContractPanel() override { return contractPanel; }
    Handle<GameObject>& ContractListScreen() override { return contractListScreen; }
    void SetShowContractList(std::function<void(std::function<void()> closed)> show) override {
        showContractList = std::move(show);
    }
    void IndicateLackOfCurrency() override { hud.IndicateLackOfCurrency(); }
    void RefreshCurrencyDisplay() override { hud.RefreshCurrencyDisplay(); }
    void SkinAnnouncerDone() override { isInSkinAnnouncer = false; }

    // The game manager of the world this level runs in, or null (a level opened on its own).
    GameManager* Manager() const;

    // The level was won or lost; later ends are ignored.
    bool LevelEnded() const { return levelEnded_; }
    // The start sequence has run to its end.
    bool StartSequenceDone() const { return startSequence.Done(); }
    // False in the tutorial; true on a contract's first sub-level; else whether it is the last.
    bool ShowContractScreen() const override;
    bool IsLastSubLevel() const;

    // --- play ---
    void StartLevel();
    void LevelWon() override;
    void LevelLost() override;
    bool LevelStarted() const override { return levelStarted; }
    void OpenSkinSelectionCanvas();
    // A menu screen opened from the start screen has closed: the start screen shows again while
    // the level still waits for its start tap.
    void ReturnToStartScreen() override;

    // --- sounds ---
    void PlaySound(const std::shared_ptr<AudioClip>& clip, float volume) override;
    void PlayUIButtonSound() override;
    // After `delay` seconds, the level music unless it already plays.
    void PlayMusicDelayed(float delay) override;
    void TurnOffControlHint() override;
    bool PlayLevelSound(const std::shared_ptr<AudioClip>& clip, float volume) override;
    // The game manager's current contract's target name.
    std::string ContractTargetName() const override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    friend class ResultRouting;
    friend class StartSequence;

    Routine MusicLater(float delay);
    void ShowScreen(const Handle<GameObject>& screen, bool on);
    // The contract's win: its reward, then the tutorial's close or the contract-complete screen.
    void ShowContractWon(const ContractObject* contract);
    // Stops the ninja and puts it in its final state.
    void MarkPlayerDone();
    int SubLevelCount() const;
    const ContractObject* Contract() const;
    std::string SceneName() const;
    int PlayTimeSeconds() const;

    bool levelEnded_ = false;
    bool playStarted_ = false;  // StartLevel ran
    RoutineHandle musicRoutine_;
    Sequence screenTransition_;  // the start, item and in-game screens scaling in and out
    std::shared_ptr<AudioClip> uiSound_;
    std::unique_ptr<SaveStateRunRecord> runRecord_;
};

}  // namespace vantora::game
