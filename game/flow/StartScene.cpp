/*
 * Builds the objects that stay across level changes and ties them to one manager. BuildStartScene
 * creates the manager's object without activating it, copies the settings in, adds the audio, ad
 * and report components, and runs three screen builders that store their canvases and widgets in
 * the manager's fields; activation comes last. Along the way it installs hooks through which touch
 * input, item screens and analytics areas ask about the current UI, level and player. Button and
 * ad callbacks hold the manager by handle and do nothing once it is gone.
 */
#include "game/flow/StartScene.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/localisation/Localisation.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdManager.h"
#include "game/ads/FallbackAdvertisement.h"
#include "game/core/GameContext.h"
#include "game/flow/CutoutOverlay.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelBuilder.h"
#include "game/flow/LevelController.h"
#include "game/items/IItemOfferHost.h"
#include "game/items/ItemCache.h"
#include "game/player/EngineTouchSource.h"
#include "game/player/PlayerController.h"
#include "game/services/AdEventLogger.h"
#include "game/services/AnalyticsArea.h"
#include "game/services/ConnectivityChecker.h"
#include "game/services/SocialAnalytics.h"
#include "game/ui/UiBuilder.h"

namespace vantora::game {
namespace {

using ui::Centred;
using ui::kAccent;
using ui::kGold;
using ui::kQuiet;
using ui::Text;

// Slightly see-through as the update prompt uses it; the consent panel takes only its red, green
// and blue and sets alpha to 1.
constexpr Color kPanel{0.08f, 0.09f, 0.12f, 0.96f};

// Sorting order 100 puts this below the update prompt (105) and the consent screen (110), so both
// can appear while the cover is up.
void BuildLoadingScreen(World& world, GameManager& gm) {
    Canvas& canvas = ui::ScreenCanvas(world, "LoadingScreen", 100);
    GameObject& root = canvas.GetGameObject();
    // The canvas is created without a parent, so it does not travel with the manager's object and
    // needs its own mark to outlive a level change.
    world.DontDestroyOnLoad(root);
    // The hole sits in the middle; the overlay covers everything around it.
    GameObject& hole = ui::Widget(world, "Cutout", &root.GetTransform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    hole.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    auto& overlay = hole.AddComponent<CutoutOverlay>();
    overlay.color = {0.02f, 0.02f, 0.03f, 1};
    // The words over the cover: the game's name and "loading", or why a level did not load.
    GameObject& words = ui::Stretched(world, "Words", &root.GetTransform());
    GameObject& title = ui::Widget(world, "Title", &words.GetTransform(), {0.5f, 0.5f}, {0, 80}, {900, 140});
    ui::AddLabel(title, "VANTORA", 110, kGold).bold = true;
    GameObject& loading =
        ui::Widget(world, "Loading", &words.GetTransform(), {0.5f, 0.5f}, {0, -40}, {900, 60});
    ui::AddLabel(loading, Text("loading.text"), 40, {0.7f, 0.72f, 0.78f, 1});
    // Parented to the root and not to the words, so hiding the words leaves the error visible.
    GameObject& error = ui::Widget(world, "Error", &root.GetTransform(), {0.5f, 0.5f}, {0, -200}, {960, 240});
    Label& errorText = ui::AddLabel(error, "", 36, {1, 0.45f, 0.4f, 1});
    errorText.wrap = true;
    // The manager receives only the label, so showing a message takes both setting its text and
    // activating its object.
    error.SetActive(false);
    gm.loadingText = &words;
    gm.loadingError = &errorText;
    gm.loadingScreenCanvas = &root;
    gm.cutoutTransform = hole.GetComponent<RectTransform>();
    gm.cutoutMaxSize = {3200, 3200};
    // The game starts covered (the hole has size zero); the first level opens the view. The
    // flag stays clear so that the first RestartCurrentLevel is not taken for a second load.
}

// Fills the manager's consent field with a screen that starts hidden. The full-screen dim is
// created before the panel, so the panel and its buttons lie over it.
void BuildConsentScreen(World& world, GameManager& gm) {
    Canvas& canvas = ui::ScreenCanvas(world, "ConsentScreen", 110);
    GameObject& root = canvas.GetGameObject();
    world.DontDestroyOnLoad(root);
    GameObject& dim = ui::Stretched(world, "Dim", &root.GetTransform());
    ui::AddImage(dim, {0, 0, 0, 0.6f});
    GameObject& panel = ui::Widget(world, "Panel", &root.GetTransform(), {0.5f, 0.5f}, {0, 0}, {900, 900});
    panel.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    // Opaque: the loading screen's text lies under it.
    ui::AddImage(panel, {kPanel.r, kPanel.g, kPanel.b, 1});
    GameObject& title = ui::Widget(world, "Title", &panel.GetTransform(), {0.5f, 1}, {0, -60}, {800, 100});
    ui::AddLabel(title, Text("consent.title"), 64).bold = true;
    GameObject& body = ui::Widget(world, "Body", &panel.GetTransform(), {0.5f, 0.5f}, {0, 60}, {780, 420});
    ui::AddLabel(body, Text("consent.body"), 40);
    Button& terms = ui::AddButton(world, "Terms", &panel.GetTransform(), {0.5f, 0}, {0, 230}, {600, 100},
                                  Text("consent.terms"), kQuiet);
    Button& accept = ui::AddButton(world, "Accept", &panel.GetTransform(), {0.5f, 0}, {0, 70}, {600, 120},
                                   Text("consent.accept"), kAccent);
    // The buttons belong to a separate canvas, not to the manager's object, so neither lifetime
    // covers the other. The handle is resolved at each press and yields null if the manager has
    // been destroyed.
    Handle<GameManager> h(gm);
    terms.onClick.Subscribe([h] {
        if (auto* g = h.Get()) g->OpenTermsOfService();
    });
    accept.onClick.Subscribe([h] {
        if (auto* g = h.Get()) g->AcceptTOS();
    });
    // This is the whole canvas, not the panel widget: switching it also switches the dim behind.
    gm.personalizedAdsPanel = &root;
    root.SetActive(false);
}

void BuildUpdatePrompt(World& world, GameManager& gm) {
    Canvas& canvas = ui::ScreenCanvas(world, "UpdatePrompt", 105);
    GameObject& root = canvas.GetGameObject();
    world.DontDestroyOnLoad(root);
    GameObject& panel = ui::Widget(world, "Panel", &root.GetTransform(), {0.5f, 1}, {0, -40}, {900, 160});
    ui::AddImage(panel, kPanel);
    GameObject& icon = ui::Widget(world, "Icon", &panel.GetTransform(), {0, 0.5f}, {30, 0}, {100, 100});
    gm.iconImage = &ui::AddImage(icon, kQuiet);
    // The panel is 900 wide and widgets pivot at their anchor. The icon covers 30 to 130 from the
    // left; this label and the bar are centred at 450 + 60 = 510, so at 640 wide they cover 190 to
    // 830 and clear the icon.
    GameObject& label = ui::Widget(world, "Label", &panel.GetTransform(), {0.5f, 1}, {60, -20}, {640, 60});
    ui::AddLabel(label, Text("update.downloading"), 36);
    GameObject& bar = ui::Widget(world, "Progress", &panel.GetTransform(), {0.5f, 0}, {60, 30}, {640, 30});
    Image& fill = ui::AddImage(bar, kAccent);
    // Progress is drawn through fillAmount, from 0 for empty to 1 for full, while the bar's
    // rectangle keeps its size.
    fill.type = Image::Type::Filled;
    fill.fillAmount = 0;
    gm.updateProgress = &fill;
    gm.updateCompleteSprite = Sprite{};
    gm.updateCanvas = &root;
    root.SetActive(false);
}

// The item screens and the catalogue reach the level's director through this; one per world,
// which owns it.
class LevelItemOfferHost final : public IItemOfferHost, public System {
  public:
    // Keeps the world alone; level and manager are fetched again on every call, so a level change
    // needs no new registration.
    explicit LevelItemOfferHost(World& world) : world_(&world) {}
    bool HasLevel() const override { return Level() != nullptr; }
    bool IsItemOfferScene() const override {
        LevelController* l = Level();
        return l && l->isItemOfferScene;
    }
    bool HasGameManager() const override { return Manager() != nullptr; }
    // Without a level this and the calls below that go to the level do nothing and report nothing.
    // A caller that must know asks HasLevel first.
    void StartLevel() override {
        if (LevelController* l = Level()) l->StartLevel();
    }
    void PlaySound(const std::shared_ptr<AudioClip>& clip, float volume) override {
        if (LevelController* l = Level()) l->PlaySound(clip, volume);
    }
    void PlayUIButtonSound() override {
        if (LevelController* l = Level()) l->PlayUIButtonSound();
    }
    void IndicateLackOfCurrency() override {
        if (LevelController* l = Level()) l->hud.IndicateLackOfCurrency();
    }
    void RefreshCurrencyDisplay() override {
        if (LevelController* l = Level()) l->hud.RefreshCurrencyDisplay();
    }
    void HideLoadingScreen() override {
        if (GameManager* gm = Manager()) gm->ToggleLoadingScreen(false, true);
    }

  private:
    GameManager* Manager() const { return GameContext::Of(*world_).gameManager; }
    LevelController* Level() const { return GameContext::Of(*world_).level; }

    World* world_;
};

}  // namespace

GameManager& BuildStartScene(World& world, const StartSceneSettings& settings) {
    // The world keeps its systems, so the check stops a second build in the same world from adding
    // another pump.
    if (!world.GetSystem<AdEventPump>()) world.AddSystem<AdEventPump>();
    LevelBuilder::BuildEveryLoadedLevel();
    // A tap on a widget (the start screen's buttons) is the widget's, not the start of play.
    EngineTouchSource::Shared().SetOverGuiTest([](Vector2 at) {
        // The UI system is looked up at each tap and not captured, because the touch source is
        // shared and can outlast a world. With no UI system the tap counts as play.
        const UiSystem* ui = UiSystem::Current();
        return ui && ui->IsPointerOverGameObject(at);
    });
    // The item catalogue loads once per start; the item screens reach the level through the host.
    GameContext& context = GameContext::Of(world);
    // The context holds a plain pointer while the world owns the host. A host that is already
    // registered stays in place.
    if (!context.itemOfferHost) context.itemOfferHost = &world.AddSystem<LevelItemOfferHost>(world);
    ItemCache::Init(world);
    // Nothing on this object should start until its fields are filled; ActivateDeferred at the end
    // releases it.
    GameObject& root = world.CreateGameObjectDeferred("GameManager");
    auto& gm = root.AddComponent<GameManager>();
    gm.worldListAddress.address = settings.worldListAddress;
    gm.levelOverride = settings.levelOverride;
    gm.levelOnItsOwn = settings.levelOnItsOwn;
    gm.timeoutTime = settings.timeoutTime;
    gm.tosLink.key = "consent.link";
    // Created before the two sources because they take their output groups from it. StartSequence
    // may later give the manager another mixer, taken from a level's own sound source.
    gm.audioMixer = AudioMixer::Create("Master");
    AudioSource::SetDefaultMixer(gm.audioMixer);

    GameObject& music = world.CreateGameObject("Music", &root.GetTransform());
    auto& musicSource = music.AddComponent<AudioSource>();
    // StartSequence skips PlayMusic when the level's track is already playing, so looping lets one
    // track run on through levels that share it.
    musicSource.SetLoop(true);
    musicSource.SetOutputAudioMixerGroup(gm.audioMixer->Group(AudioMixerGroup::Kind::Music));
    GameObject& sound = world.CreateGameObject("Sound", &root.GetTransform());
    auto& soundSource = sound.AddComponent<AudioSource>();
    soundSource.SetOutputAudioMixerGroup(gm.audioMixer->Group(AudioMixerGroup::Kind::Sfx));
    gm.musicSource = &musicSource;
    gm.soundSource = &soundSource;

    // The rewarded offers, with the fallback that grants a reward when no offer can be shown.
    GameObject& adsObject = world.CreateGameObject("AdManager", &root.GetTransform());
    // Both components sit on one object, so the plain pointer between them shares their lifetime.
    auto& fallback = adsObject.AddComponent<FallbackAdvertisement>();
    auto& ads = adsObject.AddComponent<AdManager>();
    ads.fallback = &fallback;
    Handle<GameManager> manager(gm);
    // One lambda is copied into both components, so an offer and its fallback switch the game's
    // sound in the same way.
    auto toggle = [manager](bool on) {
        if (GameManager* g = manager.Get()) g->ToggleAllAudio(on);
    };
    fallback.toggleAllAudio = toggle;
    ads.toggleAllAudio = toggle;
    ads.syncAudioAndSettings = [manager] {
        if (GameManager* g = manager.Get()) g->SyncAudioAndSettings();
    };

    // The start-up reports: the online check and the app activations.
    root.AddComponent<ConnectivityChecker>();
    root.AddComponent<SocialAnalytics>();
    root.AddComponent<Analytics>();
    // Analytics areas of a level know the ninja by its own (non-trigger) colliders.
    AnalyticsArea::ninjaFromCollider = [](Collider& c) -> GameObject* {
        // The player is found through the collider's own world, so this static hook captures
        // nothing and stays usable when the world changes.
        PlayerController* ninja = PlayerController::Of(c.GetWorld());
        if (!ninja || c.isTrigger) return nullptr;
        // Searching upwards lets a solid collider on a child of the ninja count as the ninja. A
        // collider with no PlayerController above it, or with a different one, gives null.
        return c.GetComponentInParent<PlayerController>() == ninja ? &ninja->GetGameObject() : nullptr;
    };

    // The builders write into the manager's fields, so they must run before the activation below;
    // otherwise the manager would start with its screen pointers unset.
    BuildLoadingScreen(world, gm);
    BuildConsentScreen(world, gm);
    BuildUpdatePrompt(world, gm);
    world.ActivateDeferred(root);
    return gm;
}

}  // namespace vantora::game
