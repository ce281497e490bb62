/*
 * Builds in code the level screens that the level does not already have, and stores them in the
 * level's handles. BuildLevelScreens is the way in: it tests a handle, calls the matching builder
 * and finally supplies the sound sources. A typical builder creates a canvas, adds the component
 * that runs the screen, points that component's fields at the new widgets, subscribes its buttons
 * and leaves the root switched off for other code to show. The number given to each canvas sets
 * the stacking, from 12 for the thumb pad up to 40 for the results. BuildTutorialCompleteScreen
 * stands apart: it is called on its own and returns a visible screen.
 */
#include "game/flow/LevelScreens.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/ui/Icons.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelMenus.h"
#include "game/flow/CountdownCanvas.h"
#include "game/flow/LevelController.h"
#include "game/flow/TutorialCompleteCanvas.h"
#include "game/flow/VirtualPadView.h"
#include "game/flow/WinScreenUnlockOffer.h"
#include "game/items/CoinCounter.h"
#include "game/items/CurrencyDisplay.h"
#include "game/screens/BonusFailScreen.h"
#include "game/screens/BonusWinScreen.h"
#include "game/screens/DoubleMoneyScreen.h"
#include "game/screens/FailScreen.h"
#include "game/screens/WinScreen.h"
#include "game/ui/UiBuilder.h"

namespace vantora::game {
namespace {

using ui::Centred;
using ui::kAccent;
using ui::kGold;
using ui::kQuiet;
using ui::Text;

constexpr Color kPanel{0.08f, 0.09f, 0.12f, 0.85f};

// The ninja's floating "+ N": a canvas drawn where its object stands in the scene, a coin icon
// and the number beside it. Switched off until the first pickup.
CoinCounter& BuildCoinCounter(World& world) {
    GameObject& root = world.CreateGameObject("CoinCounter");
    root.SetLayer(Layers::NameToLayer("UI"));
    auto& rt = root.AddComponent<RectTransform>();
    rt.sizeDelta = {300, 100};
    // The pivot is the middle of the lower edge, so the height set by LevelHud::AddCurrency is
    // where the counter's bottom sits, and the text rises from there.
    rt.pivot = {0.5f, 0};
    auto& canvas = root.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::WorldSpace;
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = 14;
    // The icon takes the first 100 units; the number starts at 104 and is 196 wide, which ends it
    // exactly at the canvas's 300.
    GameObject& symbol = ui::Widget(world, "Symbol", &root.GetTransform(), {0, 0.5f}, {0, 0}, {100, 100});
    ui::AddLabel(symbol, Icons::kCoin, 84, kGold);
    GameObject& number = ui::Widget(world, "Amount", &root.GetTransform(), {0, 0.5f}, {104, 0}, {196, 100});
    Label& text = ui::AddLabel(number, "+ 0", 66, kGold);
    text.bold = true;
    // A long amount runs on past its box instead of breaking into a second line.
    text.wrap = false;
    text.alignment = TextAnchor::MiddleLeft;
    auto& counter = root.AddComponent<CoinCounter>();
    counter.text = &text;
    counter.symbol = &symbol;
    root.SetActive(false);
    return counter;
}

// Runs when the level has no in-game screen, and then replaces the HUD's widget handles even if
// some were set. The coin counter and the streak texts are the exceptions: they are kept when
// present.
void BuildHud(World& world, LevelController& level) {
    Canvas& canvas = ui::ScreenCanvas(world, "InGameScreen", 15);
    GameObject& root = canvas.GetGameObject();
    Transform* r = &root.GetTransform();

    // Opponent counter, top left.
    GameObject& counterPanel = ui::Widget(world, "EnemyCounterPanel", r, {0, 1}, {40, -60}, {270, 90});
    // The panel is decoration, so it must not catch touches meant for the screen behind it.
    ui::AddImage(counterPanel, kPanel).raycastTarget = false;
    // A skull before "taken down / in the level", so the pair reads as opponents.
    GameObject& skull =
        ui::Widget(world, "Symbol", &counterPanel.GetTransform(), {0, 0.5f}, {14, 0}, {70, 70});
    ui::AddLabel(skull, Icons::kSkull, 60).raycastTarget = false;
    // The label has to stay a direct child of the panel. LevelHud finds the panel as the label's
    // parent and shakes that object, so a wrapper in between would shake alone and leave the skull
    // and background still.
    GameObject& counter =
        ui::Widget(world, "EnemyCounter", &counterPanel.GetTransform(), {0, 0.5f}, {84, 0}, {180, 90});
    level.hud.enemyCounter = &ui::AddLabel(counter, "0/0", 54);

    // Bonus timer, top centre (shown by the bonus start).
    GameObject& timerPanel = Centred(world, "TimerPanel", r, {0.5f, 1}, {0, -110}, {320, 110});
    ui::AddImage(timerPanel, kPanel).raycastTarget = false;
    GameObject& timer = ui::Stretched(world, "CountdownText", &timerPanel.GetTransform());
    level.bonusTimer.countdownText = &ui::AddLabel(timer, "30.00", 70, kGold);
    timerPanel.SetActive(false);

    // Coins, top right, on a canvas of their own over the start, offer and wardrobe screens: the
    // warning that the coins do not reach must be seen there, while the HUD is still hidden.
    Canvas& coinCanvas = ui::ScreenCanvas(world, "CurrencyCanvas", 25);
    GameObject& coinPanel =
        ui::Widget(world, "CurrencyPanel", &coinCanvas.GetTransform(), {1, 1}, {-40, -60}, {300, 90});
    ui::AddImage(coinPanel, kPanel).raycastTarget = false;
    // The coin beside the number says what the number counts.
    GameObject& coin = ui::Widget(world, "Symbol", &coinPanel.GetTransform(), {0, 0.5f}, {14, 0}, {70, 70});
    ui::AddLabel(coin, Icons::kCoin, 62, kGold).raycastTarget = false;
    GameObject& amount =
        ui::Widget(world, "Amount", &coinPanel.GetTransform(), {0, 0.5f}, {90, 0}, {200, 90});
    Label& amountLabel = ui::AddLabel(amount, "0", 54, kGold);
    GameObject& arrow = Centred(world, "Arrow", &coinPanel.GetTransform(), {0.5f, 0}, {0, -70}, {90, 90});
    ui::AddLabel(arrow, Icons::kArrowUp, 90, kAccent);  // points at the coins that do not reach
    auto& display = coinPanel.AddComponent<CurrencyDisplay>();
    display.amountText = &amountLabel;
    display.currencyPanel = &coinPanel;
    display.arrow = &arrow;
    display.arrowDistance = 40;
    display.arrowDurationTotal = 0.9f;
    display.Awake();  // the arrow is set only now; take its rest height and build the warning again
    level.hud.currencyDisplay = &display;
    if (!level.hud.coinCounter) level.hud.coinCounter = &BuildCoinCounter(world);

    // Kill-streak banner and flying text in the middle.
    GameObject& streak = Centred(world, "KillstreakText", r, {0.5f, 0.7f}, {0, 0}, {900, 140});
    level.hud.killstreakText = &ui::AddLabel(streak, "", 80, kGold);
    streak.SetActive(false);
    // Four entries give 2, 3, 4 and 5 kills a text each, and LevelHud::AddEnemyKill holds the last
    // one for longer streaks. It works from the list's length, so adding or removing entries here
    // needs no change there.
    if (level.hud.killstreakStrings.empty())
        level.hud.killstreakStrings = {
            {"hud.streak.2"}, {"hud.streak.3"}, {"hud.streak.4"}, {"hud.streak.5"}};
    GameObject& flying = Centred(world, "FlyingText", r, {0.5f, 0.55f}, {0, 0}, {1000, 160});
    level.hud.flyingText = &ui::AddLabel(flying, "", 90);
    flying.SetActive(false);

    // Full-screen flash, above the rest of the HUD.
    GameObject& flash = ui::Stretched(world, "Flash", r);
    Image& flashImage = ui::AddImage(flash, {1, 1, 1, 0});
    // This matters even when nothing is seen: LevelHud::FlashScreen leaves the object active at
    // alpha 0, and a full-screen image that took touches would then block everything below it.
    flashImage.raycastTarget = false;
    flash.SetActive(false);
    level.hud.flashImage = &flashImage;

    // Hides the HUD's own canvas alone. The coin canvas is a separate root, so it stays visible,
    // and the bonus timer, streak and flying text keep their own off state for when the HUD
    // appears.
    root.SetActive(false);
    level.inGameScreen = &root;
}

void BuildInputCanvas(World& world, LevelController& level) {
    Canvas& canvas = ui::ScreenCanvas(world, "InputCanvas", 12);
    canvas.scaleWithScreenSize = false;  // the pad works in screen pixels
    // With a factor of 1 and the ring anchored at the lower left corner, the ring's position is a
    // pixel position counted from that corner. Scaling the canvas would break that match.
    canvas.constantScaleFactor = 1;
    GameObject& root = canvas.GetGameObject();
    // A ring where the thumb landed, a faint disc inside it, and the round knob under the thumb.
    GameObject& ring = Centred(world, "Pad", &root.GetTransform(), {0, 0}, {0, 0}, {160, 160});
    Image& ringImage = ui::AddImage(ring, {1, 1, 1, 0.55f});
    ringImage.sprite = Sprite::Ring(0.12f);
    ringImage.raycastTarget = false;
    GameObject& inside = ui::Stretched(world, "Inside", &ring.GetTransform());
    Image& insideImage = ui::AddImage(inside, {1, 1, 1, 0.12f});
    insideImage.sprite = Sprite::Disc();
    insideImage.raycastTarget = false;
    // A child of the ring, so the knob moves along with it and its own position is the offset from
    // the ring's centre.
    GameObject& stick = Centred(world, "Stick", &ring.GetTransform(), {0.5f, 0.5f}, {0, 0}, {72, 72});
    Image& knob = ui::AddImage(stick, {1, 1, 1, 0.7f});
    knob.sprite = Sprite::Disc();
    knob.raycastTarget = false;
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
    // One below the start screen's 18, so where both show, the start screen draws over the hint.
    Canvas& canvas = ui::ScreenCanvas(world, "ControlHint", 17);
    GameObject& root = canvas.GetGameObject();
    GameObject& label = Centred(world, "Hint", &root.GetTransform(), {0.5f, 0.22f}, {0, 0}, {900, 160});
    ui::AddLabel(label, Text("hud.controlHint"), 48);
    root.SetActive(false);
    level.controlHint = &root;
}

// Unlike the screen builders around it, this one stores the component and not the root object.
// BuildLevelScreens tests that same handle to decide whether a countdown has to be built.
void BuildCountdown(World& world, LevelController& level) {
    Canvas& canvas = ui::ScreenCanvas(world, "Countdown", 30);
    GameObject& root = canvas.GetGameObject();
    GameObject& number = Centred(world, "Number", &root.GetTransform(), {0.5f, 0.55f}, {0, 0}, {600, 300});
    auto& label = ui::AddLabel(number, "3", 220, kGold);
    label.bold = true;
    auto& countdown = root.AddComponent<CountdownCanvas>();
    countdown.numberDisplay = &label;
    root.SetActive(false);
    level.bonusTimer.countdownCanvas = &countdown;
}

constexpr Color kGreen{0.22f, 0.68f, 0.36f, 1};
constexpr Color kCard{0.14f, 0.16f, 0.21f, 0.95f};

// A full-screen result canvas with its dim backdrop and title; returns the root (active).
GameObject& ResultCanvas(World& world, std::string name, Label** title, std::string_view text, Color color) {
    Canvas& canvas = ui::ScreenCanvas(world, std::move(name), 40);
    GameObject& root = canvas.GetGameObject();
    // The backdrop is created first so that everything added later draws over it. Unlike the
    // decorative images, it keeps raycastTarget at its default.
    GameObject& dim = ui::Stretched(world, "Dim", &root.GetTransform());
    ui::AddImage(dim, {0.02f, 0.02f, 0.04f, 0.88f});
    GameObject& heading = Centred(world, "Title", &root.GetTransform(), {0.5f, 0.82f}, {0, 0}, {1000, 170});
    Label& label = ui::AddLabel(heading, text, 96, color);
    label.bold = true;
    // `title` may be null; most callers have no further use for the heading. The bonus fail screen
    // asks for it because its component gets the label.
    if (title) *title = &label;
    return root;
}

// A labelled counter on a card: a caption above a big number; returns the card.
GameObject& CounterCard(World& world, std::string name, Transform* parent, Vector2 anchor,
                        std::string_view caption, Label** counter, Color numberColor = kGold) {
    // The anchors inside are fractions of the card, so in its height of 190 the caption is centred
    // about 144 up and the number about 63 up.
    GameObject& card = Centred(world, std::move(name), parent, anchor, {0, 0}, {760, 190});
    ui::AddImage(card, kCard).raycastTarget = false;
    GameObject& top = Centred(world, "Caption", &card.GetTransform(), {0.5f, 0.76f}, {0, 0}, {720, 70});
    ui::AddLabel(top, caption, 48, {0.8f, 0.82f, 0.88f, 1});
    GameObject& number = Centred(world, "Counter", &card.GetTransform(), {0.5f, 0.33f}, {0, 0}, {720, 110});
    // `counter` is written without a null check, unlike the `title` of ResultCanvas, so callers
    // must pass a real address.
    Label& n = ui::AddLabel(number, "0", 96, numberColor);
    n.bold = true;
    *counter = &n;
    return card;
}

// The double button: the offer's caption, the doubled amount and the offer mark.
Button& DoubleButton(World& world, Transform* parent, Vector2 anchor, Label** multiplier) {
    GameObject& g = Centred(world, "Double", parent, anchor, {0, 0}, {760, 230});
    ui::AddImage(g, kGreen);
    Button& button = g.AddComponent<Button>();
    GameObject& caption = Centred(world, "Caption", &g.GetTransform(), {0.5f, 0.75f}, {0, 0}, {720, 80});
    ui::AddLabel(caption, Text("result.double"), 54).bold = true;
    // Moved 40 to the right of the middle to make room for the offer mark, whose centre lies at
    // 0.15 of the 760 width, that is 114 from the left edge.
    GameObject& amount = Centred(world, "Counter", &g.GetTransform(), {0.5f, 0.32f}, {40, 0}, {560, 110});
    Label& a = ui::AddLabel(amount, "0", 100, kGold);
    a.bold = true;
    *multiplier = &a;
    GameObject& mark = Centred(world, "AdIcon", &g.GetTransform(), {0.15f, 0.32f}, {0, 0}, {110, 80});
    ui::AddImage(mark, {1, 1, 1, 0.9f}).raycastTarget = false;
    GameObject& markText = ui::Stretched(world, "Text", &mark.GetTransform());
    ui::AddLabel(markText, Text("result.ad"), 44, {0.1f, 0.1f, 0.12f, 1}).bold = true;
    return button;
}

// The double-it and no-thanks buttons of a coin screen, wired to `screen`.
template <typename Screen>
void AddDoubleOrDecline(World& world, Transform* r, Screen& screen, Vector2 doubleAt, Vector2 declineAt) {
    // `Screen` has to offer doubleButton, multiplierCoinCounter and declineButton as well as
    // RequestMultiplier and DeclineDoubling. DoubleMoneyScreen and BonusWinScreen meet this
    // without sharing a base class for it here, so renaming one of these members in either screen
    // breaks the build at this template.
    Label* multiplier = nullptr;
    Button& doubling = DoubleButton(world, r, doubleAt, &multiplier);
    screen.doubleButton = &doubling.GetGameObject();
    screen.multiplierCoinCounter = multiplier;
    Button& decline =
        ui::AddButton(world, "Continue", r, declineAt, {0, 0}, {520, 120}, Text("result.noThanks"), kQuiet);
    // Makes `declineAt` name the button's middle, as `doubleAt` does for the button above.
    decline.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    screen.declineButton = &decline.GetGameObject();
    // The callbacks keep a handle and not the reference, so a click that arrives after the screen
    // was destroyed finds null and does nothing. The other screens below wire their buttons the
    // same way.
    Handle<Screen> h(screen);
    doubling.onClick.Subscribe([h] {
        if (auto* s = h.Get()) s->RequestMultiplier();
    });
    decline.onClick.Subscribe([h] {
        if (auto* s = h.Get()) s->DeclineDoubling();
    });
}

GameObject& BuildDoubleMoneyScreen(World& world) {
    GameObject& root = ResultCanvas(world, "DoubleMoneyScreen", nullptr, Text("level.won"), kGold);
    Transform* r = &root.GetTransform();
    auto& screen = root.AddComponent<DoubleMoneyScreen>();
    // Receives the label that CounterCard creates inside the card; the card itself goes into
    // coinCounterParent, so the screen can switch the whole card or change just its number.
    Label* counter = nullptr;
    screen.coinCounterParent =
        &CounterCard(world, "CoinCounterParent", r, {0.5f, 0.62f}, Text("result.coins"), &counter);
    screen.coinCounter = counter;
    AddDoubleOrDecline(world, r, screen, {0.5f, 0.42f}, {0.5f, 0.26f});
    // Switched off last, when the component's fields are set, so the next activation finds the
    // screen fully wired.
    root.SetActive(false);
    return root;
}

GameObject& BuildBonusWinScreen(World& world) {
    GameObject& root = ResultCanvas(world, "BonusWinScreen", nullptr, Text("result.bonusWon"), kGold);
    Transform* r = &root.GetTransform();
    auto& screen = root.AddComponent<BonusWinScreen>();
    // One variable serves all three cards. Each CounterCard call overwrites it, so it must be
    // copied into the screen's field before the next card is built; moving those copies to the end
    // would point all three fields at the total.
    Label* counter = nullptr;
    screen.coinCounterParent =
        &CounterCard(world, "CoinCounterParent", r, {0.5f, 0.7f}, Text("result.coins"), &counter);
    screen.coinCounter = counter;
    screen.timeBonusCounterParent =
        &CounterCard(world, "TimeBonusCounterParent", r, {0.5f, 0.59f}, Text("result.timeBonus"), &counter);
    screen.timeBonusCounter = counter;
    // The three cards sit 0.11 of the canvas height apart and are 190 tall, so they begin to
    // overlap when the canvas is lower than about 1727 units.
    screen.totalCoinCounterParent =
        &CounterCard(world, "TotalCoinCounterParent", r, {0.5f, 0.48f}, Text("result.total"), &counter);
    screen.totalCoinCounter = counter;
    AddDoubleOrDecline(world, r, screen, {0.5f, 0.33f}, {0.5f, 0.2f});
    root.SetActive(false);
    return root;
}

// Moves the pivot to the middle after the button is made, so `anchor` names the button's centre,
// the way Centred places plain widgets. Without it, buttons and cards given the same kind of
// anchor would not line up.
Button& CentredButton(World& world, std::string name, Transform* parent, Vector2 anchor, Vector2 size,
                      std::string_view text, Color color) {
    Button& b = ui::AddButton(world, std::move(name), parent, anchor, {0, 0}, size, text, color);
    b.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    return b;
}

GameObject& BuildFailScreen(World& world) {
    GameObject& root = ResultCanvas(world, "FailScreen", nullptr, Text("level.lost"), kAccent);
    Transform* r = &root.GetTransform();
    auto& screen = root.AddComponent<FailScreen>();
    // The revive button: the offer mark and a caption beside it, or the caption alone when free.
    GameObject& revive = Centred(world, "Retry", r, {0.5f, 0.55f}, {0, 0}, {760, 200});
    ui::AddImage(revive, kGreen);
    Button& reviveButton = revive.AddComponent<Button>();
    GameObject& mark = Centred(world, "AdIcon", &revive.GetTransform(), {0.18f, 0.5f}, {0, 0}, {120, 90});
    ui::AddImage(mark, {1, 1, 1, 0.9f}).raycastTarget = false;
    GameObject& markText = ui::Stretched(world, "Text", &mark.GetTransform());
    ui::AddLabel(markText, Text("result.ad"), 48, {0.1f, 0.1f, 0.12f, 1}).bold = true;
    // Shifted 70 to the right so that the caption clears the offer mark at the left of the button.
    GameObject& caption =
        Centred(world, "Caption", &revive.GetTransform(), {0.5f, 0.5f}, {70, 0}, {560, 120});
    Label& captionLabel = ui::AddLabel(caption, Text("result.revive"), 70);
    captionLabel.bold = true;
    screen.adIcon = &mark;
    screen.restartReviveText = &captionLabel;
    // This hint and the free one below share the same anchor and are both left active here, so
    // they would print over each other if the screen did not turn one off. That is why it gets a
    // handle to each.
    GameObject& paidHint = Centred(world, "ReviveText", r, {0.5f, 0.455f}, {0, 0}, {900, 70});
    ui::AddLabel(paidHint, Text("result.reviveHint"), 42, {0.8f, 0.82f, 0.88f, 1});
    screen.reviveText = &paidHint;
    GameObject& freeHint = Centred(world, "ReviveFreeText", r, {0.5f, 0.455f}, {0, 0}, {900, 70});
    ui::AddLabel(freeHint, Text("result.reviveFreeHint"), 42, kGold);
    screen.reviveFreeText = &freeHint;
    // The ways out without a revive, shown after the delay.
    GameObject& decline = Centred(world, "DeclineText", r, {0.5f, 0.28f}, {0, 0}, {800, 300});
    // The two buttons stand at 0.75 and 0.25 of a group 300 high, so their centres are 150 apart;
    // at 110 tall each, that leaves a gap of 40.
    Button& restart = CentredButton(world, "RestartContract", &decline.GetTransform(), {0.5f, 0.75f},
                                    {600, 110}, Text("result.restartContract"), kQuiet);
    Button& skip = CentredButton(world, "Skip", &decline.GetTransform(), {0.5f, 0.25f}, {600, 110},
                                 Text("result.skip"), kQuiet);
    // Restart and skip are children of this object, so the one handle shows or hides both
    // together. A further way out belongs under the same parent.
    screen.declineText = &decline;
    Handle<FailScreen> h(screen);
    reviveButton.onClick.Subscribe([h] {
        if (auto* s = h.Get()) s->RequestRevive();
    });
    restart.onClick.Subscribe([h] {
        if (auto* s = h.Get()) s->RequestContractRestart();
    });
    skip.onClick.Subscribe([h] {
        if (auto* s = h.Get()) s->RequestSkip();
    });
    root.SetActive(false);
    return root;
}

// The bonus level's counterpart of BuildFailScreen. It has a retry and a skip but no contract
// restart and no offer mark, and both buttons are visible from the start because they hang
// directly on the root.
GameObject& BuildBonusFailScreen(World& world) {
    Label* title = nullptr;
    GameObject& root = ResultCanvas(world, "BonusFailScreen", &title, Text("result.timeUp"), kAccent);
    Transform* r = &root.GetTransform();
    auto& screen = root.AddComponent<BonusFailScreen>();
    // Hands over the heading itself, so the component can replace the default "time up" text with
    // another reason for the loss.
    screen.deathStringEvent = title;
    GameObject& time = Centred(world, "TimeObject", r, {0.5f, 0.62f}, {0, 0}, {600, 190});
    ui::AddImage(time, kCard).raycastTarget = false;
    GameObject& timeLabel = ui::Stretched(world, "TimeText", &time.GetTransform());
    Label& t = ui::AddLabel(timeLabel, "00/30", 110, kGold);
    t.bold = true;
    screen.timeObject = &time;
    screen.timeText = &t;
    Button& retry = CentredButton(world, "Retry", r, {0.5f, 0.44f}, {700, 170}, Text("result.retry"), kGreen);
    Button& skip = CentredButton(world, "Skip", r, {0.5f, 0.31f}, {600, 110}, Text("result.skip"), kQuiet);
    Handle<BonusFailScreen> h(screen);
    // Retry goes through RequestRevive, the same method name the ordinary fail screen uses for its
    // revive button.
    retry.onClick.Subscribe([h] {
        if (auto* s = h.Get()) s->RequestRevive();
    });
    skip.onClick.Subscribe([h] {
        if (auto* s = h.Get()) s->RequestSkip();
    });
    root.SetActive(false);
    return root;
}

// A contract card: its name and state, in two lines.
GameObject& ContractCard(World& world, std::string name, Transform* parent, Vector2 anchor, Vector2 position,
                         Label** text) {
    // The card starts with an empty text; the label goes back to the caller through `text`, which
    // must not be null.
    GameObject& card = Centred(world, std::move(name), parent, anchor, position, {420, 200});
    ui::AddImage(card, kCard).raycastTarget = false;
    GameObject& label = ui::Stretched(world, "Text", &card.GetTransform());
    *text = &ui::AddLabel(label, "", 50);
    return card;
}

// A world's picture: a tile with the world's name on it.
GameObject& WorldTile(World& world, std::string name, Transform* parent, Vector2 position, Label** text) {
    GameObject& tile = Centred(world, std::move(name), parent, {0.5f, 0.5f}, position, {150, 150});
    Image& picture = ui::AddImage(tile, {0.2f, 0.35f, 0.5f, 1});
    picture.raycastTarget = false;
    picture.preserveAspect = true;  // a world's picture is wider than the tile is tall
    GameObject& label = ui::Stretched(world, "Text", &tile.GetTransform());
    *text = &ui::AddLabel(label, "", 34);
    return tile;
}

// Lays out two full-size panels over one backdrop: the contract progress, visible at first, and
// the item unlock offer, hidden at first. The coins and the play button hang on the root beside
// the panels, so switching from one panel to the other does not touch them.
GameObject& BuildWinScreen(World& world) {
    GameObject& root = ResultCanvas(world, "WinScreen", nullptr, Text("result.contractComplete"), kGold);
    Transform* r = &root.GetTransform();
    auto& screen = root.AddComponent<WinScreen>();
    root.AddComponent<WinScreenUnlockOffer>();

    GameObject& progress = ui::Stretched(world, "ProgressPanel", r);
    Transform* p = &progress.GetTransform();
    Label* text = nullptr;
    // The cards first, so the row (and the next world's picture moving onto a card) draws above.
    ILevelMenus* menus = GameContext::Of(world).levelMenus;
    // The menus get the first chance to build the cards. Without menus, or when they return false,
    // two plain text cards stand in; when they return true, the card fields of the screen are left
    // to them.
    if (!(menus && menus->BuildContractCards(world, screen, p))) {
        // The cards are 420 wide with centres at -230 and 230, so a gap of 40 stays between them.
        screen.currentContract = &ContractCard(world, "CurrentContract", p, {0.5f, 0.5f}, {-230, 0}, &text);
        screen.currentContractText = text;
        screen.nextContract = &ContractCard(world, "NextContract", p, {0.5f, 0.5f}, {230, 0}, &text);
        screen.nextContractText = text;
    }
    // High enough to clear the cards on a 3:4 screen, its world pictures inside a 9:21 one.
    GameObject& row = Centred(world, "ContractList", p, {0.5f, 0.69f}, {0, 0}, {560, 120});
    screen.contractList = &row;
    // The tiles are children of the row but lie outside it: the row ends 280 from its centre and a
    // tile spans 295 to 445. The whole group is therefore 890 wide, which is the figure to check
    // when moving a tile.
    screen.previousWorldImage =
        &WorldTile(world, "PreviousWorldImage", &row.GetTransform(), {-370, 0}, &text);
    screen.previousWorldText = text;
    screen.nextWorldImage = &WorldTile(world, "NextWorldImage", &row.GetTransform(), {370, 0}, &text);
    text->SetText(Text("result.nextWorld"));  // stays when there is no next world
    screen.nextWorldText = text;
    // Over the next contract's place, where the new world's picture goes.
    GameObject& unlocked = Centred(world, "WorldUnlockedText", p, {0.73f, 0.47f}, {0, 160}, {520, 170});
    Label& unlockedLabel = ui::AddLabel(unlocked, Text("result.worldUnlocked"), 60, kGold);
    unlockedLabel.bold = true;
    unlockedLabel.wrap = true;
    unlocked.SetActive(false);
    screen.worldUnlockedText = &unlocked;
    // The end of the content, in the next contract's place.
    GameObject& allDone = Centred(world, "AllContractsDone", p, {0.73f, 0.47f}, {0, 0}, {470, 560});
    ui::AddImage(allDone, kCard).raycastTarget = false;
    Transform* a = &allDone.GetTransform();
    // The icon and title are placed from the card's top edge and the text from its bottom edge. In
    // the card's height of 560 their centres lie at 450, 310 and 150, so a change of height moves
    // the text away from the other two.
    ui::AddLabel(Centred(world, "Icon", a, {0.5f, 1}, {0, -110}, {200, 160}), Icons::kTrophy, 150, kGold);
    ui::AddLabel(Centred(world, "Title", a, {0.5f, 1}, {0, -250}, {440, 110}),
                 Text("result.allContractsDone"), 50, kGold)
        .bold = true;
    ui::AddLabel(Centred(world, "Text", a, {0.5f, 0}, {0, 150}, {430, 260}),
                 Text("result.allContractsDone.text"), 34)
        .wrap = true;
    allDone.SetActive(false);
    screen.allContractsDoneText = &allDone;
    screen.progressPanel = &progress;

    GameObject& offer = ui::Stretched(world, "ItemUnlockPanel", r);
    GameObject& offerTitle =
        Centred(world, "Title", &offer.GetTransform(), {0.5f, 0.74f}, {0, 0}, {900, 100});
    ui::AddLabel(offerTitle, Text("result.unlockItem"), 60);
    // An empty area of 920 by 690 between the title and the decline button; this builder puts
    // nothing in it.
    screen.itemUnlockGroup =
        &Centred(world, "ItemUnlockGroup", &offer.GetTransform(), {0.5f, 0.53f}, {0, 0}, {920, 690});
    // Belongs to the offer panel and not to the root, so it disappears together with the offer.
    Button& declineUnlock = CentredButton(world, "DeclineItemUnlockText", &offer.GetTransform(),
                                          {0.5f, 0.19f}, {520, 110}, Text("result.noThanks"), kQuiet);
    screen.declineItemUnlockText = &declineUnlock.GetGameObject();
    offer.SetActive(false);
    screen.itemUnlockPanel = &offer;

    GameObject& coins = Centred(world, "CurrencyWithoutAd", r, {0.5f, 0.285f}, {0, 0}, {700, 130});
    ui::AddImage(coins, kCard).raycastTarget = false;
    GameObject& coinsText = ui::Stretched(world, "Text", &coins.GetTransform());
    // The amount is written once from WinScreen::kContractCoins. The screen receives the card but
    // no handle to this label, so it can show or hide the sum but is not given a way to rewrite
    // it.
    ui::AddLabel(coinsText, Text("result.contractCoins", {std::to_string(WinScreen::kContractCoins)}), 70,
                 kGold)
        .bold = true;
    coins.SetActive(false);
    screen.currencyWithoutAd = &coins;

    Button& play = CentredButton(world, "Play", r, {0.5f, 0.18f}, {720, 170}, Text("result.play"), kGreen);
    screen.playButton = &play.GetGameObject();
    // AddButton returns the button and not its label, so the label is looked up among the
    // children. The screen keeps it beside the button because the caption changes after the last
    // contract.
    screen.playButtonText = play.GetGameObject().GetComponentInChildren<Label>();
    // Room for the longer "choose a contract" after the last contract.
    if (Label* l = screen.playButtonText.Get()) l->fontSize = 62;
    Handle<WinScreen> h(screen);
    play.onClick.Subscribe([h] {
        if (auto* s = h.Get()) s->RequestNextLevel();
    });
    declineUnlock.onClick.Subscribe([h] {
        if (auto* s = h.Get()) s->Decline();
    });
    root.SetActive(false);
    return root;
}

}  // namespace

// Returns the root still switched on, so the screen shows as soon as it is built. Nothing is
// stored in the level, which means the caller has to keep the returned object if it needs it
// later.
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

// Every part has a guard of its own, so authored and built screens can be mixed freely. After one
// run the handles are set, and a second call builds nothing more while those objects live.
void BuildLevelScreens(World& world, LevelController& level) {
    if (!level.canvasParent)
        level.canvasParent = &ui::ScreenCanvas(world, "LevelScreens", 20).GetGameObject();
    if (!level.inGameScreen) BuildHud(world, level);
    if (!level.inputCanvas) BuildInputCanvas(world, level);
    if (!level.startScreen) {
        // Has to come first, because it sets the handle that the menu is then parented to. The
        // menu is added inside this branch, so a start screen that was authored is left as it is.
        BuildStartScreen(world, level);
        if (GameObject* start = level.startScreen.Get())
            if (ILevelMenus* menus = GameContext::Of(world).levelMenus)
                menus->BuildStartMenu(world, &start->GetTransform(), level);
    }
    if (!level.controlHint) BuildControlHint(world, level);
    // The countdown and the ordinary win screen are built whether or not this is a bonus level.
    if (!level.bonusTimer.countdownCanvas) BuildCountdown(world, level);
    if (!level.doubleMoneyScreen) level.doubleMoneyScreen = &BuildDoubleMoneyScreen(world);
    if (!level.winScreen) level.winScreen = &BuildWinScreen(world);
    // A bonus level has screens of its own for the win and the loss (loaded ones replace them).
    if (level.isBonusScene && !level.bonusWinScreen) level.bonusWinScreen = &BuildBonusWinScreen(world);
    // Both kinds of level share this one handle, so the object behind it carries either a
    // BonusFailScreen or a FailScreen component. Code that looks up one of them on failScreen must
    // allow for the other.
    if (!level.failScreen)
        level.failScreen = level.isBonusScene ? &BuildBonusFailScreen(world) : &BuildFailScreen(world);

    Transform* self = &level.GetTransform();
    // A mixer is created when at least one source is missing, and just the missing ones are added.
    // If both are authored, levelMixer keeps whatever it held.
    if (!level.soundAudioSource || !level.uiAudioSource) {
        // The level's own mixer, adopted by the game manager at the start.
        auto mixer = AudioMixer::Create("Level");
        // The level holds a share of the mixer beyond this call. An authored source beside a built
        // one keeps the output it came with and is not moved to this mixer.
        level.levelMixer = mixer;
        if (!level.soundAudioSource) {
            // Parented to the level's own object, so the source belongs to the level in the scene.
            // Level and interface sounds get separate sources but share the effects group, so that
            // group's settings apply to both.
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
