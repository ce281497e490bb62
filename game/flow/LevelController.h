#pragma once
// The per-level director: the start sequence, the tap that starts play, the win and the loss,
// and the routes from the result screens back to the game manager. It also owns the level's
// head-up display (opponent counter, kill streak, flying text, flash, coins), its sounds, the
// bonus level's timer and countdown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "game/core/ILevelHost.h"
#include "game/core/ILevelHud.h"
#include "game/player/Input.h"
#include "game/screens/IResultHost.h"

namespace vantora {
class AudioClip;
class AudioMixer;
class AudioSource;
}  // namespace vantora

namespace vantora::game {

class CountdownCanvas;
class CoinCounter;
class CurrencyDisplay;
class SaveStateRunRecord;
struct ContractObject;

class LevelController : public Component, public ILevelHost, public ILevelHud, public IResultHost {
  public:
    LevelController();
    ~LevelController() override;
    std::string TypeName() const override { return "LevelController"; }

    // The live controller, or null between levels.
    static LevelController* Instance() { return instance; }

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

    // --- HUD ---
    Handle<Label> enemyCounter;  // "killed/total"; its parent is the counter's panel
    int totalAmountOfEnemies = 0;
    int amountOfKilledEnemies = 0;
    Handle<Label> killstreakText;
    std::vector<LocalisedText> killstreakStrings;  // entry 0 for 2 kills, the last for all longer
    float showKillStreakText = 1;                  // seconds the banner stays at full size
    float killStreakInterval = 0.5f;               // a kill within this continues the streak
    int killedEnemyStreak = 0;
    Sequence killStreakSequence;
    Handle<Label> flyingText;
    Handle<Image> flashImage;
    Handle<CurrencyDisplay> currencyDisplay;
    // The "+ N" counter that floats over the ninja; hung on the ninja at its first pickup when
    // the ninja brings none of its own.
    Handle<CoinCounter> coinCounter;
    float levelTime = 30;  // bonus time limit; counts down while the timer runs
    float startCountdownTime = 0;
    Handle<Label> countdownText;  // the bonus timer; its parent is the timer's panel
    Handle<CountdownCanvas> countdownCanvas;

    // --- run-time state ---
    bool levelStarted = false;
    bool hasStartedLevelStartRoutine = false;
    bool waitForItemCollection = false;
    bool inItemScreen = false;
    bool isInSkinAnnouncer = false;
    Handle<GameObject> itemCollectionScreen;
    Handle<GameObject> skinSelectionScreen;
    float levelStartTime = 0;
    bool fetchedReviewInfo = false;

    // The level was won or lost; later ends are ignored.
    bool LevelEnded() const { return levelEnded_; }
    // The start sequence has run to its end.
    bool StartSequenceDone() const { return startSequenceDone_; }
    // The bonus timer is counting.
    bool BonusTimerRunning() const { return countdownRoutine_.IsRunning(); }
    // False in the tutorial; true on a contract's first sub-level; else whether it is the last.
    bool ShowContractScreen() const;

    // --- play ---
    void StartLevel();
    void LevelWon() override;
    void LevelLost() override;
    bool LevelStarted() const override { return levelStarted; }
    void RequestRevive() override;
    void RestartLevel();
    void RestartContract() override;
    void SkipLevel() override;
    void RequestNextLevel(bool saveLevelProgress, float delayAd = -1) override;
    void OpenSkinSelectionCanvas();
    // A menu screen opened from the start screen has closed: the start screen shows again while
    // the level still waits for its start tap.
    void ReturnToStartScreen();

    // --- HUD ---
    void AddEnemyCounter() override;
    void AddEnemyKill() override;
    void RefreshEnemyCounter();
    bool IsLastEnemy() const { return totalAmountOfEnemies == amountOfKilledEnemies + 1; }
    bool KilledAllEnemies() const { return amountOfKilledEnemies == totalAmountOfEnemies; }
    // `time` <= 0 leaves the text up until HideFlyingText.
    void ShowFlyingText(const std::string& text, float time) override;
    void HideFlyingText() override;
    void FlashScreen(float time, float startAlpha) override;
    // Twice `amount` joins the pending coins and the ninja's coin counter.
    void AddCurrency(int amount) override;
    void RemoveCurrency(int amount);
    void RefreshCurrencyDisplay() override;
    void IndicateLackOfCurrency();
    void PlaySound(const std::shared_ptr<AudioClip>& clip, float volume);
    void PlayUIButtonSound() override;
    // After `delay` seconds, the level music unless it already plays.
    void PlayMusicDelayed(float delay);
    void TurnOffControlHint() override;
    bool PlayLevelSound(const std::shared_ptr<AudioClip>& clip, float volume) override;
    // The game manager's current contract's target name.
    std::string ContractTargetName() const override;
    // --- what the result screens read ---
    float LevelTime() const override { return levelTime; }
    float StartCountdownTime() const override { return startCountdownTime; }
    int PlayerHealth() const override;
    int ContractsInWorld() const override;
    std::string WorldName() const override;
    std::string WorldThumbnail() const override;
    void FetchNextWorldName(std::function<void(const std::string&, const std::string&)> done) override;
    bool FinishesAllContracts() const override;
    void OpenContractList() override;

    // The bonus timer's text for `seconds` ("{0:00.00}": 30.00, 05.25).
    static void FormatLevelTime(float seconds, char (&out)[16]);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static inline LevelController* instance = nullptr;

    Routine StartSequence();
    Routine ReapplySavedItems();
    Routine PrepareReview();
    Routine ShowReview(bool saveLevelProgress);
    Routine DelayedStart();
    Routine KillStreakReset();
    Routine HideFlyingTextLater(float time);
    Routine MusicLater(float delay);
    Routine BonusStart();
    Routine BonusTimer();
    void SetStartScreens();
    void OpenItemSelection();
    void TapStart();
    void ShowScreen(const Handle<GameObject>& screen, bool on);
    // Loads a screen template under canvasParent; `loaded` gets it hidden.
    void LoadScreen(const AssetRef& address, void (LevelController::*loaded)(GameObject&));
    void SkinSelectionLoaded(GameObject& g);
    void ItemSelectionLoaded(GameObject& g);
    void TutorialCompleteLoaded(GameObject& g);
    void BonusWinLoaded(GameObject& g);
    void BonusFailLoaded(GameObject& g);
    void GoToNextLevelAfterTutorial();
    void StopBonusTimer();
    // Stops the ninja and puts it in its final state.
    void MarkPlayerDone();
    int SubLevelCount() const;
    bool IsLastSubLevel() const;
    const ContractObject* Contract() const;
    std::string SceneName() const;
    int PlayTimeSeconds() const;

    bool levelEnded_ = false;
    bool playStarted_ = false;  // StartLevel ran
    bool tutorialCompleteLoaded_ = false;
    bool startSequenceDone_ = false;
    bool tutorialStartScheduled_ = false;
    bool itemSelectionLoaded_ = false;
    RoutineHandle countdownRoutine_;
    RoutineHandle killStreakRoutine_;
    RoutineHandle flyingTextRoutine_;
    RoutineHandle musicRoutine_;
    Tween counterShake_;
    Tween flashTween_;
    Tween bannerShake_;
    Sequence startSequence_;
    std::shared_ptr<AudioClip> uiSound_;
    std::unique_ptr<SaveStateRunRecord> runRecord_;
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
