/*
 * Drives the game around its levels: start-up, level loading, saved progress, sound and
 * application updates. Awake publishes the manager in GameContext and loads the preferences; Start
 * launches either the wait for the backend and the save, or the level override, and both lead to
 * RestartCurrentLevel. A load runs from LoadCurrentLevel through world, contract and scene, each
 * callback starting the next step, and ends in OnSceneLoaded or LevelLoadFailed. The position in
 * SaveState decides what is loaded, while inLoadingScreen and loadUnderWay_ hold back overlapping
 * requests.
 */
#include "game/flow/GameManager.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/services/Platform.h"
#include "engine/services/Reporting.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/AdManager.h"
#include "game/core/GameContext.h"
#include "game/flow/LevelProgression.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"
#include "game/services/AdEventLogger.h"
#include "game/services/AnalyticsGate.h"
#include "game/services/TessalyAnalytics.h"

namespace vantora::game {
namespace {
AssetSystem* Assets() {
    return AssetSystem::Instance();
}

void SetCutoutSize(RectTransform* cutout, const Vector2& size) {
    if (cutout) cutout->sizeDelta = size;
}
}  // namespace

// ---------------------------------------------------------------- creation and start-up

void GameManager::Awake() {
    if (!Localisation::HasSelectedLanguage()) {
        Localisation::SelectLanguage("en");
        Log::Info("Locale was null, set to: " + Localisation::LanguageName("en"));
    }
    GameContext* context = &GameContext::Of(GetWorld());
    if (context->gameManager && context->gameManager != this)
        Log::Warning("A second GameManager was created; the newest one is used");
    // The newest manager takes over the context. OnDestroy clears these entries only while they
    // still name the manager being destroyed, so an older one that goes later leaves its successor
    // in place.
    context->gameManager = this;
    context->gameMenuHost = this;
    GetWorld().DontDestroyOnLoad(GetGameObject());
    // The context outlives its game manager, which clears these hooks when it goes.
    AnalyticsGate::gameManagerExists = [context] { return context->gameManager != nullptr; };
    // The hooks find the manager through the context at each call instead of capturing `this`, so
    // they follow a replacement and cope with none.
    AnalyticsGate::backendInitialized = [context] {
        return context->gameManager && context->gameManager->backendInitialized_;
    };
    AnalyticsGate::levelName = [context] {
        return context->gameManager ? context->gameManager->currentSceneAddress_ : std::string();
    };

    PlayerPreferences::Load();
    // The baseline for WatchPreferences, taken right after loading so that the loaded values do
    // not count as a change.
    writtenPreferences_ = PlayerPreferences::StoredBits();
    App::SetQualityLevel(PlayerPreferences::batteryMode ? 0 : 1);
    App::SetTargetFrameRate(PlayerPreferences::batteryMode ? 30 : 60);
    App::SetKeepScreenAwake(true);

    if (!worldList && !worldListAddress.Empty() && Assets()) {
        auto list = Assets()->Database().Load<WorldList>(worldListAddress.address);
        if (list)
            worldList = list.value;
        else
            Log::Error("GameManager: world list '" + worldListAddress.address + "': " + list.error);
    }
    // Loaded records are checked against the shipped content from the first load on.
    if (Assets() && !worldListAddress.Empty()) {
        // SaveState gets a plain pointer while the tree stays owned here, which is why OnDestroy
        // takes it back. It has to be in place before Start begins loading the records.
        contentTree_ = std::make_unique<ContentTree>(Assets()->Database(), worldListAddress.address);
        SaveState::Of(GetWorld()).SetCatalogue(contentTree_.get());
    }
    AdEventLogger::Log("gameManager_awake");
}

void GameManager::Start() {
    StartOnlineInitialisation();
    // Signs in and reads the cloud record when the player opted in (with its real-time
    // fallback to the local files), else loads the local files at once.
    startupLoad_.Begin(SaveState::Of(GetWorld()));
    if (!levelOverride.empty())
        StartRoutine(StartAtLevelOverride());
    else
        waitRoutine_ = StartRoutine(WaitForInitialisation());
    AdEventLogger::Log("gameManager_start");
}

void GameManager::StartOnlineInitialisation() {
    // The check runs once per manager; a repeated call must not start a second one whose answer
    // would overwrite the first.
    if (backendStarted_) {
        Log::Info("App services backend already initialised");
        return;
    }
    backendStarted_ = true;
    AppServicesBackend* backend = Services::Backend();
    if (!backend) {
        // No backend on this platform: the check "completes" at once as unavailable.
        backendAnswer_->status = static_cast<int>(AppServicesBackend::DependencyStatus::UnavailableMissing);
        // Set after the status, because Update reads the status as soon as it sees this flag.
        backendAnswer_->answered = true;
        return;
    }
    Log::Info("Initialising the app services backend");
    // The completion may run on a worker thread: it only stores the answer, Update acts on it.
    backend->CheckDependencies([answer = backendAnswer_](AppServicesBackend::DependencyStatus status) {
        // The same order as above: status first, then the flag. The lambda holds the shared answer
        // and not `this`, so a late completion does not touch the manager.
        answer->status = static_cast<int>(status);
        answer->answered = true;
    });
}

void GameManager::FinishOnlineInitialisation() {
    const auto status = static_cast<AppServicesBackend::DependencyStatus>(backendAnswer_->status.load());
    const std::string name = Services::Backend() ? Services::Backend()->Name() : std::string("backend");
    std::string lower = name;
    // tolower is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (status != AppServicesBackend::DependencyStatus::Available) {
        Log::Error(std::string("Could not resolve all app services dependencies: ") +
                   AppServicesBackend::DependencyStatusName(status));
        AdEventLogger::Log(lower + "_initialize_failed");
    } else {
        if (auto* a = Services::Analytics()) a->LogAppOpen();
        if (auto* push = Services::Push()) {
            // The subscription tokens are kept because OnDestroy needs them to unsubscribe.
            pushTokenToken_ = push->OnTokenReceived.Subscribe(
                [](const std::string&) { Log::Info("Received a push registration token"); });
            pushMessageToken_ =
                push->OnMessageReceived.Subscribe([](const std::string& title, const std::string& body) {
                    Log::Info("From: " + title);
                    Log::Info("Message ID: " + body);
                    Log::Info("Message Type: notification");
                });
        }
        Log::Info(name + " initialised; crash reports are collected");
        AdEventLogger::Log(lower + "_initialized");
    }
    // Set after a failure as well: it means that the answer has been dealt with, not that the
    // backend works. WaitForInitialisation depends on this to go on without a backend, and Update
    // to call this function once.
    backendInitialized_ = true;
}

void GameManager::Update() {
    if (!backendInitialized_ && backendAnswer_->answered) FinishOnlineInitialisation();
    startupLoad_.Update(Time::UnscaledDeltaTime());
    WatchPreferences();
}

void GameManager::WatchPreferences() {
    // While a delayed save is pending, further changes start no new one, so several quick changes
    // end in one write.
    if (PlayerPreferences::StoredBits() == writtenPreferences_ || prefsRoutine_.IsRunning()) return;
    prefsRoutine_ = StartRoutine(SavePreferencesAfter(kPreferencesSaveDelay));
}

Routine GameManager::SavePreferencesAfter(float delay) {
    co_await Wait::RealSeconds(delay);
    SavePreferencesNow();
}

void GameManager::SavePreferencesNow() {
    prefsRoutine_.Stop();
    const std::uint8_t bits = PlayerPreferences::StoredBits();
    // Compared again at the time of writing: a setting switched on and back off within the delay
    // writes nothing.
    if (bits == writtenPreferences_) return;
    PlayerPreferences::Save();
    writtenPreferences_ = bits;
}

void GameManager::ShowConsentScreen() {
    if (auto* panel = personalizedAdsPanel.Get()) panel->SetActive(true);
    // The panel may be shown again, but the event is sent once per manager.
    if (!consentShown_) {
        consentShown_ = true;
        SendEvent("consent_screen_open");
    }
}

Routine GameManager::WaitForInitialisation() {
    // A race with the wait below: whichever ends first stops the other, so one routine alone goes
    // on to the consent step and FinishStartup.
    timeoutRoutine_ = StartRoutine(StartupTimeout());
    // Both conditions are needed, since the level to load comes from the saved record.
    co_await Wait::Until([this] { return backendInitialized_ && SaveState::Of(GetWorld()).Loaded(); });
    timeoutRoutine_.Stop();
    updateRoutine_ = StartRoutine(InAppUpdate());
    if (PlayerPreferences::acceptedTOS)
        waitForTOS = false;
    else
        ShowConsentScreen();
    SendEvent("titlescreen_loaded");
    // Released by AcceptTOS, or passed at once when the terms were accepted earlier.
    co_await Wait::While([this] { return waitForTOS; });
    FinishStartup();
}

void GameManager::FinishStartup() {
    // Lets the first caller through; a second pass would restart the level in play.
    if (startupFinished_) return;
    startupFinished_ = true;
    // The ads learn the consent before the first level is loaded.
    if (auto* ads = GameContext::Of(GetWorld()).adManager) ads->AcceptConsent(PlayerPreferences::acceptedTOS);
    RestartCurrentLevel();
}

Routine GameManager::StartAtLevelOverride() {
    co_await Wait::Until([this] { return SaveState::Of(GetWorld()).Loaded(); });
    // Takes the address out of the field, so the override is used once.
    const std::string address = std::exchange(levelOverride, {});
    std::string error;
    const CatalogueEntry* entry =
        Assets() ? Assets()->Database().Lookup(address, std::nullopt, error) : nullptr;
    // An unknown address and an asset of another kind both end the program with an exit status of
    // their own, so a script that started it can tell.
    if (!entry || entry->kind != AssetKind::Level) {
        Log::Error("--level \"" + address +
                   "\": " + (entry ? std::string("is not a level") : std::string("no such address")));
        App::SetExitStatus(kUnknownLevelExitStatus);
        GetWorld().RequestQuit();
        co_return;
    }
    if (auto* ads = GameContext::Of(GetWorld()).adManager) ads->AcceptConsent(PlayerPreferences::acceptedTOS);
    const auto position = contentTree_ && !levelOnItsOwn ? contentTree_->Find(address) : std::nullopt;
    if (position) {
        // Changed in memory here; the save inside RestartCurrentLevel writes it out.
        SaveState::State& s = SaveState::Of(GetWorld()).Current();
        s.currentWorld = position->world;
        s.currentContract = position->contract;
        s.currentSubLevel = position->subLevel;
        Log::Info("--level \"" + address + "\": world " + std::to_string(position->world) + ", contract " +
                  std::to_string(position->contract) + ", sub-level " + std::to_string(position->subLevel));
    } else {
        if (!levelOnItsOwn)
            Log::Warning("--level \"" + address +
                         "\": in no contract; it plays on its own and the saved position stays");
        soloLevel_ = address;
    }
    RestartCurrentLevel();
}

Routine GameManager::StartupTimeout() {
    co_await Wait::Seconds(timeoutTime);
    // The timeout path takes over: the waiting routine would otherwise restart the level again
    // once its conditions are met, under the level in play.
    waitRoutine_.Stop();
    SendEvent("titlescreen_timeout");
    // The local record now; a cloud answer that comes later waits for the next level load.
    SaveState::Of(GetWorld()).IgnoreCloudState();
    // WaitForInitialisation was stopped before it reached its own start of InAppUpdate, so the
    // update check is started on this path.
    if (!updateRoutine_.IsRunning()) updateRoutine_ = StartRoutine(InAppUpdate());
    if (PlayerPreferences::acceptedTOS)
        waitForTOS = false;
    else
        ShowConsentScreen();
    while (waitForTOS) co_await Wait::EndOfFrame();
    FinishStartup();
}

void GameManager::AcceptTOS() {
    AdEventLogger::Log("consent_screen_accept");
    Log::Info("Accepted TOS");
    // Clearing waitForTOS releases the start-up routine that waits for it. That routine goes on to
    // FinishStartup, which passes acceptedTOS to the ads, so both must change in the same call.
    waitForTOS = false;
    PlayerPreferences::acceptedTOS = true;
    if (auto* panel = personalizedAdsPanel.Get()) panel->SetActive(false);
}

void GameManager::OpenTermsOfService() {
    // The privacy policy stands in twice: when no link is set, and below when the link resolves to
    // an empty text.
    const std::string address = tosLink.Empty() ? privacyPolicyAddress : tosLink.Resolve();
    App::OpenUrl(address.empty() ? privacyPolicyAddress : address);
}

// ---------------------------------------------------------------- in-app update

Routine GameManager::InAppUpdate() {
    InAppUpdates* updates = Services::Updates();
    if (!updates) co_return;
    // The answers may come after this routine was stopped: they write into shared state, never
    // into the routine's frame.
    struct Progress {
        bool checked = false;
        ServiceStatus checkStatus = ServiceStatus::Success;
        InAppUpdates::UpdateInfo info;
        float downloaded = 0;
        bool finished = false;
        ServiceStatus result = ServiceStatus::Success;
    };
    // The callbacks and this routine share ownership, so the record lives until the last of them
    // is gone.
    auto p = std::make_shared<Progress>();
    updates->CheckForUpdate([p](ServiceStatus s, InAppUpdates::UpdateInfo i) {
        p->checkStatus = s;
        p->info = i;
        p->checked = true;
    });
    const Progress* progress = p.get();  // a raw pointer: see the note on lambdas in Routine.h
    co_await Wait::Until([progress] { return progress->checked; });
    if (p->checkStatus != ServiceStatus::Success) {
        Log::Error(std::string("IAU Check: ") + StatusName(p->checkStatus));
        co_return;
    }
    Log::Info(std::string("IAU: Request Done. Available: ") + (p->info.available ? "True" : "False"));
    if (!p->info.available) co_return;

    updates->StartUpdate([p](float v) { p->downloaded = v; },
                         [p](ServiceStatus s) {
                             p->result = s;
                             p->finished = true;
                         });
    // A download that failed or was cancelled straight away shows no prompt.
    const bool failedAtOnce = p->finished && p->result != ServiceStatus::Success;
    if (auto* canvas = updateCanvas.Get(); canvas && !failedAtOnce) canvas->SetActive(true);
    while (!p->finished) {
        // Each frame aims a short tween at the latest fraction, so the bar glides between progress
        // reports instead of jumping.
        if (auto* bar = updateProgress.Get()) DoFillAmount(*bar, p->downloaded, 0.15f);
        co_await Wait::NextFrame();
    }
    if (auto* bar = updateProgress.Get()) DoFillAmount(*bar, 1.0f, 0.15f);
    if (auto* icon = iconImage.Get()) icon->sprite = updateCompleteSprite;
    // After a success the prompt stays open and CompleteUpdate is unlocked; after a failure the
    // prompt is closed.
    if (p->result == ServiceStatus::Success) {
        updateDownloaded_ = true;
    } else if (auto* canvas = updateCanvas.Get()) {
        canvas->SetActive(false);
    }
}

void GameManager::CompleteUpdate() {
    if (!updateDownloaded_ || ignoreUpdate) return;
    // The desktop stand-in has nothing to install; a real store would restart the game here.
    Log::Error("IAU Completion: " + std::string(StatusName(ServiceStatus::InternalError)));
    ignoreUpdate = true;
}

// ---------------------------------------------------------------- loading screen

void GameManager::ToggleLoadingScreen(bool on, bool instant) {
    // Nothing happens when the requested state is already set, so a repeated call does not restart
    // the animation.
    if (on == inLoadingScreen) return;
    // A new request cancels an animation still running, so its end cannot undo this one.
    if (cutoutTween_.IsActive()) cutoutTween_.Kill();
    GameObject* screen = loadingScreenCanvas.Get();
    RectTransform* cutout = cutoutTransform.Get();
    // The words on the screen go as soon as it starts to open, so they never float over a level.
    if (auto* text = loadingText.Get()) text->SetActive(on);
    if (auto* error = loadingError.Get(); error && on) error->GetGameObject().SetActive(false);
    if (instant) {
        if (screen) screen->SetActive(on);
        // Size zero leaves no hole and covers the level; cutoutMaxSize opens the view.
        SetCutoutSize(cutout, on ? Vector2{0, 0} : cutoutMaxSize);
    } else if (on) {
        if (screen) screen->SetActive(true);
        if (cutout) cutoutTween_ = DoSizeDelta(*cutout, {0, 0}, transitionTime);
    } else if (cutout) {
        // The object may be destroyed before the tween ends, so the callback keeps a handle and
        // looks it up again instead of holding the raw pointer.
        Handle<GameObject> screenHandle(screen);
        cutoutTween_ = DoSizeDelta(*cutout, cutoutMaxSize, transitionTime);
        // The canvas is switched off after the opening has finished; doing it earlier would cut
        // the animation short.
        cutoutTween_.OnComplete([screenHandle] {
            if (auto* s = screenHandle.Get()) s->SetActive(false);
        });
    } else if (screen) {
        screen->SetActive(false);
    }
    // Set at once and not at the end of the animation, so the restart functions refuse new
    // requests from the moment the screen starts to close.
    inLoadingScreen = on;
}

// ---------------------------------------------------------------- saving and audio

void GameManager::ForceSaveDelayed(float delay) {
    // Each call starts the delay anew: with a delay of 2 s, calls at 0 s and 1 s give one save at
    // 3 s.
    saveRoutine_.Stop();
    saveRoutine_ = StartRoutine(DelayedSave(delay));
}

Routine GameManager::DelayedSave(float delay) {
    // Real time, so a changed time scale does not hold the save back.
    co_await Wait::RealSeconds(delay);
    SaveState::Of(GetWorld()).Save(false, false);
    PlayerPreferences::Save();
}

void GameManager::ChangeVolume(const std::string& variable, float value) {
    if (audioMixer) audioMixer->SetFloat(variable, value);
}

void GameManager::ToggleVolume(const std::string& variable, bool on) {
    // The mixer works in decibels, where 0 leaves the level unchanged, while the two sources take
    // a linear volume from 0 to 1. Both sources are switched whatever `variable` names.
    ChangeVolume(variable, on ? 0.0f : AudioMixer::kSilentDecibels);
    if (auto* m = musicSource.Get()) m->SetVolume(on ? 1.0f : 0.0f);
    if (auto* s = soundSource.Get()) s->SetVolume(on ? 1.0f : 0.0f);
}

void GameManager::ToggleMusicVolume(bool on) {
    ChangeVolume("musicVolume", on ? 0.0f : AudioMixer::kSilentDecibels);
    if (auto* m = musicSource.Get()) m->SetVolume(on ? 1.0f : 0.0f);
}

void GameManager::ToggleSFXVolume(bool on) {
    ChangeVolume("sfxVolume", on ? 0.0f : AudioMixer::kSilentDecibels);
    if (auto* s = soundSource.Get()) s->SetVolume(on ? 1.0f : 0.0f);
}

void GameManager::ToggleAllAudio(bool on) {
    ToggleVolume("masterVolume", on);
}

void GameManager::SyncAudioAndSettings() {
    ToggleVolume("masterVolume", !PlayerPreferences::muteGame);
}

void GameManager::SetAudioMixer(std::shared_ptr<AudioMixer> mixer) {
    if (!mixer) return;
    // Stored before SyncAudioAndSettings, because ChangeVolume does nothing without a mixer and
    // the mute setting would not reach the new one.
    audioMixer = std::move(mixer);
    AudioSource::SetDefaultMixer(audioMixer);
    SyncAudioAndSettings();
    if (auto* m = musicSource.Get())
        m->SetOutputAudioMixerGroup(audioMixer->Group(AudioMixerGroup::Kind::Music));
    if (auto* s = soundSource.Get())
        s->SetOutputAudioMixerGroup(audioMixer->Group(AudioMixerGroup::Kind::Sfx));
}

void GameManager::PlayMusic(const std::shared_ptr<AudioClip>& clip) {
    AudioSource* m = musicSource.Get();
    if (!m || !clip) return;
    const auto& current = m->Clip();
    // The name is compared too, so the same track held in another clip object goes on playing
    // instead of starting over.
    if (current && (current == clip || current->Name() == clip->Name())) return;
    m->SetClip(clip);
    m->Play();
}

bool GameManager::IsPlayingMusic() const {
    const AudioSource* m = musicSource.Get();
    return m && m->IsPlaying();
}

bool GameManager::IsPlayingTrack(const std::shared_ptr<AudioClip>& clip) const {
    const AudioSource* m = musicSource.Get();
    // Stricter than PlayMusic: the same clip object must be set, an equal name is not enough. It
    // does not ask whether the source is playing.
    return m && clip && m->Clip() == clip;
}

void GameManager::PlaySound(const std::shared_ptr<AudioClip>& clip) {
    if (auto* s = soundSource.Get(); s && clip) s->PlayOneShot(clip);
}

void GameManager::OnApplicationPause(bool paused) {
    // A paused application may be ended by the system without another call, so a pending delayed
    // write is done now.
    if (paused) SavePreferencesNow();
}

void GameManager::OnDestroy() {
    // Sent first, while the context and the analytics hooks still refer to this manager.
    SendEvent("app_closed");
    if (auto* push = Services::Push()) {
        push->OnTokenReceived.Unsubscribe(pushTokenToken_);
        push->OnMessageReceived.Unsubscribe(pushMessageToken_);
    }
    if (cutoutTween_.IsActive()) cutoutTween_.Kill();
    // The tree is destroyed with this manager, so SaveState must drop its pointer now.
    if (contentTree_) SaveState::Of(GetWorld()).SetCatalogue(nullptr);
    if (GameContext& context = GameContext::Of(GetWorld()); context.gameManager == this) {
        context.gameManager = nullptr;
        context.gameMenuHost = nullptr;
        AudioSource::SetDefaultMixer(nullptr);
        AnalyticsGate::Reset();
    }
}

// ---------------------------------------------------------------- progression

void GameManager::GetNextLevel() {
    SaveState::State& s = SaveState::Of(GetWorld()).Current();
    // Without a loaded contract, world or list the count is taken as 1.
    const int subLevels = currentContract ? static_cast<int>(currentContract->subLevels.size()) : 1;
    const int contracts = currentWorld ? static_cast<int>(currentWorld->contracts.size()) : 1;
    const int worlds = worldList ? static_cast<int>(worldList->worlds.size()) : 1;
    const AdvanceResult r =
        AdvancePosition({s.currentWorld, s.currentContract, s.currentSubLevel}, subLevels, contracts, worlds);
    // Leaving a contract's last level (won or skipped) finishes that contract.
    const int finished = r.position.subLevel == 0 ? CurrentContractNumber() : -1;
    // The finished contract's number was read above from the old position, so this has to stay
    // ahead of the assignments below. The maximum keeps a replay from lowering the record: with 5
    // finished, replaying number 1 gives max(5, 2) and stays at 5.
    if (finished >= 0) s.finishedContracts = std::max(s.finishedContracts, finished + 1);
    s.currentWorld = r.position.world;
    s.currentContract = r.position.contract;
    s.currentSubLevel = r.position.subLevel;
    if (r.wrappedToFirstWorld) TessalyAnalytics::OverrideLevel(1);
    SaveState::Of(GetWorld()).Save(false, false);
}

int GameManager::FinishedContracts() const {
    return SaveState::Of(GetWorld()).Current().finishedContracts;
}

int GameManager::ContractsAfterTutorial() const {
    // Without a tree there are no contracts, and a negative count from the tree is raised to 0, so
    // callers can compare against the result directly.
    return contentTree_ ? std::max(0, contentTree_->ContractsAfterTutorial()) : 0;
}

const std::vector<ContractCard>& GameManager::ContractCards() const {
    // The function returns a reference, so the empty list has to outlive the call.
    static const std::vector<ContractCard> none;
    return contentTree_ ? contentTree_->Cards() : none;
}

int GameManager::CurrentContractNumber() const {
    const SaveState::State& s = SaveState::Of(GetWorld()).Current();
    return contentTree_ ? contentTree_->ContractNumber(s.currentWorld, s.currentContract) : -1;
}

bool GameManager::AtLastContract() const {
    const int here = CurrentContractNumber();
    // Without the first test, an unknown contract in an empty tree would give -1 + 1 == 0 and pass
    // for the last one.
    return here >= 0 && here + 1 == ContractsAfterTutorial();
}

bool GameManager::CanStartContract(int number) const {
    // With 2 contracts finished, numbers 0, 1 and 2 may be started: the finished ones and the
    // next.
    return number >= 0 && number < ContractsAfterTutorial() && number <= FinishedContracts();
}

bool GameManager::StartContract(int number) {
    // CanStartContract fails without a tree, since ContractsAfterTutorial is 0 then; the use of
    // contentTree_ below relies on that. The other two tests refuse a start during a load.
    if (!CanStartContract(number) || inLoadingScreen || loadUnderWay_) return false;
    const auto& card = contentTree_->Cards()[static_cast<std::size_t>(number)];
    Log::Info("Contract list: playing " + card.address + " from its first level");
    SaveState::State& s = SaveState::Of(GetWorld()).Current();
    s.currentWorld = card.world;
    s.currentContract = card.contract;
    s.currentSubLevel = 0;
    // LoadCurrentLevel prefers a solo level to the saved position, so one left here would be
    // played instead of the contract.
    soloLevel_.clear();
    // The run in progress ends as a contract restart ends it.
    SaveState::Of(GetWorld()).ResetGameplay();
    TessalyAnalytics::OverrideStage(0);
    SaveState::Of(GetWorld()).Save(false, false);
    RestartCurrentContract();
    return true;
}

void GameManager::SaveLevelWon() {
    if (!soloLevel_.empty()) return;  // a level outside the tree has no next position
    SaveState::State& s = SaveState::Of(GetWorld()).Current();
    const LevelPosition here{s.currentWorld, s.currentContract, s.currentSubLevel};
    const int subLevels = currentContract ? static_cast<int>(currentContract->subLevels.size()) : 1;
    const int contracts = currentWorld ? static_cast<int>(currentWorld->contracts.size()) : 1;
    const int worlds = worldList ? static_cast<int>(worldList->worlds.size()) : 1;
    const LevelPosition next = AdvancePosition(here, subLevels, contracts, worlds).position;
    // The next position goes into memory just long enough to be saved, so a player who quits after
    // winning resumes at the next level.
    s.currentWorld = next.world;
    s.currentContract = next.contract;
    s.currentSubLevel = next.subLevel;
    SaveState::Of(GetWorld()).Save(false, false);
    // Put back because the won level is still the current one. LoadNextLevel advances from here,
    // and without this step it would skip a level.
    s.currentWorld = here.world;
    s.currentContract = here.contract;
    s.currentSubLevel = here.subLevel;
}

void GameManager::LoadNextLevel(bool saveLevelProgress) {
    // A second request while one is on its way (a double tap) would advance twice.
    if (loadUnderWay_) {
        Log::Info("LoadNextLevel ignored: a level load is already under way");
        return;
    }
    // Raised before anything else is started and lowered by OnSceneLoaded or LevelLoadFailed.
    loadUnderWay_ = true;
    if (Assets()) Assets()->Database().UnloadUnused();
    ToggleLoadingScreen(true, false);
    if (!soloLevel_.empty())
        soloLevel_.clear();  // a level outside the tree has no next one: back to the position
    else if (saveLevelProgress)
        GetNextLevel();
    StartRoutine(LoadLevelDelayed());
}

void GameManager::RestartCurrentLevel() {
    // The loading screen being up means that a change is in progress, so a second restart is
    // dropped.
    if (inLoadingScreen) return;
    SaveState::State& s = SaveState::Of(GetWorld()).Current();
    // What was collected during the run is discarded, and health and armour go back to their
    // starting values. This is saved before the load, so quitting on the loading screen does not
    // bring the old run back.
    s.cache.temporaryCurrency = 0;
    s.cache.temporaryItems.clear();
    s.playerHealth = 100;
    s.playerArmor = 0;
    SaveState::Of(GetWorld()).Save(false, false);
    loadUnderWay_ = true;
    ToggleLoadingScreen(true, false);
    StartRoutine(LoadLevelDelayed());
}

void GameManager::RestartCurrentContract() {
    // Unlike RestartCurrentLevel, this leaves the record as it stands; StartContract has reset and
    // saved it before calling.
    if (inLoadingScreen) return;
    loadUnderWay_ = true;
    ToggleLoadingScreen(true, false);
    StartRoutine(LoadLevelDelayed());
}

Routine GameManager::LoadLevelDelayed() {
    // As long as the closing animation takes, so the level is exchanged behind a full cover.
    co_await Wait::Seconds(transitionTime);
    LoadCurrentLevel();
}

void GameManager::LoadCurrentLevel() {
    if (!soloLevel_.empty() && Assets()) {
        // A --level scene outside the tree: played on its own, the saved position untouched.
        LoadScene(soloLevel_, false);
        return;
    }
    // A newer cloud record that came after the start-up is taken here, between two levels.
    bool adoptedCloud = SaveState::Of(GetWorld()).AdoptPendingCloudRecord();
    // Fetched after the adoption above, so the indices below belong to the record now in force.
    SaveState::State& s = SaveState::Of(GetWorld()).Current();
    if (!worldList || worldList->worlds.empty() || !Assets()) {
        LevelLoadFailed("no world list to load a level from");
        return;
    }
    // A world index outside the list (a record from a longer list, or a damaged one) is
    // corrected like the other indices rather than read past the end.
    const bool overrideSave =
        ClampIndex(s.currentWorld, static_cast<int>(worldList->worlds.size())) || adoptedCloud;
    // The index is in range because ClampIndex has just run. It stands left of the || so that it
    // is not skipped when a cloud record was adopted.
    const std::string address = worldList->worlds[static_cast<std::size_t>(s.currentWorld)].address;
    auto request = Assets()->Load<WorldObject>(
        address, this, [this, address, overrideSave](std::shared_ptr<const WorldObject> world) {
            OnWorldLoaded(std::move(world), address, overrideSave);
        });
    // The callback above handles success and WatchLoad reports failure, so each request needs
    // both.
    StartRoutine(WatchLoad(request, "world '" + address + "'"));
}

// Waits for any kind of load request and reports its failure. Both parameters are taken by value,
// because the routine goes on after the caller has returned and its temporaries are gone. A
// dropped request is not treated as a failure.
template <typename Request>
Routine GameManager::WatchLoad(Request request, std::string what) {
    co_await request.Wait();
    if (!request.Succeeded() && !request.WasDropped()) LevelLoadFailed(what + ": " + request.Error());
}

void GameManager::LevelLoadFailed(const std::string& why) {
    Log::Error("GameManager: the level could not be loaded: " + why);
    // Lowered so that LoadNextLevel and StartContract are no longer refused because of the failed
    // load.
    loadUnderWay_ = false;
    if (auto* text = loadingError.Get()) {
        text->SetText(Localisation::Get("loading.failed") + "\n" + why);
        text->GetGameObject().SetActive(true);
    }
    // Back to the last level that loaded; with none (or when that one failed), the error stays
    // up and a restart may try again.
    if (lastGoodLevel_ && !returningToLastGood_) {
        // Waits first, so the player can read the error before the old level comes back.
        StartRoutine(ReturnToLastGoodLevel());
    } else {
        // Only the flag is cleared, the canvas stays visible. RestartCurrentLevel would otherwise
        // return at its first test and no new attempt could be made.
        inLoadingScreen = false;
    }
}

Routine GameManager::ReturnToLastGoodLevel() {
    co_await Wait::RealSeconds(kLoadErrorSeconds);
    if (auto* text = loadingError.Get()) text->GetGameObject().SetActive(false);
    const LastGoodLevel good = *lastGoodLevel_;
    SaveState::State& s = SaveState::Of(GetWorld()).Current();
    s.currentWorld = good.position.world;
    s.currentContract = good.position.contract;
    s.currentSubLevel = good.position.subLevel;
    // A level played on its own is restored by its address, since the position does not lead to
    // it; otherwise the field is emptied so that the position counts.
    soloLevel_ = good.solo ? good.scene : std::string();
    Log::Info("GameManager: back to " + good.scene);
    // Stays set until a scene has loaded. If this load fails as well, LevelLoadFailed sees it and
    // does not try again, which prevents an endless loop.
    returningToLastGood_ = true;
    loadUnderWay_ = true;
    SaveState::Of(GetWorld()).Save(false, false);
    LoadCurrentLevel();
}

void GameManager::OnWorldLoaded(std::shared_ptr<const WorldObject> world, std::string address,
                                bool overrideSave) {
    // An empty world is a failure, as there is no index that ClampIndex could settle on.
    if (!world || world->contracts.empty()) {
        LevelLoadFailed("world '" + address + "' has no contracts");
        return;
    }
    currentWorld = std::move(world);
    currentWorldAddress_ = address;
    SaveState::State& s = SaveState::Of(GetWorld()).Current();
    // Collects corrections on the way to OnSceneLoaded. A saved contract index of 7 in a world of
    // 5 contracts is corrected here, and the changed record is written once the scene is in.
    overrideSave |= ClampIndex(s.currentContract, static_cast<int>(currentWorld->contracts.size()));
    const std::string contractAddress =
        currentWorld->contracts[static_cast<std::size_t>(s.currentContract)].address;
    auto request = Assets()->Load<ContractObject>(
        contractAddress, this,
        [this, contractAddress, overrideSave](std::shared_ptr<const ContractObject> c) {
            OnContractLoaded(std::move(c), contractAddress, overrideSave);
        });
    StartRoutine(WatchLoad(request, "contract '" + contractAddress + "'"));
}

void GameManager::OnContractLoaded(std::shared_ptr<const ContractObject> contract, std::string address,
                                   bool overrideSave) {
    // The same rule as for worlds: an empty list ends the load before it is indexed.
    if (!contract || contract->subLevels.empty()) {
        LevelLoadFailed("contract '" + address + "' has no sub-levels");
        return;
    }
    currentContract = std::move(contract);
    currentContractAddress_ = address;
    SaveState::State& s = SaveState::Of(GetWorld()).Current();
    // Clamped against the contract just loaded, as its length was not known earlier.
    overrideSave |= ClampIndex(s.currentSubLevel, static_cast<int>(currentContract->subLevels.size()));
    LoadScene(currentContract->subLevels[static_cast<std::size_t>(s.currentSubLevel)].sceneReference.address,
              overrideSave);
}

void GameManager::LoadScene(const std::string& address, bool overrideSave) {
    auto request = Assets()->LoadScene(
        address,
        [this, address, overrideSave](LevelData&) {
            // Set when the scene has arrived, so until then the field names the level before it,
            // also when the load fails.
            currentSceneAddress_ = address;
            OnSceneLoaded(overrideSave);
        },
        this);
    StartRoutine(WatchLoad(request, "level '" + address + "'"));
}

void GameManager::OnSceneLoaded(bool overrideSave) {
    // Both flags end here, which allows new requests and a later return to the last good level.
    loadUnderWay_ = false;
    returningToLastGood_ = false;
    const SaveState::State& s = SaveState::Of(GetWorld()).Current();
    // Recorded after a success alone, so LevelLoadFailed returns to a level that has loaded
    // before. The last member notes whether it was played outside the tree.
    lastGoodLevel_ = LastGoodLevel{
        currentSceneAddress_, {s.currentWorld, s.currentContract, s.currentSubLevel}, !soloLevel_.empty()};
    // Written only when an index was corrected or a cloud record adopted; otherwise the record did
    // not change during the load.
    if (overrideSave) SaveState::Of(GetWorld()).Save(false, false);
    Log::Info("Level loaded: " + currentSceneAddress_);
    // Invoked last, so listeners find the flags cleared and the position saved.
    OnLevelLoaded.Invoke(currentSceneAddress_);
}

bool GameManager::TryGetNextWorldAddress(std::string& address) const {
    address.clear();
    if (!worldList || worldList->worlds.empty()) return false;
    const int n = static_cast<int>(worldList->worlds.size());
    const int next = SaveState::Of(GetWorld()).Current().currentWorld + 1;
    if (next >= 0 && next < n) {
        address = worldList->worlds[static_cast<std::size_t>(next)].address;
        return true;
    }
    // Past the end the first world's address is given, but the result is false. With 3 worlds and
    // the current index 2, next is 3, so the caller gets world 0 and learns that the list has
    // wrapped.
    address = worldList->worlds[0].address;
    return false;
}

bool GameManager::TryGetNextContractAddress(std::string& address) const {
    address.clear();
    if (!currentWorld) return false;
    const int n = static_cast<int>(currentWorld->contracts.size());
    const int next = SaveState::Of(GetWorld()).Current().currentContract + 1;
    if (next >= 0 && next < n) {
        address = currentWorld->contracts[static_cast<std::size_t>(next)].address;
        return true;
    }
    // No wrap here, unlike the worlds: after the last contract the address stays empty.
    return false;
}

void GameManager::GetFirstContractOfNextWorld(
    std::function<void(std::optional<std::string>, std::string)> done) {
    std::string address;
    // The result is ignored on purpose, as a wrap to the first world is acceptable here; an empty
    // address is what marks the failure.
    TryGetNextWorldAddress(address);
    if (address.empty() || !Assets()) {
        if (done) done(std::nullopt, "no world list");
        return;
    }
    // The address and the callback are captured by value, because the answer may come after this
    // function has returned.
    Assets()->Load<WorldObject>(address, this, [address, done](std::shared_ptr<const WorldObject> world) {
        if (!done) return;
        if (!world || world->contracts.empty())
            done(std::nullopt, "world '" + address + "' has no contracts");
        else
            done(world->contracts.front().address, {});
    });
}

void GameManager::ResetGame() {
    TessalyAnalytics::OverrideLevel(0);
    // Has to come before the restart, which saves the record and loads the level it names.
    SaveState::Of(GetWorld()).CompleteReset();
    RestartCurrentLevel();
}

}  // namespace vantora::game
