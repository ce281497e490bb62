#pragma once
// The one object that lives as long as the application: start-up (settings, save record,
// outside services, consent screen, update prompt), the loading screen over every level
// change, the two audio sources and the mixer switches, and the walk through worlds,
// contracts and sub-levels with the level loads.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/content/ContractObject.h"
#include "game/core/IGameMenuHost.h"
#include "game/flow/ContentTree.h"
#include "game/persistence/StartupLoad.h"

namespace vantora {
class AudioClip;
class AudioMixer;
class AudioSource;
class Label;
class RectTransform;
}  // namespace vantora

namespace vantora::game {

class GameManager : public Component, public IGameMenuHost {
  public:
    std::string TypeName() const override { return "GameManager"; }

    // --- authored ---
    AssetRef worldListAddress;
    std::shared_ptr<const WorldList> worldList;
    std::shared_ptr<AudioMixer> audioMixer;
    Handle<AudioSource> musicSource;
    Handle<AudioSource> soundSource;
    LocalisedText tosLink;  // address of the terms page in the current language; may be empty
    float timeoutTime = 5;  // start-up timeout, game seconds
    Handle<GameObject> personalizedAdsPanel;
    bool waitForTOS = true;
    Handle<GameObject> loadingScreenCanvas;
    Handle<RectTransform> cutoutTransform;  // the hole in the loading screen
    float transitionTime = 0.5f;
    Vector2 cutoutMaxSize{3000, 3000};
    bool inLoadingScreen = false;
    Handle<GameObject> loadingText;                   // the title and "loading" words, shown while covered
    Handle<Label> loadingError;                       // why a level could not be loaded
    static constexpr float kLoadErrorSeconds = 2.5f;  // real seconds the error shows
    Handle<GameObject> updateCanvas;
    Handle<Image> updateProgress;
    Handle<Image> iconImage;
    Sprite updateCompleteSprite;
    // Used when tosLink is empty.
    std::string privacyPolicyAddress = "https://vantora.example/privacy";

    // --- loaded position ---
    std::shared_ptr<const WorldObject> currentWorld;
    std::shared_ptr<const ContractObject> currentContract;
    std::shared_ptr<const WorldObject> CurrentWorld() const override { return currentWorld; }
    std::shared_ptr<const ContractObject> CurrentContract() const override { return currentContract; }
    const std::string& CurrentWorldAddress() const { return currentWorldAddress_; }
    const std::string& CurrentContractAddress() const { return currentContractAddress_; }
    // Address of the level scene loaded last.
    const std::string& CurrentSceneAddress() const { return currentSceneAddress_; }

    bool BackendInitialized() const { return backendInitialized_; }
    // A level load has been asked for and its scene has not arrived yet.
    bool LoadUnderWay() const { return loadUnderWay_; }
    // Start at this level instead of the saved position (developer flag); cleared once used.
    // A level of the content tree becomes the position and plays as in normal play; an
    // address that names no level ends the game with exit status 3.
    std::string levelOverride;
    static constexpr int kUnknownLevelExitStatus = 3;
    // The override plays alone, outside its contract, leaving the saved position (tests).
    bool levelOnItsOwn = false;
    // The shipped progression tree and GUIDs, read at creation (null without an asset system).
    const ContentTree* Content() const { return contentTree_.get(); }

    void ToggleLoadingScreen(bool on, bool instant);
    // Saves the record and the preferences after `delay` real seconds; a later call replaces it.
    void ForceSaveDelayed(float delay);
    // Real seconds a settings change waits before it is written, so a row of taps writes once.
    static constexpr float kPreferencesSaveDelay = 0.5f;
    // Writes the preferences now if they changed (application end, focus loss).
    void SavePreferencesNow();
    void ChangeVolume(const std::string& variable, float value);
    void ToggleVolume(const std::string& variable, bool on) override;
    void ToggleMusicVolume(bool on) override;
    void ToggleSFXVolume(bool on) override;
    void ToggleAllAudio(bool on);
    void SyncAudioAndSettings();
    void SetAudioMixer(std::shared_ptr<AudioMixer> mixer);
    void PlayMusic(const std::shared_ptr<AudioClip>& clip) override;
    bool IsPlayingMusic() const;
    bool IsPlayingTrack(const std::shared_ptr<AudioClip>& clip) const;
    void PlaySound(const std::shared_ptr<AudioClip>& clip);
    void OpenTermsOfService();
    void AcceptTOS();
    void CompleteUpdate();

    // --- progression ---
    void GetNextLevel();
    // Saves the record with the position after the level just won, so that leaving on the win
    // screen keeps the win; the position in memory moves on only when the player continues.
    void SaveLevelWon();
    void LoadNextLevel(bool saveLevelProgress);
    void RestartCurrentLevel();
    void RestartCurrentContract();
    void LoadCurrentLevel();
    // The world after the current one; at the last world the first (index 0) and false.
    bool TryGetNextWorldAddress(std::string& address) const;
    // The contract after the current one in the loaded world; none and false at its end.
    bool TryGetNextContractAddress(std::string& address) const override;
    // Loads the next world (also at the last) and hands over its first contract's address, or
    // an error text when it has none.
    void GetFirstContractOfNextWorld(
        std::function<void(std::optional<std::string> address, std::string error)> done);
    void ResetGame() override;

    // --- replaying contracts (running numbers count the contracts after the tutorial) ---
    // Contracts finished in playing order: every contract below this number is done.
    int FinishedContracts() const override;
    // Contracts after the tutorial in the content; 0 when unknown.
    int ContractsAfterTutorial() const override;
    const std::vector<ContractCard>& ContractCards() const override;
    // Running number of the contract at the saved position; -1 in the tutorial.
    int CurrentContractNumber() const;
    // The contract at the position is the content's last: winning it finishes every contract.
    bool AtLastContract() const;
    // Contract `number` may be started from the contract list: it is finished, or it is the
    // first one not finished yet.
    bool CanStartContract(int number) const;
    // Ends the run in progress (coins, skins and unlocked items stay) and plays contract
    // `number` from its first level; false (nothing changed) when it may not be started.
    bool StartContract(int number) override;

    // Raised when a level scene has loaded (after its objects woke).
    Event<const std::string&> OnLevelLoaded;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    // The one end of the start-up, whichever path (ready or timed out) gets there first: the
    // consent goes to the ad service and the first level loads. Later calls do nothing.
    void FinishStartup();
    // Writes the preferences when a field changed since the last write (debounced).
    void WatchPreferences();
    Routine SavePreferencesAfter(float delay);
    void StartOnlineInitialisation();
    void FinishOnlineInitialisation();
    void ShowConsentScreen();
    Routine WaitForInitialisation();
    // The --level start: the record, then the chosen level at once (no consent wait).
    Routine StartAtLevelOverride();
    Routine StartupTimeout();
    Routine DelayedSave(float delay);
    Routine LoadLevelDelayed();
    Routine InAppUpdate();
    void OnWorldLoaded(std::shared_ptr<const WorldObject> world, std::string address, bool overrideSave);
    void OnContractLoaded(std::shared_ptr<const ContractObject> contract, std::string address,
                          bool overrideSave);
    void OnSceneLoaded(bool overrideSave);
    void LoadScene(const std::string& address, bool overrideSave);
    // Reports a load whose request failed (a completion callback never runs then).
    template <typename Request>
    Routine WatchLoad(Request request, std::string what);
    // A world, contract or level did not load: the error on the loading screen and the log,
    // then back to the last level that loaded.
    void LevelLoadFailed(const std::string& why);
    Routine ReturnToLastGoodLevel();

    // Written by the backend's completion (perhaps on a worker thread, perhaps after this
    // object is gone), read once per frame by Update.
    struct BackendAnswer {
        std::atomic<bool> answered{false};
        std::atomic<int> status{0};
    };
    std::shared_ptr<BackendAnswer> backendAnswer_ = std::make_shared<BackendAnswer>();
    bool backendInitialized_ = false;
    bool backendStarted_ = false;
    bool consentShown_ = false;
    bool loadUnderWay_ = false;
    RoutineHandle timeoutRoutine_;
    RoutineHandle waitRoutine_;
    RoutineHandle prefsRoutine_;
    bool startupFinished_ = false;
    // The stored preference fields as last written (or read), to notice changes.
    std::uint8_t writtenPreferences_ = 0;
    RoutineHandle saveRoutine_;
    RoutineHandle updateRoutine_;
    Tween cutoutTween_;
    StartupLoad startupLoad_;
    EventToken pushTokenToken_ = 0;
    EventToken pushMessageToken_ = 0;
    bool updateDownloaded_ = false;
    bool ignoreUpdate = false;
    std::string currentWorldAddress_;
    std::string currentContractAddress_;
    std::string currentSceneAddress_;
    std::unique_ptr<ContentTree> contentTree_;
    // A --level scene outside the content tree: loaded on its own instead of the position.
    std::string soloLevel_;
    struct LastGoodLevel {
        std::string scene;
        LevelPosition position;
        bool solo = false;
    };
    std::optional<LastGoodLevel> lastGoodLevel_;  // the level that loaded last
    bool returningToLastGood_ = false;            // a failure now leaves the error up
};

}  // namespace vantora::game
