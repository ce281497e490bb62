#include "game/flow/LevelController.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceQueue.h"
#include "engine/services/Services.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/CountdownCanvas.h"
#include "game/flow/GameManager.h"
#include "game/flow/IItemSelectionScreen.h"
#include "game/flow/IRewardOffers.h"
#include "game/flow/IRunItems.h"
#include "game/flow/ISkinUnlock.h"
#include "game/flow/IWinScreen.h"
#include "game/flow/LevelScreens.h"
#include "game/items/CoinCounter.h"
#include "game/items/CurrencyDisplay.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "game/player/SaveStateRunRecord.h"
#include "game/services/AdEventLogger.h"
#include "game/services/AnalyticsGate.h"
#include "game/services/TessalyAnalytics.h"

namespace vantora::game {

VANTORA_COMPONENT(LevelController) {
    f.Field("isBonusScene", &LevelController::isBonusScene);
    f.Field("isItemOfferScene", &LevelController::isItemOfferScene);
    f.Field("cameraIntroFOV", &LevelController::cameraIntroFOV);
    f.Field("levelMusic", &LevelController::levelMusicAddress, AssetKind::Sound);
    f.Field("buttonTapSound", &LevelController::buttonTapSoundAddress, AssetKind::Sound);
    f.Field("uiSound", &LevelController::uiSoundAddress, AssetKind::Sound);
    f.Field("buildScreens", &LevelController::buildScreens);
    f.Field("inputCanvas", &LevelController::inputCanvas);
    f.Field("inGameScreen", &LevelController::inGameScreen);
    f.Field("startScreen", &LevelController::startScreen);
    f.Field("startScreenButtons", &LevelController::startScreenButtons);
    f.Field("contractScreen", &LevelController::contractScreen);
    f.Field("contractPanel", &LevelController::contractPanel);
    f.Field("doubleMoneyScreen", &LevelController::doubleMoneyScreen);
    f.Field("winScreen", &LevelController::winScreen);
    f.Field("failScreen", &LevelController::failScreen);
    f.Field("bonusWinScreen", &LevelController::bonusWinScreen);
    f.Field("controlHint", &LevelController::controlHint);
    f.Field("canvasParent", &LevelController::canvasParent);
    f.Field("skinSelectionButton", &LevelController::skinSelectionButton);
    f.Field("soundAudioSource", &LevelController::soundAudioSource);
    f.Field("uiAudioSource", &LevelController::uiAudioSource);
    f.Field("itemSelectionCanvas", &LevelController::itemSelectionCanvas, AssetKind::Template);
    f.Field("skinSelectionCanvas", &LevelController::skinSelectionCanvas, AssetKind::Template);
    f.Field("tutorialCompleteCanvas", &LevelController::tutorialCompleteCanvas, AssetKind::Template);
    f.Field("bonusWinCanvas", &LevelController::bonusWinCanvas, AssetKind::Template);
    f.Field("bonusFailCanvas", &LevelController::bonusFailCanvas, AssetKind::Template);
    f.Field("enemyCounter", &LevelController::enemyCounter);
    f.Field("killstreakText", &LevelController::killstreakText);
    f.Field("killstreakStrings", &LevelController::killstreakStrings);
    f.Field("showKillStreakText", &LevelController::showKillStreakText);
    f.Field("killStreakInterval", &LevelController::killStreakInterval);
    f.Field("flyingText", &LevelController::flyingText);
    f.Field("flashImage", &LevelController::flashImage);
    f.Field("currencyDisplay", &LevelController::currencyDisplay);
    f.Field("levelTime", &LevelController::levelTime);
    f.Field("countdownText", &LevelController::countdownText);
    f.Field("countdownCanvas", &LevelController::countdownCanvas);
}

namespace {

Transform* TransformOf(const Handle<GameObject>& g) {
    return g ? &g->GetTransform() : nullptr;
}

// The object that holds a widget, one level up (a counter's panel).
GameObject* PanelOf(const Label* label) {
    if (!label) return nullptr;
    Transform* parent = label->GetTransform().Parent();
    return parent ? &parent->GetGameObject() : nullptr;
}

void SetLabelTime(Label* label, float seconds) {
    if (!label) return;
    char text[16];
    LevelController::FormatLevelTime(seconds, text);
    label->SetText(text);
}

EventParameter Text(std::string name, std::string value) {
    return {std::move(name), std::move(value)};
}
EventParameter Number(std::string name, std::int64_t value) {
    return {std::move(name), value};
}

}  // namespace

LevelController::LevelController() {
    // The level's pad takes a thumb anywhere on the screen.
    virtualPad.activationRect = {0, 0, 1, 1};
}
LevelController::~LevelController() = default;

// ---------------------------------------------------------------- creation

void LevelController::Awake() {
    if (!Localisation::HasSelectedLanguage()) {
        Localisation::SelectLanguage("en");
        Log::Info("Locale was null, set to: " + Localisation::LanguageName("en"));
    }
    // The previous level's controller may still be on its way out (destroyed at the end of
    // the frame in which the next level arrived); it hands over its record.
    const bool previousRecord =
        instance && instance->runRecord_ && IRunRecord::Current() == instance->runRecord_.get();
    if (instance && instance != this && !instance->IsDestroyed())
        Log::Warning("A second LevelController was created; the newest one is used");
    instance = this;
    ILevelHost::Register(this);
    ILevelHud::Register(this);
    IResultHost::Register(this);
    // With a game manager the ninja reads and writes the run through the save record.
    if (GameManager::Instance() && (!IRunRecord::Current() || previousRecord)) {
        runRecord_ = std::make_unique<SaveStateRunRecord>();
        IRunRecord::Register(runRecord_.get());
    }

    // The contract says what kind of sub-level this is; authored flags stay as they are.
    if (const ContractObject* c = Contract()) {
        const int i = SaveState::Current().currentSubLevel;
        if (i >= 0 && i < static_cast<int>(c->subLevels.size())) {
            const auto type = c->subLevels[static_cast<std::size_t>(i)].type;
            isBonusScene |= type == ContractObject::SubLevel::Type::bonus;
            isItemOfferScene |= type == ContractObject::SubLevel::Type::itemAward;
        }
    }

    SoundLibrary& sounds = SoundLibrary::Of(GetWorld());
    if (!levelMusic) levelMusic = sounds.Clip(levelMusicAddress, "LevelController", "levelMusic");
    if (!buttonTapSound)
        buttonTapSound = sounds.Clip(buttonTapSoundAddress, "LevelController", "buttonTapSound");
    uiSound_ = sounds.Clip(uiSoundAddress, "LevelController", "uiSound");

    if (buildScreens) BuildLevelScreens(GetWorld(), *this);
    if (AudioSource* ui = uiAudioSource.Get(); ui && uiSound_ && !ui->Clip()) ui->SetClip(uiSound_);

    Input& in = Input::GetInputHandler();
    // The pad rests at the bottom middle of the screen: where a fixed pad sits and where a
    // floating one waits between thumbs, instead of half off-screen in the corner.
    const Vector2 screen = Input::TouchSource().ScreenSize();
    if (virtualPad.virtualPad.localPosition == Vector2{0.0f} && screen.x > 0 && screen.y > 0)
        virtualPad.virtualPad.localPosition = Vector2{screen.x * 0.5f, screen.y * 0.11f};
    in.InitializeVirtualPad({virtualPad});
    // The settings' fixed-pad switch reaches the level's pad here.
    if (PlayerPreferences::isLoaded) Input::SetStaticPadPreference(PlayerPreferences::staticPad);
}

void LevelController::Start() {
    StartRoutine(StartSequence());
}

void LevelController::OnDestroy() {
    if (killStreakSequence.IsActive()) killStreakSequence.Kill();
    if (startSequence_.IsActive()) startSequence_.Kill();
    for (Tween* t : {&counterShake_, &flashTween_, &bannerShake_})
        if (t->IsActive()) t->Kill();
    ILevelHost::Unregister(this);
    ILevelHud::Unregister(this);
    IResultHost::Unregister(this);
    if (runRecord_) IRunRecord::Unregister(runRecord_.get());
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- derived values

const ContractObject* LevelController::Contract() const {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->currentContract.get() : nullptr;
}

int LevelController::SubLevelCount() const {
    const ContractObject* c = Contract();
    return c ? static_cast<int>(c->subLevels.size()) : 0;
}

bool LevelController::IsLastSubLevel() const {
    const int n = SubLevelCount();
    return n > 0 && SaveState::IsLastSubLevel(n);
}

bool LevelController::ShowContractScreen() const {
    if (SaveState::IsTutorial()) return false;
    if (SaveState::IsFirstSubLevel()) return true;
    return IsLastSubLevel();
}

std::string LevelController::SceneName() const {
    GameManager* gm = GameManager::Instance();
    if (gm && !gm->CurrentSceneAddress().empty()) return gm->CurrentSceneAddress();
    return AnalyticsGate::LevelName();
}

int LevelController::PlayTimeSeconds() const {
    return static_cast<int>(Time::GameTime() - levelStartTime);
}

// ---------------------------------------------------------------- start sequence

void LevelController::ShowScreen(const Handle<GameObject>& screen, bool on) {
    if (GameObject* g = screen.Get()) g->SetActive(on);
}

void LevelController::SetStartScreens() {
    const bool tutorial = SaveState::IsTutorial();
    const bool first = SaveState::IsFirstSubLevel();
    ISkinUnlock* skins = ISkinUnlock::Current();
    const bool newInUnlockOrder = first && skins && skins->IsNewContractInUnlockOrder();
    ShowScreen(startScreenButtons, first && !tutorial);
    ShowScreen(startScreen, !tutorial && !isItemOfferScene && !newInUnlockOrder);
    if (newInUnlockOrder && !isItemOfferScene) {
        isInSkinAnnouncer = true;
        skins->ShowAnnouncer();
    }
}

void LevelController::LoadScreen(const AssetRef& address, void (LevelController::*loaded)(GameObject&)) {
    AssetSystem* assets = AssetSystem::Instance();
    if (address.Empty() || !assets) return;
    Transform* parent = TransformOf(canvasParent);
    // The request is dropped if this controller goes first, so `this` is safe in the callback.
    assets->Instantiate(address.address, parent, this, [this, loaded](GameObject& g) {
        g.SetActive(false);
        (this->*loaded)(g);
    });
}

void LevelController::SkinSelectionLoaded(GameObject& g) {
    skinSelectionScreen = &g;
    if (GameObject* button = skinSelectionButton.Get()) {
        if (auto* b = button->GetComponent<Button>()) {
            Handle<LevelController> self(this);
            b->onClick.Subscribe([self] {
                if (auto* c = self.Get()) c->OpenSkinSelectionCanvas();
            });
        }
    }
}

void LevelController::ItemSelectionLoaded(GameObject& g) {
    itemCollectionScreen = &g;
    g.GetTransform().SetLocalScale(Vector3{1.0f});
    if (auto* rt = g.GetComponent<RectTransform>()) rt->Stretch();
    if (auto* screen = g.GetComponent<IItemSelectionScreen>())
        screen->Set(!SaveState::IsFirstSubLevel(), false, true);
    itemSelectionLoaded_ = true;
}

void LevelController::TutorialCompleteLoaded(GameObject& g) {
    winScreen = &g;
    tutorialCompleteLoaded_ = true;
}

void LevelController::BonusWinLoaded(GameObject& g) {
    // Kept apart from winScreen: a bonus level that ends its contract still shows the win screen.
    bonusWinScreen = &g;
}
void LevelController::BonusFailLoaded(GameObject& g) {
    failScreen = &g;
}

Routine LevelController::StartSequence() {
    GameManager* gm = GameManager::Instance();
    SaveState::State& record = SaveState::Current();
    IRunItems* items = IRunItems::Current();

    // 1. Audio.
    if (gm) {
        if (AudioSource* s = soundAudioSource.Get(); s && s->OutputAudioMixerGroup())
            gm->SetAudioMixer(s->OutputAudioMixerGroup()->Mixer().shared_from_this());
        gm->ToggleMusicVolume(!PlayerPreferences::muteMusic);
        gm->ToggleSFXVolume(!PlayerPreferences::muteSfx);
    }
    // 2.-5. Screens, input strip, coins, camera, the contract's weapon-upgraded flag.
    if (ShowContractScreen()) ShowScreen(contractScreen, true);
    SetStartScreens();
    Input& in = Input::GetInputHandler();
    in.blockBottom = 0;
    RefreshCurrencyDisplay();
    if (!isItemOfferScene)
        if (CameraController* cam = CameraController::Instance()) cam->SetFOV(cameraIntroFOV);
    const bool tutorial = SaveState::IsTutorial();
    const bool first = SaveState::IsFirstSubLevel();
    if (first && items) items->ClearWeaponUpgraded();

    // 6. The path.
    bool restoreWeapon = false;
    bool chooseSkin = false;
    bool chooseItems = false;
    if (isBonusScene) {
        restoreWeapon = true;
    } else if (gm && (tutorial || !first)) {
        if (isItemOfferScene)
            chooseItems = true;
        else
            restoreWeapon = true;
    } else {
        chooseSkin = !isItemOfferScene;
        chooseItems = true;
    }
    if (chooseSkin) {
        if (items) items->ResetWeapon();
        LoadScreen(skinSelectionCanvas, &LevelController::SkinSelectionLoaded);
    }
    if (chooseItems) {
        if (itemSelectionCanvas.Empty()) {
            // No item selection in this build: the tap starts play (an offer moves on).
            Log::Info("LevelController: no item selection screen; the tap starts the level");
        } else {
            waitForItemCollection = true;
            LoadScreen(itemSelectionCanvas, &LevelController::ItemSelectionLoaded);
        }
    }
    // 7. The run's weapon, once the ninja's model is there.
    if (restoreWeapon) {
        // One frame first, so the ninja has begun loading its model (its Start has run).
        co_await Wait::NextFrame();
        float waited = 0;
        while (PlayerController* p = PlayerController::Instance()) {
            if (p->LoadedVisuals() || !PlayerController::Skin()) break;  // loaded, or none coming
            if (waited > 5) {
                Log::Warning("LevelController: the ninja's model did not load; the level goes on without it");
                break;
            }
            co_await Wait::NextFrame();
            waited += Time::UnscaledDeltaTime();
        }
        if (items) {
            const std::string& weapon = record.currentSelectedWeapon;
            if (!weapon.empty() && weapon != items->DefaultWeapon()) {
                if (!items->EquipWeapon(weapon)) items->EquipDefaultWeapon();
            } else {
                items->EquipDefaultWeapon();
            }
        }
    }
    // 8. With a game manager: music, panels, reports, extra screens, input, loading screen.
    if (gm) {
        if (isItemOfferScene) TessalyAnalytics::StartStage(record.currentSubLevel);
        // A contract screen brings its own music cue; without one the level's music starts here.
        const bool musicCue = ShowContractScreen() && contractScreen;
        if (!musicCue && levelMusic && !gm->IsPlayingTrack(levelMusic)) gm->PlayMusic(levelMusic);
        if (record.currentContract > 0 || record.currentWorld > 0) ShowScreen(contractPanel, true);
        levelStartTime = Time::GameTime();
        AdEventLogger::Log("level_started", EventParameters{Text("level_name", SceneName())});
        if (tutorial) ShowScreen(controlHint, true);
        if (tutorial && IsLastSubLevel()) {
            if (!tutorialCompleteCanvas.Empty()) {
                LoadScreen(tutorialCompleteCanvas, &LevelController::TutorialCompleteLoaded);
            } else if (buildScreens) {
                GameObject& g = BuildTutorialCompleteScreen(GetWorld(), *this);
                g.SetActive(false);
                TutorialCompleteLoaded(g);
            }
        }
        if (isBonusScene) {
            PlayerController::Heal(100);
            LoadScreen(bonusWinCanvas, &LevelController::BonusWinLoaded);
            LoadScreen(bonusFailCanvas, &LevelController::BonusFailLoaded);
        }
        if (IsLastSubLevel()) StartRoutine(PrepareReview());
        in.Activate();
        if (!isItemOfferScene) {
            if (record.currentItems.empty())
                gm->ToggleLoadingScreen(false, false);
            else
                StartRoutine(ReapplySavedItems());
        }
    }
    startSequenceDone_ = true;
}

Routine LevelController::ReapplySavedItems() {
    co_await Wait::Until([] { return PlayerController::Instance() != nullptr; });
    IRunItems* items = IRunItems::Current();
    if (items) {
        items->ClearPlayerWeaponUpgrades();
        co_await Wait::Until([] { return !IRunItems::Current() || IRunItems::Current()->WeaponLoaded(); });
        if ((items = IRunItems::Current())) items->ReacquireActiveItems();
    }
    if (GameManager* gm = GameManager::Instance()) gm->ToggleLoadingScreen(false, false);
}

// ---------------------------------------------------------------- waiting for the start

void LevelController::Update() {
    Input& in = Input::GetInputHandler();
    bool awaitingTap = false;
    if (!levelStarted && !playStarted_ && !levelEnded_) {
        if (SaveState::IsTutorial()) {
            if (!tutorialStartScheduled_) {
                tutorialStartScheduled_ = true;
                if (CameraController* cam = CameraController::Instance()) cam->ResetFov(true, 0.25f);
                StartRoutine(DelayedStart());
            }
        } else if (!inItemScreen && !hasStartedLevelStartRoutine && !isInSkinAnnouncer &&
                   startSequenceDone_) {
            awaitingTap = true;
            const bool tap = isItemOfferScene && waitForItemCollection
                                 ? itemSelectionLoaded_
                                 : in.GetTouchDown(0) && !in.IsOverGUI(0);
            if (tap) TapStart();
        }
    }
    if (!awaitingTap) in.VirtualPadUpdate();
}

Routine LevelController::DelayedStart() {
    co_await Wait::Seconds(0.3f);
    StartLevel();
}

void LevelController::TapStart() {
    // The contract screen only introduces the level: the starting tap puts it away.
    ShowScreen(contractScreen, false);
    if (CameraController* cam = CameraController::Instance()) cam->ResetFov(true, 0.25f);
    if (!isItemOfferScene) PlayUIButtonSound();
    if (!waitForItemCollection)
        StartLevel();
    else
        OpenItemSelection();
}

void LevelController::OpenItemSelection() {
    GameObject* screen = itemCollectionScreen.Get();
    if (!screen) return;  // still loading: the next tap tries again
    screen->SetActive(true);
    if (startSequence_.IsActive()) startSequence_.Kill();
    Sequence s = Tweens::NewSequence();
    if (Transform* t = TransformOf(startScreen)) s.Append(DoScale(*t, 0.0f, 0.15f));
    s.Append(DoScale(screen->GetTransform(), 1.0f, 0.2f).From(Vector3{0.0f}).SetEase(Ease::OutBounce));
    Handle<GameObject> start = startScreen;
    s.AppendCallback([start] {
        if (auto* g = start.Get()) g->SetActive(false);
    });
    startSequence_ = s;
    if (!isItemOfferScene) PlaySound(buttonTapSound, 1);
    inItemScreen = true;
}

// ---------------------------------------------------------------- play

void LevelController::StartLevel() {
    if (playStarted_ || levelEnded_) return;
    playStarted_ = true;
    SaveState::State& record = SaveState::Current();
    if (IRunItems* items = IRunItems::Current()) items->ClearDuplicateCache();
    if (isItemOfferScene) {
        TessalyAnalytics::CompleteStage(SubLevelCount(), -1, record.currentSubLevel);
        SaveState::ValidateItems(true);
        RequestNextLevel(true, -1);
        return;
    }
    TessalyAnalytics::StartStage(record.currentSubLevel);
    ShowScreen(inputCanvas, true);
    ShowScreen(inGameScreen, true);
    if (startSequence_.IsActive()) startSequence_.Kill();
    Sequence s = Tweens::NewSequence();
    if (Transform* t = TransformOf(itemCollectionScreen)) s.Append(DoScale(*t, 0.0f, 0.15f));
    if (Transform* t = TransformOf(startScreen)) s.Append(DoScale(*t, 0.0f, 0.15f));
    if (Transform* t = TransformOf(inGameScreen))
        s.Append(DoScale(*t, 1.0f, 0.3f).From(Vector3{5.0f}).SetEase(Ease::OutBounce));
    Handle<GameObject> items = itemCollectionScreen, start = startScreen;
    s.AppendCallback([items, start] {
        if (auto* g = items.Get()) g->SetActive(false);
        if (auto* g = start.Get()) g->SetActive(false);
    });
    startSequence_ = s;
    if (!isBonusScene) levelStarted = true;
    OnLevelStarted.Invoke();
    PlaySound(buttonTapSound, 1);
    if (isBonusScene) StartRoutine(BonusStart());
}

void LevelController::MarkPlayerDone() {
    PlayerController* p = PlayerController::Instance();
    if (!p) return;
    p->StopMoving();
    // The ninja's final state: Won(true) sets its game-over flag and leaves it in place; its
    // report back is ignored because this level has already ended.
    if (!p->GameOver()) p->Won(true);
}

void LevelController::LevelWon() {
    GameManager* gm = GameManager::Instance();
    if (!gm || levelEnded_) return;
    levelEnded_ = true;
    StopBonusTimer();
    SaveState::State& record = SaveState::Current();
    PlayerController* player = PlayerController::Instance();
    const ContractObject* contract = Contract();

    // The win screen (or the tutorial's next step) comes up in this call.
    Log::Info("Level won: " + gm->CurrentSceneAddress());
    TessalyAnalytics::CompleteStage(SubLevelCount(), -1, record.currentSubLevel);
    const int health = player ? player->HealthPoints() : record.playerHealth;
    AdEventLogger::Log("level_completed", EventParameters{Text("level_name", SceneName()),
                                                          Number("level_playtime", PlayTimeSeconds()),
                                                          Number("hp_lost", record.playerHealth - health)});
    AdEventLogger::Log("contract_completed",
                       EventParameters{Text("contract_name", gm->CurrentContractAddress())});

    ISkinUnlock* skins = ISkinUnlock::Current();
    if (IsLastSubLevel()) {
        record.cache.temporaryCurrency += contract ? contract->reward : 0;
        RefreshCurrencyDisplay();
        if (SaveState::IsTutorial()) {
            SaveState::ResetGameplay();
            if (tutorialCompleteLoaded_ && winScreen) {
                ShowScreen(winScreen, true);
            } else if (skins && skins->EndsUnlockRange()) {
                Handle<LevelController> self(this);
                skins->UnlockAndShowFreeSkin([self] {
                    if (auto* c = self.Get()) c->GoToNextLevelAfterTutorial();
                });
            } else {
                GoToNextLevelAfterTutorial();
            }
        } else {
            Handle<LevelController> self(this);
            auto showWin = [self] {
                LevelController* c = self.Get();
                GameManager* g = GameManager::Instance();
                if (!c || !g) return;
                c->ShowScreen(c->winScreen, true);
                SaveState::ResetGameplay();
                if (GameObject* w = c->winScreen.Get())
                    if (auto* screen = w->GetComponent<IWinScreen>())
                        screen->Set(SaveState::Current().currentContract);
                g->GetNextLevel();
            };
            if (skins && skins->EndsUnlockRange())
                skins->UnlockAndShowFreeSkin(showWin);
            else
                showWin();
        }
    } else {
        if (player) {
            record.playerHealth = player->HealthPoints();
            record.playerArmor = player->Armor();
        }
        if (IRunItems* items = IRunItems::Current()) items->SetWeaponFromPlayer();
        SaveState::ValidateItems(false);
        gm->SaveLevelWon();  // closing the game on the win screen keeps the win
        // A bonus level without its own screen falls back to the coin-doubling one.
        ShowScreen(isBonusScene && bonusWinScreen ? bonusWinScreen : doubleMoneyScreen, true);
    }
    Input::GetInputHandler().Deactivate();
}

void LevelController::GoToNextLevelAfterTutorial() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->GetNextLevel();
    RequestNextLevel(false, -1);
}

void LevelController::LevelLost() {
    GameManager* gm = GameManager::Instance();
    if (!gm || levelEnded_) return;
    levelEnded_ = true;
    TessalyAnalytics::FailStage(-1);
    StopBonusTimer();
    PlayerController* player = PlayerController::Instance();
    Vector3 at{0.0f};
    if (player) at = player->Position();
    MarkPlayerDone();
    const std::string position =
        std::to_string(static_cast<int>(at.x)) + std::to_string(static_cast<int>(at.z));
    SendEvent("level_lost",
              EventParameters{Text("level_name", SceneName()), Number("level_playtime", PlayTimeSeconds()),
                              Text("player_position", position)});
    SaveState::Cache().temporaryCurrency = 0;
    RefreshCurrencyDisplay();
    ShowScreen(failScreen, true);
    Input::GetInputHandler().Deactivate();
}

void LevelController::RequestRevive() {
    SendEvent("revive_tapped");
    SaveState::State& record = SaveState::Current();
    if (!record.usedFreeRevive || record.ownsReviveBooster) {
        record.ownsReviveBooster = false;
        record.usedFreeRevive = true;
        RestartLevel();
        return;
    }
    if (IRewardOffers* offers = IRewardOffers::Current()) {
        Handle<LevelController> self(this);
        offers->ShowRewarded("winscreen_request_revive", [self] {
            if (auto* c = self.Get()) c->RestartLevel();
        });
    } else {
        Log::Info("LevelController: no reward offers to pay for a revive");
    }
}

void LevelController::RestartLevel() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->PlaySound(buttonTapSound);
    gm->RestartCurrentLevel();
}

void LevelController::RestartContract() {
    SendEvent("restart_tapped");
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    TessalyAnalytics::OverrideStage(0);
    SaveState::Current().currentSubLevel = 0;
    SaveState::ResetGameplay();
    SaveState::Save(false, false);
    gm->PlaySound(buttonTapSound);
    gm->RestartCurrentContract();
}

void LevelController::SkipLevel() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (!IsLastSubLevel() || SaveState::IsTutorial()) {
        RequestNextLevel(true, -1);
        return;
    }
    // Skipping a contract's last level ends the run, as winning it would: the free revive and
    // reroll, health, armour and items do not carry into the next contract. No reward is paid.
    const bool lastOfAll = gm->AtLastContract();
    SaveState::ResetGameplay();
    gm->GetNextLevel();
    if (lastOfAll && showContractList) {
        // Past the content's last contract: the list says every contract is done and offers
        // them all; its back button goes on to the saved position (the first harbour contract).
        ShowScreen(failScreen, false);
        Handle<LevelController> self(this);
        showContractList([self] {
            if (LevelController* c = self.Get()) c->RequestNextLevel(false, -1);
        });
        return;
    }
    RequestNextLevel(false, -1);
}

void LevelController::RequestNextLevel(bool saveLevelProgress, float delayAd) {
    (void)delayAd;  // no advertisement between levels
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->CompleteUpdate();
    if (reviewPrepared_) {
        reviewPrepared_ = false;
        SendEvent("review_prompt_open");
        StartRoutine(ShowReview(saveLevelProgress));
        return;
    }
    SendEvent("request_next_level");
    gm->LoadNextLevel(saveLevelProgress);
}

void LevelController::OpenSkinSelectionCanvas() {
    if (GameObject* g = skinSelectionScreen.Get(); g && !g->ActiveSelf()) g->SetActive(true);
}

void LevelController::ReturnToStartScreen() {
    if (playStarted_ || levelEnded_ || inItemScreen || isInSkinAnnouncer || isItemOfferScene) return;
    if (SaveState::IsTutorial()) return;
    GameObject* start = startScreen.Get();
    if (!start || start->ActiveSelf()) return;
    start->GetTransform().SetLocalScale(Vector3{1.0f});
    start->SetActive(true);
}

// ---------------------------------------------------------------- review prompt

Routine LevelController::PrepareReview() {
    InAppReview* service = Services::Review();
    if (!service) co_return;
    auto state = std::make_shared<ReviewState>();
    review_ = state;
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

Routine LevelController::ShowReview(bool saveLevelProgress) {
    InAppReview* service = Services::Review();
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
    fetchedReviewInfo = false;
    // The caller's choice carries through the prompt.
    RequestNextLevel(saveLevelProgress, -1);
}

// ---------------------------------------------------------------- HUD

void LevelController::AddEnemyCounter() {
    ++totalAmountOfEnemies;
    RefreshEnemyCounter();
}

void LevelController::RefreshEnemyCounter() {
    Label* label = enemyCounter.Get();
    if (!label) return;
    char text[32];
    char* p = std::to_chars(text, text + 14, amountOfKilledEnemies).ptr;
    *p++ = '/';
    p = std::to_chars(p, text + sizeof text, totalAmountOfEnemies).ptr;
    label->SetText(std::string_view(text, static_cast<std::size_t>(p - text)));
    if (GameObject* panel = PanelOf(label)) {
        if (counterShake_.IsActive()) {
            counterShake_.Rewind();
            counterShake_.Kill();
        }
        counterShake_ = DoShakeScale(panel->GetTransform(), 0.25f, 0.5f, 10, 90, true);
    }
}

void LevelController::AddEnemyKill() {
    ++amountOfKilledEnemies;
    RefreshEnemyCounter();
    ++killedEnemyStreak;
    killStreakRoutine_.Stop();
    killStreakRoutine_ = StartRoutine(KillStreakReset());
    if (killedEnemyStreak == 1) return;
    if (killStreakSequence.IsActive()) killStreakSequence.Kill();
    Label* banner = killstreakText.Get();
    const int entries = static_cast<int>(killstreakStrings.size());
    if (!banner || entries == 0) return;
    const int index = std::clamp(killedEnemyStreak - 2, 0, entries - 1);
    const float size =
        entries > 1 ? 1.0f + static_cast<float>(index) / static_cast<float>(entries - 1) : 1.0f;
    banner->SetText(killstreakStrings[static_cast<std::size_t>(index)].Resolve());
    GameObject& g = banner->GetGameObject();
    g.SetActive(true);
    Transform& t = g.GetTransform();
    t.SetLocalScale(Vector3{size});
    Sequence s = Tweens::NewSequence();
    s.Append(DoPunchScale(t, Vector3{size}, 0.2f, 3, 1));
    s.AppendInterval(showKillStreakText);
    s.Append(DoScale(t, 0.0f, 0.2f));
    Handle<GameObject> h(g);
    s.AppendCallback([h] {
        if (auto* b = h.Get()) b->SetActive(false);
    });
    killStreakSequence = s;
}

Routine LevelController::KillStreakReset() {
    co_await Wait::Seconds(killStreakInterval);
    killedEnemyStreak = 0;
}

void LevelController::ShowFlyingText(const std::string& text, float time) {
    Label* label = flyingText.Get();
    if (!label) return;
    flyingTextRoutine_.Stop();
    label->SetText(text);
    label->GetGameObject().SetActive(true);
    if (time > 0) flyingTextRoutine_ = StartRoutine(HideFlyingTextLater(time));
}

Routine LevelController::HideFlyingTextLater(float time) {
    co_await Wait::Seconds(time);
    HideFlyingText();
}

void LevelController::HideFlyingText() {
    if (Label* label = flyingText.Get()) label->GetGameObject().SetActive(false);
}

void LevelController::FlashScreen(float time, float startAlpha) {
    Image* image = flashImage.Get();
    if (!image) return;
    if (flashTween_.IsActive()) flashTween_.Kill();
    image->GetGameObject().SetActive(true);
    if (!(time > 0)) {
        image->SetAlpha(0);  // no time to fade in: gone at once
        return;
    }
    image->SetAlpha(startAlpha);
    flashTween_ = DoFade(*image, 0.0f, time);
}

void LevelController::AddCurrency(int amount) {
    const int doubled = amount * 2;
    SaveState::Cache().temporaryCurrency += doubled;
    if (CurrencyDisplay* d = currencyDisplay.Get()) {
        d->ShakeForAddedCurrency();
        d->RefreshText();
    }
    if (PlayerController* p = PlayerController::Instance()) {
        CoinCounter* counter = p->GetComponentInChildren<CoinCounter>(true);
        if (!counter && (counter = coinCounter.Get())) {
            // Over the ninja's head, moving with it.
            counter->GetTransform().SetParent(&p->GetTransform(), false);
            counter->GetTransform().SetLocalPosition({0, 2.3f, 0});
        }
        if (counter) counter->AddCoins(doubled);
    }
}

void LevelController::RemoveCurrency(int amount) {
    SaveState::Cache().temporaryCurrency -= amount;
    RefreshCurrencyDisplay();
}

void LevelController::RefreshCurrencyDisplay() {
    if (CurrencyDisplay* d = currencyDisplay.Get()) d->RefreshText();
}

void LevelController::IndicateLackOfCurrency() {
    if (CurrencyDisplay* d = currencyDisplay.Get()) d->IndicateLackOfCurrency();
}

void LevelController::PlaySound(const std::shared_ptr<AudioClip>& clip, float volume) {
    if (AudioSource* s = soundAudioSource.Get(); s && clip) s->PlayOneShot(clip, volume);
}

bool LevelController::PlayLevelSound(const std::shared_ptr<AudioClip>& clip, float volume) {
    AudioSource* s = soundAudioSource.Get();
    if (!s || !s->IsActiveAndEnabled()) return false;
    if (clip) s->PlayOneShot(clip, volume);
    return true;
}

void LevelController::PlayUIButtonSound() {
    if (AudioSource* s = uiAudioSource.Get()) s->Play();
}

void LevelController::PlayMusicDelayed(float delay) {
    musicRoutine_.Stop();
    musicRoutine_ = StartRoutine(MusicLater(delay));
}

Routine LevelController::MusicLater(float delay) {
    co_await Wait::Seconds(delay);
    GameManager* gm = GameManager::Instance();
    if (gm && levelMusic && !gm->IsPlayingTrack(levelMusic)) gm->PlayMusic(levelMusic);
}

void LevelController::TurnOffControlHint() {
    ShowScreen(controlHint, false);
}

// ---------------------------------------------------------------- for the result screens

int LevelController::PlayerHealth() const {
    const PlayerController* p = PlayerController::Instance();
    return p ? p->HealthPoints() : SaveState::startPlayerHealth;
}

int LevelController::ContractsInWorld() const {
    GameManager* gm = GameManager::Instance();
    return gm && gm->currentWorld ? static_cast<int>(gm->currentWorld->contracts.size()) : 0;
}

std::string LevelController::WorldName() const {
    GameManager* gm = GameManager::Instance();
    return gm && gm->currentWorld ? Localisation::Get(gm->currentWorld->worldName) : std::string();
}

std::string LevelController::WorldThumbnail() const {
    GameManager* gm = GameManager::Instance();
    return gm && gm->currentWorld ? gm->currentWorld->thumbnail.address : std::string();
}

void LevelController::FetchNextWorldName(std::function<void(const std::string&, const std::string&)> done) {
    GameManager* gm = GameManager::Instance();
    AssetSystem* assets = AssetSystem::Instance();
    std::string address;
    if (!gm || !assets || !done || !gm->TryGetNextWorldAddress(address)) return;
    assets->Load<WorldObject>(address, this, [done = std::move(done)](std::shared_ptr<const WorldObject> w) {
        if (w) done(Localisation::Get(w->worldName), w->thumbnail.address);
    });
}

bool LevelController::FinishesAllContracts() const {
    GameManager* gm = GameManager::Instance();
    return gm && gm->AtLastContract();
}

void LevelController::OpenContractList() {
    if (showContractList)
        showContractList(nullptr);
    else if (GameObject* screen = contractListScreen.Get())
        screen->SetActive(true);
}

// ---------------------------------------------------------------- bonus timer

void LevelController::FormatLevelTime(float seconds, char (&out)[16]) {
    if (!(seconds > 0)) seconds = 0;
    std::snprintf(out, sizeof out, "%05.2f", static_cast<double>(std::min(seconds, 9999.0f)));
}

Routine LevelController::BonusStart() {
    hasStartedLevelStartRoutine = true;
    startCountdownTime = levelTime;
    SetLabelTime(countdownText.Get(), levelTime);
    if (GameObject* panel = PanelOf(enemyCounter.Get())) panel->SetActive(false);
    if (GameObject* panel = PanelOf(countdownText.Get())) {
        panel->SetActive(true);
        DoScale(panel->GetTransform(), 1.0f, 0.5f).From(Vector3{3.0f});
    }
    float wait = 3;
    if (CountdownCanvas* canvas = countdownCanvas.Get()) {
        canvas->StartCountdown();
        wait = canvas->CountdownLength();
    }
    co_await Wait::Seconds(wait);
    if (levelEnded_) co_return;
    countdownRoutine_ = StartRoutine(BonusTimer());
    levelStarted = true;
}

Routine LevelController::BonusTimer() {
    while (true) {
        co_await Wait::EndOfFrame();
        if (!(levelTime > 0)) {
            SetLabelTime(countdownText.Get(), 0);
            countdownRoutine_ = RoutineHandle{};  // this routine ends here; nothing must stop it
            LevelLost();
            co_return;
        }
        levelTime -= Time::DeltaTime();
        SetLabelTime(countdownText.Get(), levelTime);
    }
}

void LevelController::StopBonusTimer() {
    countdownRoutine_.Stop();
}

}  // namespace vantora::game
