#include "game/flow/LevelScreens.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/World.h"
#include "game/flow/CountdownCanvas.h"
#include "game/flow/LevelController.h"
#include "game/flow/TutorialCompleteCanvas.h"
#include "game/flow/UiBuilder.h"
#include "game/flow/VirtualPadView.h"
#include "game/items/CurrencyDisplay.h"

namespace vantora::game {
namespace {

constexpr Color kPanel{0.08f, 0.09f, 0.12f, 0.85f};
constexpr Color kAccent{0.85f, 0.25f, 0.22f, 1};
constexpr Color kGold{0.98f, 0.8f, 0.25f, 1};
constexpr Color kQuiet{0.3f, 0.33f, 0.4f, 1};

std::string Text(std::string_view key) {
    return Localisation::Get(key);
}

GameObject& Centred(World& world, std::string name, Transform* parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
    GameObject& g = ui::Widget(world, std::move(name), parent, anchor, position, size);
    g.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    return g;
}

void BuildHud(World& world, LevelController& level) {
    Canvas& canvas = ui::ScreenCanvas(world, "InGameScreen", 15);
    GameObject& root = canvas.GetGameObject();
    Transform* r = &root.GetTransform();

    // Opponent counter, top left.
    GameObject& counterPanel = ui::Widget(world, "EnemyCounterPanel", r, {0, 1}, {40, -60}, {240, 90});
    ui::AddImage(counterPanel, kPanel).raycastTarget = false;
    GameObject& counter = ui::Stretched(world, "EnemyCounter", &counterPanel.GetTransform());
    level.enemyCounter = &ui::AddLabel(counter, "0/0", 54);

    // Bonus timer, top centre (shown by the bonus start).
    GameObject& timerPanel = Centred(world, "TimerPanel", r, {0.5f, 1}, {0, -110}, {320, 110});
    ui::AddImage(timerPanel, kPanel).raycastTarget = false;
    GameObject& timer = ui::Stretched(world, "CountdownText", &timerPanel.GetTransform());
    level.countdownText = &ui::AddLabel(timer, "30.00", 70, kGold);
    timerPanel.SetActive(false);

    // Coins, top right.
    GameObject& coinPanel = ui::Widget(world, "CurrencyPanel", r, {1, 1}, {-40, -60}, {300, 90});
    ui::AddImage(coinPanel, kPanel).raycastTarget = false;
    GameObject& amount = ui::Stretched(world, "Amount", &coinPanel.GetTransform());
    Label& amountLabel = ui::AddLabel(amount, "0", 54, kGold);
    GameObject& arrow = Centred(world, "Arrow", &coinPanel.GetTransform(), {0.5f, 0}, {0, -70}, {60, 60});
    ui::AddImage(arrow, kAccent).raycastTarget = false;
    auto& display = coinPanel.AddComponent<CurrencyDisplay>();
    display.amountText = &amountLabel;
    display.currencyPanel = &coinPanel;
    display.arrow = &arrow;
    display.arrowDistance = 40;
    display.arrowDurationTotal = 0.9f;
    display.Awake();  // the arrow is set only now; take its rest height and build the warning again
    level.currencyDisplay = &display;

    // Kill-streak banner and flying text in the middle.
    GameObject& streak = Centred(world, "KillstreakText", r, {0.5f, 0.7f}, {0, 0}, {900, 140});
    level.killstreakText = &ui::AddLabel(streak, "", 80, kGold);
    streak.SetActive(false);
    if (level.killstreakStrings.empty())
        level.killstreakStrings = {{"hud.streak.2"}, {"hud.streak.3"}, {"hud.streak.4"}, {"hud.streak.5"}};
    GameObject& flying = Centred(world, "FlyingText", r, {0.5f, 0.55f}, {0, 0}, {1000, 160});
    level.flyingText = &ui::AddLabel(flying, "", 90);
    flying.SetActive(false);

    // Full-screen flash, above the rest of the HUD.
    GameObject& flash = ui::Stretched(world, "Flash", r);
    Image& flashImage = ui::AddImage(flash, {1, 1, 1, 0});
    flashImage.raycastTarget = false;
    flash.SetActive(false);
    level.flashImage = &flashImage;

    root.SetActive(false);
    level.inGameScreen = &root;
}

void BuildInputCanvas(World& world, LevelController& level) {
    Canvas& canvas = ui::ScreenCanvas(world, "InputCanvas", 12);
    canvas.scaleWithScreenSize = false;  // the pad works in screen pixels
    canvas.constantScaleFactor = 1;
    GameObject& root = canvas.GetGameObject();
    GameObject& ring = Centred(world, "Pad", &root.GetTransform(), {0, 0}, {0, 0}, {160, 160});
    ui::AddImage(ring, {1, 1, 1, 0.18f}).raycastTarget = false;
    GameObject& stick = Centred(world, "Stick", &ring.GetTransform(), {0.5f, 0.5f}, {0, 0}, {72, 72});
    ui::AddImage(stick, {1, 1, 1, 0.5f}).raycastTarget = false;
    auto& view = root.AddComponent<VirtualPadView>();
    view.pad = &ring;
    view.stick = &stick;
    root.SetActive(false);
    level.inputCanvas = &root;
}

void BuildStartScreen(World& world, LevelController& level) {
    Canvas& canvas = ui::ScreenCanvas(world, "StartScreen", 18);
    GameObject& root = canvas.GetGameObject();
    GameObject& label = Centred(world, "TapToStart", &root.GetTransform(), {0.5f, 0.3f}, {0, 0}, {900, 120});
    ui::AddLabel(label, Text("hud.tapToStart"), 72);
    root.SetActive(false);
    level.startScreen = &root;
}

void BuildControlHint(World& world, LevelController& level) {
    Canvas& canvas = ui::ScreenCanvas(world, "ControlHint", 17);
    GameObject& root = canvas.GetGameObject();
    GameObject& label = Centred(world, "Hint", &root.GetTransform(), {0.5f, 0.22f}, {0, 0}, {900, 160});
    ui::AddLabel(label, Text("hud.controlHint"), 48);
    root.SetActive(false);
    level.controlHint = &root;
}

void BuildCountdown(World& world, LevelController& level) {
    Canvas& canvas = ui::ScreenCanvas(world, "Countdown", 30);
    GameObject& root = canvas.GetGameObject();
    GameObject& number = Centred(world, "Number", &root.GetTransform(), {0.5f, 0.55f}, {0, 0}, {600, 300});
    auto& label = ui::AddLabel(number, "3", 220, kGold);
    label.bold = true;
    auto& countdown = root.AddComponent<CountdownCanvas>();
    countdown.numberDisplay = &label;
    root.SetActive(false);
    level.countdownCanvas = &countdown;
}

// PLACEHOLDER for the result screens: a title and one or two buttons, so a level can be won or
// lost and left until the real coin-doubling, win, bonus and fail screens exist. Not those screens.
GameObject& PlaceholderResult(World& world, std::string name, std::string_view title, bool lost,
                              LevelController& level) {
    Canvas& canvas = ui::ScreenCanvas(world, std::move(name), 40);
    GameObject& root = canvas.GetGameObject();
    GameObject& dim = ui::Stretched(world, "Dim", &root.GetTransform());
    ui::AddImage(dim, {0, 0, 0, 0.55f});
    GameObject& heading = Centred(world, "Title", &root.GetTransform(), {0.5f, 0.62f}, {0, 0}, {900, 160});
    ui::AddLabel(heading, title, 90, lost ? kAccent : kGold).bold = true;
    Handle<LevelController> h(level);
    if (lost) {
        Button& retry = ui::AddButton(world, "Retry", &root.GetTransform(), {0.5f, 0.42f}, {0, 0}, {560, 140},
                                      Text("result.retry"), kAccent);
        retry.onClick.Subscribe([h] {
            if (auto* c = h.Get()) c->RequestRevive();
        });
        Button& restart = ui::AddButton(world, "RestartContract", &root.GetTransform(), {0.5f, 0.3f}, {0, 0},
                                        {560, 110}, Text("result.restartContract"), kQuiet);
        restart.onClick.Subscribe([h] {
            if (auto* c = h.Get()) c->RestartContract();
        });
    } else {
        Button& next = ui::AddButton(world, "Continue", &root.GetTransform(), {0.5f, 0.4f}, {0, 0},
                                     {560, 140}, Text("result.continue"), kAccent);
        next.onClick.Subscribe([h] {
            if (auto* c = h.Get()) c->PlaceholderContinue();
        });
    }
    root.SetActive(false);
    return root;
}

}  // namespace

GameObject& BuildTutorialCompleteScreen(World& world, LevelController& level) {
    (void)level;
    Canvas& canvas = ui::ScreenCanvas(world, "TutorialComplete", 40);
    GameObject& root = canvas.GetGameObject();
    GameObject& dim = ui::Stretched(world, "Dim", &root.GetTransform());
    ui::AddImage(dim, {0, 0, 0, 0.6f});
    GameObject& heading = Centred(world, "Title", &root.GetTransform(), {0.5f, 0.65f}, {0, 0}, {900, 160});
    ui::AddLabel(heading, Text("tutorial.complete"), 86, kGold).bold = true;
    GameObject& amount = Centred(world, "Amount", &root.GetTransform(), {0.5f, 0.52f}, {0, 0}, {600, 140});
    Label& amountLabel = ui::AddLabel(amount, "", 110, kGold);
    Button& next = ui::AddButton(world, "Continue", &root.GetTransform(), {0.5f, 0.36f}, {0, 0}, {560, 140},
                                 Text("result.continue"), kAccent);
    auto& screen = root.AddComponent<TutorialCompleteCanvas>();
    screen.amountText = &amountLabel;
    screen.Awake();  // shows the reward now that its label is set
    Handle<TutorialCompleteCanvas> h(screen);
    next.onClick.Subscribe([h] {
        if (auto* s = h.Get()) s->Continue();
    });
    return root;
}

void BuildLevelScreens(World& world, LevelController& level) {
    if (!level.canvasParent)
        level.canvasParent = &ui::ScreenCanvas(world, "LevelScreens", 20).GetGameObject();
    if (!level.inGameScreen) BuildHud(world, level);
    if (!level.inputCanvas) BuildInputCanvas(world, level);
    if (!level.startScreen) BuildStartScreen(world, level);
    if (!level.controlHint) BuildControlHint(world, level);
    if (!level.countdownCanvas) BuildCountdown(world, level);
    if (!level.doubleMoneyScreen)
        level.doubleMoneyScreen =
            &PlaceholderResult(world, "DoubleMoneyScreen", Text("level.won"), false, level);
    if (!level.winScreen)
        level.winScreen = &PlaceholderResult(world, "WinScreen", Text("level.won"), false, level);
    if (!level.failScreen)
        level.failScreen = &PlaceholderResult(world, "FailScreen", Text("level.lost"), true, level);

    Transform* self = &level.GetTransform();
    if (!level.soundAudioSource || !level.uiAudioSource) {
        // The level's own mixer, adopted by the game manager at the start.
        auto mixer = AudioMixer::Create("Level");
        level.levelMixer = mixer;
        if (!level.soundAudioSource) {
            auto& s = world.CreateGameObject("LevelSound", self).AddComponent<AudioSource>();
            s.SetOutputAudioMixerGroup(mixer->Group(AudioMixerGroup::Kind::Sfx));
            level.soundAudioSource = &s;
        }
        if (!level.uiAudioSource) {
            auto& s = world.CreateGameObject("UiSound", self).AddComponent<AudioSource>();
            s.SetOutputAudioMixerGroup(mixer->Group(AudioMixerGroup::Kind::Sfx));
            level.uiAudioSource = &s;
        }
    }
}

}  // namespace vantora::game
