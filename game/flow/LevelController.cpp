/*
 * Carries one level from load to its result. Awake publishes this controller and its helpers in
 * the world's GameContext, StartLevel opens play, and LevelWon or LevelLost closes it. The helpers
 * hud, bonusTimer, results and startSequence are members built around this controller and work
 * through it. The flags playStarted_ and levelEnded_ are set once and not reset here, so repeated
 * or late calls fall through. The GameContext holds plain pointers into this object, so OnDestroy
 * has to take back those that still point here.
 */
#include "game/flow/LevelController.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTweens.h"
#include "game/combat/CameraController.h"
#include "game/core/GameContext.h"
#include "game/core/IItemSelectionScreen.h"
#include "game/core/IRewardOffers.h"
#include "game/core/IRunItems.h"
#include "game/core/ISkinUnlock.h"
#include "game/core/IWinScreen.h"
#include "game/flow/CountdownCanvas.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelScreens.h"
#include "game/items/CurrencyDisplay.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"
#include "game/player/SaveStateRunRecord.h"
#include "game/services/AdEventLogger.h"
#include "game/services/AnalyticsGate.h"
#include "game/services/TessalyAnalytics.h"

namespace vantora::game {

// Binds level data to members. The quoted names need not match the C++ ones: "levelMusic" fills
// levelMusicAddress, and Awake turns that into the clip. Entries with two member pointers reach
// into a helper, so "levelTime" sits beside the controller's own fields but lands in
// bonusTimer.levelTime.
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
    f.Field("enemyCounter", &LevelController::hud, &LevelHud::enemyCounter);
    f.Field("killstreakText", &LevelController::hud, &LevelHud::killstreakText);
    f.Field("killstreakStrings", &LevelController::hud, &LevelHud::killstreakStrings);
    f.Field("showKillStreakText", &LevelController::hud, &LevelHud::showKillStreakText);
    f.Field("killStreakInterval", &LevelController::hud, &LevelHud::killStreakInterval);
    f.Field("flyingText", &LevelController::hud, &LevelHud::flyingText);
    f.Field("flashImage", &LevelController::hud, &LevelHud::flashImage);
    f.Field("currencyDisplay", &LevelController::hud, &LevelHud::currencyDisplay);
    f.Field("levelTime", &LevelController::bonusTimer, &BonusTimer::levelTime);
    f.Field("countdownText", &LevelController::bonusTimer, &BonusTimer::countdownText);
    f.Field("countdownCanvas", &LevelController::bonusTimer, &BonusTimer::countdownCanvas);
}

namespace {

// Gives null for an empty handle, which lets StartLevel leave a missing screen out of its tween
// sequence.
Transform* TransformOf(const Handle<GameObject>& g) {
    return g ? &g->GetTransform() : nullptr;
}

EventParameter Text(std::string name, std::string value) {
    return {std::move(name), std::move(value)};
}
// Keeps the value numeric in the event instead of turning it into text; int callers widen to 64
// bits here.
EventParameter Number(std::string name, std::int64_t value) {
    return {std::move(name), value};
}

}  // namespace

// Each helper receives a controller that is still being constructed, so a helper's constructor may
// keep the reference but must not rely on members that are initialised after it.
LevelController::LevelController() : hud(*this), bonusTimer(*this), results(*this), startSequence(*this) {
    // The level's pad takes a thumb anywhere on the screen.
    virtualPad.activationRect = {0, 0, 1, 1};
}
// Defined where SaveStateRunRecord is a complete type, which the unique_ptr in runRecord_ needs in
// order to delete it.
LevelController::~LevelController() = default;

// ---------------------------------------------------------------- creation

void LevelController::Awake() {
    // Comes before BuildLevelScreens below, so screens built there already have a selected
    // language.
    if (!Localisation::HasSelectedLanguage()) {
        Localisation::SelectLanguage("en");
        Log::Info("Locale was null, set to: " + Localisation::LanguageName("en"));
    }
    // The previous level's controller may still be on its way out (destroyed at the end of
    // the frame in which the next level arrived); it hands over its record.
    GameContext& context = GameContext::Of(GetWorld());
    // Has to be read before context.level is overwritten a few lines down.
    const LevelController* previous = context.level;
    // True only if the record in the context is the one the previous controller owns. That record
    // dies with its owner, so it must be replaced, while a record installed by anything else is
    // kept.
    const bool previousRecord =
        previous && previous->runRecord_ && context.runRecord == previous->runRecord_.get();
    // A previous controller already marked destroyed is an ordinary level change and stays quiet;
    // only a live one draws the warning.
    if (previous && previous != this && !previous->IsDestroyed())
        Log::Warning("A second LevelController was created; the newest one is used");
    // From here on the context refers to this controller. The previous one may run OnDestroy
    // later, and its comparisons there keep it from clearing these new entries.
    context.level = this;
    context.levelHost = this;
    context.levelMenuHost = this;
    context.hud = &hud;
    context.results = &results;
    // With a game manager the ninja reads and writes the run through the save record.
    if (Manager() && (!context.runRecord || previousRecord)) {
        // Owned here and only borrowed by the context, so OnDestroy must withdraw the pointer
        // before the record is freed.
        runRecord_ = std::make_unique<SaveStateRunRecord>(SaveState::Of(GetWorld()));
        context.runRecord = runRecord_.get();
    }

    // The contract says what kind of sub-level this is; authored flags stay as they are.
    if (const ContractObject* c = Contract()) {
        const int i = SaveState::Of(GetWorld()).Current().currentSubLevel;
        // With three sub-levels, indices 0 to 2 pass; any other saved index leaves the authored
        // flags alone.
        if (i >= 0 && i < static_cast<int>(c->subLevels.size())) {
            const auto type = c->subLevels[static_cast<std::size_t>(i)].type;
            // The |= can only switch a flag on: a scene authored as a bonus stays one even if the
            // contract lists another type.
            isBonusScene |= type == ContractObject::SubLevel::Type::bonus;
            isItemOfferScene |= type == ContractObject::SubLevel::Type::itemAward;
        }
    }

    SoundLibrary& sounds = SoundLibrary::Of(GetWorld());
    // A clip that is already set wins over the address.
    if (!levelMusic) levelMusic = sounds.Clip(levelMusicAddress, "LevelController", "levelMusic");
    if (!buttonTapSound)
        buttonTapSound = sounds.Clip(buttonTapSoundAddress, "LevelController", "buttonTapSound");
    uiSound_ = sounds.Clip(uiSoundAddress, "LevelController", "uiSound");

    // Runs once the scene flags and clips are settled, because it is handed the whole controller.
    if (buildScreens) BuildLevelScreens(GetWorld(), *this);
    // PlayUIButtonSound calls Play without naming a clip, so the source needs one by now. A source
    // that brought its own clip keeps it.
    if (AudioSource* ui = uiAudioSource.Get(); ui && uiSound_ && !ui->Clip()) ui->SetClip(uiSound_);

    Input& in = Input::GetInputHandler();
    // The pad rests at the bottom middle of the screen: where a fixed pad sits and where a
    // floating one waits between thumbs, instead of half off-screen in the corner.
    const Vector2 screen = Input::TouchSource().ScreenSize();
    // A position of exactly zero counts as not placed. On a 1080 by 1920 screen the pad goes to
    // (540, 211.2); with no known screen size it stays at zero.
    if (virtualPad.virtualPad.localPosition == Vector2{0.0f} && screen.x > 0 && screen.y > 0)
        virtualPad.virtualPad.localPosition = Vector2{screen.x * 0.5f, screen.y * 0.11f};
    // The pad's position must be settled before this call, and the fixed-pad preference is applied
    // after it.
    in.InitializeVirtualPad({virtualPad});
    // The settings' fixed-pad switch reaches the level's pad here.
    if (PlayerPreferences::isLoaded) Input::SetStaticPadPreference(PlayerPreferences::staticPad);
}

void LevelController::Start() {
    StartRoutine(startSequence.Run());
}

// The next level's Awake may have run already, so each context entry is cleared only if it still
// points to this controller. Clearing them unconditionally would cut off the new level.
void LevelController::OnDestroy() {
    hud.KillTweens();
    // Stops the start transition from running on after the controller that began it.
    if (screenTransition_.IsActive()) screenTransition_.Kill();
    GameContext& context = GameContext::Of(GetWorld());
    if (runRecord_ && context.runRecord == runRecord_.get()) context.runRecord = nullptr;
    if (context.levelHost == this) context.levelHost = nullptr;
    if (context.levelMenuHost == this) context.levelMenuHost = nullptr;
    if (context.hud == &hud) context.hud = nullptr;
    if (context.results == &results) context.results = nullptr;
    if (context.level == this) context.level = nullptr;
}

// ---------------------------------------------------------------- derived values

GameManager* LevelController::Manager() const {
    return GameContext::Of(GetWorld()).gameManager;
}

// A borrowed pointer, null without a game manager or a current contract.
const ContractObject* LevelController::Contract() const {
    GameManager* gm = Manager();
    return gm ? gm->currentContract.get() : nullptr;
}

int LevelController::SubLevelCount() const {
    const ContractObject* c = Contract();
    return c ? static_cast<int>(c->subLevels.size()) : 0;
}

// Without a contract the count is 0 and no sub-level is the last, so LevelWon then takes its
// between-levels branch.
bool LevelController::IsLastSubLevel() const {
    const int n = SubLevelCount();
    return n > 0 && SaveState::Of(GetWorld()).IsLastSubLevel(n);
}

// Outside the tutorial, a contract of four sub-levels shows the screen on the first and the
// fourth.
bool LevelController::ShowContractScreen() const {
    if (SaveState::Of(GetWorld()).IsTutorial()) return false;
    if (SaveState::Of(GetWorld()).IsFirstSubLevel()) return true;
    return IsLastSubLevel();
}

// Prefers the manager's scene address and falls back to the analytics name when there is no
// manager or the address is empty.
std::string LevelController::SceneName() const {
    GameManager* gm = Manager();
    if (gm && !gm->CurrentSceneAddress().empty()) return gm->CurrentSceneAddress();
    return AnalyticsGate::LevelName();
}

// Drops the fraction, so 12.9 seconds is reported as 12.
int LevelController::PlayTimeSeconds() const {
    return static_cast<int>(Time::GameTime() - levelStartTime);
}

// An empty handle is ignored, so callers can pass optional screens unchecked.
void LevelController::ShowScreen(const Handle<GameObject>& screen, bool on) {
    if (GameObject* g = screen.Get()) g->SetActive(on);
}

// ---------------------------------------------------------------- play

void LevelController::Update() {
    Input& in = Input::GetInputHandler();
    // Polled every frame before the pad. While it reports that a tap is awaited the pad is not
    // updated, so the starting tap does not steer as well.
    const bool awaitingTap = startSequence.PollStartTap(in);
    if (!awaitingTap) in.VirtualPadUpdate();
}

// Takes effect once, and not after the level has ended.
void LevelController::StartLevel() {
    if (playStarted_ || levelEnded_) return;
    playStarted_ = true;
    SaveState::State& record = SaveState::Of(GetWorld()).Current();
    if (IRunItems* items = GameContext::Of(GetWorld()).runItems.get()) items->ClearDuplicateCache();
    // An item offer has no play phase: the stage is completed at once and the next level
    // requested, without setting levelStarted or raising OnLevelStarted.
    if (isItemOfferScene) {
        TessalyAnalytics::CompleteStage(SubLevelCount(), -1, record.currentSubLevel);
        SaveState::Of(GetWorld()).ValidateItems(true);
        results.RequestNextLevel(true, -1);
        return;
    }
    TessalyAnalytics::StartStage(record.currentSubLevel);
    ShowScreen(inputCanvas, true);
    ShowScreen(inGameScreen, true);
    if (screenTransition_.IsActive()) screenTransition_.Kill();
    // The steps run one after another: with all three screens present, 0.15 + 0.15 + 0.3 = 0.6
    // seconds. A missing screen shortens the sequence.
    Sequence s = Tweens::NewSequence();
    if (Transform* t = TransformOf(itemCollectionScreen)) s.Append(DoScale(*t, 0.0f, 0.15f));
    if (Transform* t = TransformOf(startScreen)) s.Append(DoScale(*t, 0.0f, 0.15f));
    if (Transform* t = TransformOf(inGameScreen))
        s.Append(DoScale(*t, 1.0f, 0.3f).From(Vector3{5.0f}).SetEase(Ease::OutBounce));
    // The callback captures handles instead of this, so it does not depend on the controller and
    // skips a screen that is gone by then. Deactivation waits until the shrinking has finished.
    Handle<GameObject> items = itemCollectionScreen, start = startScreen;
    s.AppendCallback([items, start] {
        if (auto* g = items.Get()) g->SetActive(false);
        if (auto* g = start.Get()) g->SetActive(false);
    });
    screenTransition_ = s;
    // A bonus scene is not marked as started here; it launches the countdown routine at the end of
    // this method instead.
    if (!isBonusScene) levelStarted = true;
    ILevelHost::OnLevelStarted.Invoke();
    PlaySound(buttonTapSound, 1);
    if (isBonusScene) StartRoutine(bonusTimer.CountDownThenRun());
}

// Call only once levelEnded_ is set. Otherwise the report from Won(true) would be taken as a real
// win, even on the losing path.
void LevelController::MarkPlayerDone() {
    PlayerController* p = PlayerController::Of(GetWorld());
    if (!p) return;
    p->StopMoving();
    // The ninja's final state: Won(true) sets its game-over flag and leaves it in place; its
    // report back is ignored because this level has already ended.
    if (!p->GameOver()) p->Won(true);
}

void LevelController::LevelWon() {
    GameManager* gm = Manager();
    if (!gm || levelEnded_) return;
    // Set before any other work, so a win or loss reported during this call returns at once.
    levelEnded_ = true;
    bonusTimer.Stop();
    SaveState::State& record = SaveState::Of(GetWorld()).Current();
    PlayerController* player = PlayerController::Of(GetWorld());

    // The win screen (or the tutorial's next step) comes up in this call.
    Log::Info("Level won: " + gm->CurrentSceneAddress());
    TessalyAnalytics::CompleteStage(SubLevelCount(), -1, record.currentSubLevel);
    // Taken before the record is updated below, since hp_lost is the difference between the two. A
    // record of 100 and a ninja at 70 give 30; without a player the result is 0.
    const int health = player ? player->HealthPoints() : record.playerHealth;
    AdEventLogger::Log("level_completed", EventParameters{Text("level_name", SceneName()),
                                                          Number("level_playtime", PlayTimeSeconds()),
                                                          Number("hp_lost", record.playerHealth - health)});
    AdEventLogger::Log("contract_completed",
                       EventParameters{Text("contract_name", gm->CurrentContractAddress())});

    if (IsLastSubLevel()) {
        ShowContractWon(Contract());
    } else {
        // Carries health and armor into the next sub-level. Without a player the record keeps its
        // earlier values.
        if (player) {
            record.playerHealth = player->HealthPoints();
            record.playerArmor = player->Armor();
        }
        if (IRunItems* items = GameContext::Of(GetWorld()).runItems.get()) items->SetWeaponFromPlayer();
        SaveState::Of(GetWorld()).ValidateItems(false);
        // Must follow the health, armor, weapon and item updates above, so that the save includes
        // them.
        gm->SaveLevelWon();  // closing the game on the win screen keeps the win
        // A bonus level without its own screen falls back to the coin-doubling one.
        ShowScreen(isBonusScene && bonusWinScreen ? bonusWinScreen : doubleMoneyScreen, true);
    }
    Input::GetInputHandler().Deactivate();
}

void LevelController::ShowContractWon(const ContractObject* contract) {
    SaveState::State& record = SaveState::Of(GetWorld()).Current();
    ISkinUnlock* skins = GameContext::Of(GetWorld()).skinUnlock;
    // A null contract adds nothing. The display is refreshed afterwards so that it shows the
    // reward.
    record.cache.temporaryCurrency += contract ? contract->reward : 0;
    hud.RefreshCurrencyDisplay();
    if (SaveState::Of(GetWorld()).IsTutorial()) {
        SaveState::Of(GetWorld()).ResetGameplay();
        // The tutorial leaves by one of three ways: its win screen if that is loaded, a free skin
        // first if one is due, or straight on to the next level.
        if (startSequence.TutorialCompleteLoaded() && winScreen) {
            ShowScreen(winScreen, true);
        } else if (skins && skins->EndsUnlockRange()) {
            // The skin callback may come after this controller is gone; the handle then yields
            // null and nothing happens.
            Handle<LevelController> self(this);
            skins->UnlockAndShowFreeSkin([self] {
                if (auto* c = self.Get()) c->results.GoToNextLevelAfterTutorial();
            });
        } else {
            results.GoToNextLevelAfterTutorial();
        }
        return;
    }
    Handle<LevelController> self(this);
    // Looks up both the controller and the manager when it runs, not when it is created, because
    // the skin unlock may delay it.
    auto showWin = [self] {
        LevelController* c = self.Get();
        GameManager* g = c ? c->Manager() : nullptr;
        if (!c || !g) return;
        c->ShowScreen(c->winScreen, true);
        SaveState& save = SaveState::Of(c->GetWorld());
        save.ResetGameplay();
        // The win screen reads currentContract after the gameplay reset and before GetNextLevel is
        // called, so keep these three steps in order.
        if (GameObject* w = c->winScreen.Get())
            if (auto* screen = w->GetComponent<IWinScreen>()) screen->Set(save.Current().currentContract);
        g->GetNextLevel();
    };
    if (skins && skins->EndsUnlockRange())
        skins->UnlockAndShowFreeSkin(showWin);
    else
        showWin();
}

// Like LevelWon, needs a game manager and acts only on the first result.
void LevelController::LevelLost() {
    GameManager* gm = Manager();
    if (!gm || levelEnded_) return;
    levelEnded_ = true;
    TessalyAnalytics::FailStage(-1);
    bonusTimer.Stop();
    PlayerController* player = PlayerController::Of(GetWorld());
    Vector3 at{0.0f};
    // Read before MarkPlayerDone touches the ninja; without a player the position stays at the
    // origin.
    if (player) at = player->Position();
    MarkPlayerDone();
    const std::string position =
        std::to_string(static_cast<int>(at.x)) + std::to_string(static_cast<int>(at.z));
    SendEvent("level_lost",
              EventParameters{Text("level_name", SceneName()), Number("level_playtime", PlayTimeSeconds()),
                              Text("player_position", position)});
    // A loss forfeits the currency gathered during the run. It is zeroed before the refresh so the
    // display shows the loss.
    SaveState::Of(GetWorld()).Cache().temporaryCurrency = 0;
    hud.RefreshCurrencyDisplay();
    ShowScreen(failScreen, true);
    Input::GetInputHandler().Deactivate();
}

void LevelController::OpenSkinSelectionCanvas() {
    if (GameObject* g = skinSelectionScreen.Get(); g && !g->ActiveSelf()) g->SetActive(true);
}

// Does nothing once play has begun or ended, during the tutorial, on an item offer, or while the
// item screen or skin announcer is up. The scale returns to 1 before activation, so a shrunken
// start screen reappears at full size.
void LevelController::ReturnToStartScreen() {
    if (playStarted_ || levelEnded_ || inItemScreen || isInSkinAnnouncer || isItemOfferScene) return;
    if (SaveState::Of(GetWorld()).IsTutorial()) return;
    GameObject* start = startScreen.Get();
    if (!start || start->ActiveSelf()) return;
    start->GetTransform().SetLocalScale(Vector3{1.0f});
    start->SetActive(true);
}

// ---------------------------------------------------------------- sounds

void LevelController::PlaySound(const std::shared_ptr<AudioClip>& clip, float volume) {
    if (AudioSource* s = soundAudioSource.Get(); s && clip) s->PlayOneShot(clip, volume);
}

std::string LevelController::ContractTargetName() const {
    GameManager* gm = GameContext::Of(GetWorld()).gameManager;
    return gm && gm->currentContract ? gm->currentContract->targetName : std::string{};
}

// The result tells whether the level's source can play, not whether anything was heard: an active
// source with a null clip still returns true.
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
    // Only the latest request counts; an earlier one still waiting is dropped.
    musicRoutine_.Stop();
    musicRoutine_ = StartRoutine(MusicLater(delay));
}

Routine LevelController::MusicLater(float delay) {
    co_await Wait::Seconds(delay);
    // Fetched after the wait, since the manager may have changed meanwhile. A track that is
    // already playing is left alone, so it does not restart.
    GameManager* gm = Manager();
    if (gm && levelMusic && !gm->IsPlayingTrack(levelMusic)) gm->PlayMusic(levelMusic);
}

void LevelController::TurnOffControlHint() {
    ShowScreen(controlHint, false);
}

}  // namespace vantora::game
