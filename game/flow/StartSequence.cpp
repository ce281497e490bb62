#include "game/flow/StartSequence.h"

#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/combat/CameraController.h"
#include "game/core/GameContext.h"
#include "game/core/IItemSelectionScreen.h"
#include "game/core/IRunItems.h"
#include "game/core/ISkinUnlock.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelScreens.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"
#include "game/services/AdEventLogger.h"
#include "game/services/TessalyAnalytics.h"

namespace vantora::game {

namespace {

Transform* TransformOf(const Handle<GameObject>& g) {
    return g ? &g->GetTransform() : nullptr;
}

}  // namespace

Routine StartSequence::Run() {
    GameManager* gm = level_->Manager();
    // Taken once: the steps below use the run's items as they were when the level began.
    IRunItems* items = GameContext::Of(level_->GetWorld()).runItems.get();
    ApplyAudioSettings(gm);
    ShowStartScreens(items);
    const Path path = ChoosePath(gm);
    LoadChoiceScreens(path, items);
    if (path.restoreWeapon) {
        co_await WaitForNinjaModel();
        EquipRunWeapon(items);
    }
    if (gm) {
        StartMusicAndReports(*gm);
        LoadTutorialCompleteScreen();
        if (level_->isBonusScene) PrepareBonusLevel();
        if (level_->IsLastSubLevel()) level_->StartRoutine(level_->results.PrepareReview());
        Input::GetInputHandler().Activate();
        if (!level_->isItemOfferScene) HideLoadingScreen(*gm);
    }
    done_ = true;
}

// The mixer the level's sources play through, and the saved music and sound switches.
void StartSequence::ApplyAudioSettings(GameManager* gm) {
    if (!gm) return;
    if (AudioSource* s = level_->soundAudioSource.Get(); s && s->OutputAudioMixerGroup())
        gm->SetAudioMixer(s->OutputAudioMixerGroup()->Mixer().shared_from_this());
    gm->ToggleMusicVolume(!PlayerPreferences::muteMusic);
    gm->ToggleSFXVolume(!PlayerPreferences::muteSfx);
}

// The contract and start screens, the free input strip, the coins, the intro camera, and a new
// contract's weapon-upgraded flag.
void StartSequence::ShowStartScreens(IRunItems* items) {
    LevelController& level = *level_;
    if (level.ShowContractScreen()) level.ShowScreen(level.contractScreen, true);
    ShowStartOrAnnouncer();
    Input::GetInputHandler().blockBottom = 0;
    level.hud.RefreshCurrencyDisplay();
    if (!level.isItemOfferScene)
        if (CameraController* cam = CameraController::Of(level_->GetWorld()))
            cam->SetFOV(level.cameraIntroFOV);
    if (SaveState::Of(level_->GetWorld()).IsFirstSubLevel() && items) items->ClearWeaponUpgraded();
}

// The start screen, or on a contract that is new in the unlock order the skin announcer.
void StartSequence::ShowStartOrAnnouncer() {
    LevelController& level = *level_;
    const bool tutorial = SaveState::Of(level_->GetWorld()).IsTutorial();
    const bool first = SaveState::Of(level_->GetWorld()).IsFirstSubLevel();
    ISkinUnlock* skins = GameContext::Of(level_->GetWorld()).skinUnlock;
    const bool newInUnlockOrder = first && skins && skins->IsNewContractInUnlockOrder();
    level.ShowScreen(level.startScreenButtons, first && !tutorial);
    level.ShowScreen(level.startScreen, !tutorial && !level.isItemOfferScene && !newInUnlockOrder);
    if (newInUnlockOrder && !level.isItemOfferScene) {
        level.isInSkinAnnouncer = true;
        skins->ShowAnnouncer();
    }
}

StartSequence::Path StartSequence::ChoosePath(GameManager* gm) const {
    const LevelController& level = *level_;
    Path path;
    if (level.isBonusScene) {
        path.restoreWeapon = true;
    } else if (gm && (SaveState::Of(level_->GetWorld()).IsTutorial() ||
                      !SaveState::Of(level_->GetWorld()).IsFirstSubLevel())) {
        if (level.isItemOfferScene)
            path.chooseItems = true;
        else
            path.restoreWeapon = true;
    } else {
        path.chooseSkin = !level.isItemOfferScene;
        path.chooseItems = true;
    }
    return path;
}

void StartSequence::LoadChoiceScreens(const Path& path, IRunItems* items) {
    LevelController& level = *level_;
    if (path.chooseSkin) {
        if (items) items->ResetWeapon();
        LoadScreen(level.skinSelectionCanvas, &StartSequence::SkinSelectionLoaded);
    }
    if (path.chooseItems) {
        if (level.itemSelectionCanvas.Empty()) {
            // No item selection in this build: the tap starts play (an offer moves on).
            Log::Info("LevelController: no item selection screen; the tap starts the level");
        } else {
            level.waitForItemCollection = true;
            LoadScreen(level.itemSelectionCanvas, &StartSequence::ItemSelectionLoaded);
        }
    }
}

// Until the ninja has its model (or has none coming), at most five seconds.
Routine StartSequence::WaitForNinjaModel() {
    // One frame first, so the ninja has begun loading its model (its Start has run).
    co_await Wait::NextFrame();
    float waited = 0;
    while (PlayerController* p = PlayerController::Of(level_->GetWorld())) {
        if (p->LoadedVisuals() || !PlayerController::Skin(level_->GetWorld()))
            break;  // loaded, or none coming
        if (waited > 5) {
            Log::Warning("LevelController: the ninja's model did not load; the level goes on without it");
            break;
        }
        co_await Wait::NextFrame();
        waited += Time::UnscaledDeltaTime();
    }
}

// The run's weapon from the save record, else the default one.
void StartSequence::EquipRunWeapon(IRunItems* items) {
    if (!items) return;
    const std::string& weapon = SaveState::Of(level_->GetWorld()).Current().currentSelectedWeapon;
    if (!weapon.empty() && weapon != items->DefaultWeapon()) {
        if (!items->EquipWeapon(weapon)) items->EquipDefaultWeapon();
    } else {
        items->EquipDefaultWeapon();
    }
}

// The level's music (unless a contract screen brings its cue), the contract panel, the start
// time and report, and the tutorial's control hint.
void StartSequence::StartMusicAndReports(GameManager& gm) {
    LevelController& level = *level_;
    const SaveState::State& record = SaveState::Of(level_->GetWorld()).Current();
    if (level.isItemOfferScene) TessalyAnalytics::StartStage(record.currentSubLevel);
    const bool musicCue = level.ShowContractScreen() && level.contractScreen;
    if (!musicCue && level.levelMusic && !gm.IsPlayingTrack(level.levelMusic)) gm.PlayMusic(level.levelMusic);
    if (record.currentContract > 0 || record.currentWorld > 0) level.ShowScreen(level.contractPanel, true);
    level.levelStartTime = Time::GameTime();
    AdEventLogger::Log("level_started", EventParameters{{"level_name", level.SceneName()}});
    if (SaveState::Of(level_->GetWorld()).IsTutorial()) level.ShowScreen(level.controlHint, true);
}

// The tutorial's last level gets its closing screen, from its template or built in code.
void StartSequence::LoadTutorialCompleteScreen() {
    LevelController& level = *level_;
    if (!SaveState::Of(level_->GetWorld()).IsTutorial() || !level.IsLastSubLevel()) return;
    if (!level.tutorialCompleteCanvas.Empty()) {
        LoadScreen(level.tutorialCompleteCanvas, &StartSequence::TutorialCompleteScreenLoaded);
    } else if (level.buildScreens) {
        GameObject& g = BuildTutorialCompleteScreen(level.GetWorld(), level);
        g.SetActive(false);
        TutorialCompleteScreenLoaded(g);
    }
}

// A bonus level heals the ninja fully and loads its own result screens.
void StartSequence::PrepareBonusLevel() {
    PlayerController::Heal(level_->GetWorld(), 100);
    LoadScreen(level_->bonusWinCanvas, &StartSequence::BonusWinLoaded);
    LoadScreen(level_->bonusFailCanvas, &StartSequence::BonusFailLoaded);
}

// The loading screen goes at once, or once the saved items are on the ninja again.
void StartSequence::HideLoadingScreen(GameManager& gm) {
    if (SaveState::Of(level_->GetWorld()).Current().currentItems.empty())
        gm.ToggleLoadingScreen(false, false);
    else
        level_->StartRoutine(ReapplySavedItems());
}

Routine StartSequence::ReapplySavedItems() {
    co_await Wait::Until([this] { return PlayerController::Of(level_->GetWorld()) != nullptr; });
    // Held while the routine waits; the wait's condition takes a plain pointer (a temporary
    // with a destructor inside co_await is not safe with every compiler).
    const std::shared_ptr<IRunItems> held = GameContext::Of(level_->GetWorld()).runItems;
    if (IRunItems* items = held.get()) {
        items->ClearPlayerWeaponUpgrades();
        co_await Wait::Until([items] { return items->WeaponLoaded(); });
        items->ReacquireActiveItems(level_->GetWorld());
    }
    if (GameManager* gm = level_->Manager()) gm->ToggleLoadingScreen(false, false);
}

// ---------------------------------------------------------------- the screens it loads

void StartSequence::LoadScreen(const AssetRef& address, void (StartSequence::*loaded)(GameObject&)) {
    AssetSystem* assets = AssetSystem::Instance();
    if (address.Empty() || !assets) return;
    Transform* parent = TransformOf(level_->canvasParent);
    // The request is dropped if the controller goes first, so `this` is safe in the callback.
    assets->Instantiate(address.address, parent, level_, [this, loaded](GameObject& g) {
        g.SetActive(false);
        (this->*loaded)(g);
    });
}

void StartSequence::SkinSelectionLoaded(GameObject& g) {
    level_->skinSelectionScreen = &g;
    if (GameObject* button = level_->skinSelectionButton.Get()) {
        if (auto* b = button->GetComponent<Button>()) {
            Handle<LevelController> self(level_);
            b->onClick.Subscribe([self] {
                if (auto* c = self.Get()) c->OpenSkinSelectionCanvas();
            });
        }
    }
}

void StartSequence::ItemSelectionLoaded(GameObject& g) {
    level_->itemCollectionScreen = &g;
    g.GetTransform().SetLocalScale(Vector3{1.0f});
    if (auto* rt = g.GetComponent<RectTransform>()) rt->Stretch();
    if (auto* screen = g.GetComponent<IItemSelectionScreen>())
        screen->Set(!SaveState::Of(level_->GetWorld()).IsFirstSubLevel(), false, true);
    itemSelectionLoaded_ = true;
}

void StartSequence::TutorialCompleteScreenLoaded(GameObject& g) {
    level_->winScreen = &g;
    tutorialCompleteLoaded_ = true;
}

void StartSequence::BonusWinLoaded(GameObject& g) {
    // Kept apart from winScreen: a bonus level that ends its contract still shows the win screen.
    level_->bonusWinScreen = &g;
}

void StartSequence::BonusFailLoaded(GameObject& g) {
    level_->failScreen = &g;
}

// ---------------------------------------------------------------- waiting for the start

bool StartSequence::PollStartTap(Input& in) {
    LevelController& level = *level_;
    if (level.levelStarted || level.playStarted_ || level.levelEnded_) return false;
    if (SaveState::Of(level_->GetWorld()).IsTutorial()) {
        if (!tutorialStartScheduled_) {
            tutorialStartScheduled_ = true;
            if (CameraController* cam = CameraController::Of(level_->GetWorld())) cam->ResetFov(true, 0.25f);
            level.StartRoutine(StartTutorialShortly());
        }
        return false;
    }
    if (level.inItemScreen || level.hasStartedLevelStartRoutine || level.isInSkinAnnouncer || !done_)
        return false;
    const bool tap = level.isItemOfferScene && level.waitForItemCollection
                         ? itemSelectionLoaded_
                         : in.GetTouchDown(0) && !in.IsOverGUI(0);
    if (tap) TapStart();
    return true;
}

Routine StartSequence::StartTutorialShortly() {
    co_await Wait::Seconds(0.3f);
    level_->StartLevel();
}

void StartSequence::TapStart() {
    LevelController& level = *level_;
    // The contract screen only introduces the level: the starting tap puts it away.
    level.ShowScreen(level.contractScreen, false);
    if (CameraController* cam = CameraController::Of(level_->GetWorld())) cam->ResetFov(true, 0.25f);
    if (!level.isItemOfferScene) level.PlayUIButtonSound();
    if (!level.waitForItemCollection)
        level.StartLevel();
    else
        OpenItemSelection();
}

void StartSequence::OpenItemSelection() {
    LevelController& level = *level_;
    GameObject* screen = level.itemCollectionScreen.Get();
    if (!screen) return;  // still loading: the next tap tries again
    screen->SetActive(true);
    if (level.screenTransition_.IsActive()) level.screenTransition_.Kill();
    Sequence s = Tweens::NewSequence();
    if (Transform* t = TransformOf(level.startScreen)) s.Append(DoScale(*t, 0.0f, 0.15f));
    s.Append(DoScale(screen->GetTransform(), 1.0f, 0.2f).From(Vector3{0.0f}).SetEase(Ease::OutBounce));
    Handle<GameObject> start = level.startScreen;
    s.AppendCallback([start] {
        if (auto* g = start.Get()) g->SetActive(false);
    });
    level.screenTransition_ = s;
    if (!level.isItemOfferScene) level.PlaySound(level.buttonTapSound, 1);
    level.inItemScreen = true;
}

}  // namespace vantora::game
