/*
 * Builds the start screen's menus in code: settings panel, button row, contract panel, and the
 * separate contract and contract list screens, along with contract cards and markers.
 * BuildStartMenu ties the start screen together: it creates the two separate screens if the level
 * has none, then passes one StartMenu through the part builders, which fill in its fields. The
 * builders create objects, attach the components that drive them and point those components'
 * fields at the widgets. Click handlers that need the level look it up through GameContext at the
 * time of the tap, so they do not hold on to the level given at build time.
 */
#include "game/menus/StartMenuBuilder.h"

#include "engine/audio/SoundLibrary.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/LayoutGroup.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelMenuHost.h"
#include "game/menus/AddSoundToButton.h"
#include "game/menus/ContractEntry.h"
#include "game/menus/ContractList.h"
#include "game/menus/ContractUIFetcher.h"
#include "game/menus/DetailedContractUIFetcher.h"
#include "game/menus/DetailedLevelOverview.h"
#include "game/menus/ExclamationMarkController.h"
#include "game/menus/ImageColorSetter.h"
#include "game/menus/MuteMusicToggle.h"
#include "game/menus/MuteSfxToggle.h"
#include "game/menus/MuteToggle.h"
#include "game/menus/MyBatteryModeToggle.h"
#include "game/menus/MyVibrationToggle.h"
#include "game/menus/NinjaStartMenuButton.h"
#include "game/menus/PlayMusicOnEnableForTime.h"
#include "game/menus/ResetButton.h"
#include "game/menus/SettingsToggle.h"
#include "game/menus/StaticPadToggle.h"
#include "game/menus/TextColorSetter.h"
#include "game/menus/WinScreenContractPanels.h"
#include "game/player/TurnOffAfterTime.h"
#include "game/screens/WinScreen.h"
#include "game/ui/UiBuilder.h"

namespace vantora::game {
namespace {

using ui::Centred;
using ui::kAccent;
using ui::kGold;
using ui::kQuiet;
using ui::Text;

constexpr Color kPanel{0.08f, 0.09f, 0.12f, 1};
constexpr Color kTrack{0.22f, 0.24f, 0.3f, 1};
constexpr Color kOn{0.3f, 0.8f, 0.45f, 1};
constexpr Color kMuted{0.75f, 0.78f, 0.85f, 1};

// These sizes are shared by the panel, its rows and the open height worked out in BuildSettings.
// Rows are kPanelWidth - 60 = 500 wide, which leaves 30 on either side of the panel.
constexpr float kPanelWidth = 560;
constexpr float kHeaderHeight = 120;
constexpr float kRowHeight = 96;

// The shared named colours; a screen built without content keeps the built-in ones.
constexpr const char* kGoldColour = "content/colours/gold";
constexpr const char* kDangerColour = "content/colours/danger";

void NamedText(Label& label, const char* address) {
    label.GetGameObject().AddComponent<TextColorSetter>().Use({address});
}
void NamedImage(Image& image, const char* address) {
    image.GetGameObject().AddComponent<ImageColorSetter>().Use({address});
}

// A round portrait frame on `frame` with `icon` drawn on it: it stands for a contract's target
// until the contract brings a picture of its own.
Image& Portrait(World& world, GameObject& frame, const char* icon, float size) {
    Image& image = ui::AddImage(frame, kGold);
    image.raycastTarget = false;
    image.sprite = Sprite::Disc();
    // `size` has to match the side of the frame, as the frame is not measured here. A size of 200
    // gives a glyph of 144.
    ui::AddLabel(ui::Stretched(world, "Icon", &frame.GetTransform()), icon, size * 0.72f, kPanel);
    return image;
}

// A widget sized for a layout group to place.
GameObject& Cell(World& world, std::string name, Transform* parent, Vector2 size) {
    GameObject& g = world.CreateGameObject(std::move(name), parent);
    g.AddComponent<RectTransform>().sizeDelta = size;
    return g;
}

// The label fills `parent`, so callers place it and set its width by sizing the parent. Left
// alignment and no wrapping are only the starting values: BuildButtons centres the returned label,
// and BuildContractOverview turns wrapping back on.
Label& LeftLabel(World& world, Transform* parent, std::string_view text, float size, Color color) {
    GameObject& g = ui::Stretched(world, "Label", parent);
    Label& label = ui::AddLabel(g, text, size, color);
    label.alignment = TextAnchor::MiddleLeft;
    label.wrap = false;
    return label;
}

// A settings row: its caption on the left; returns the row for the switch on its right.
GameObject& SettingsRow(World& world, Transform* contents, std::string name, std::string_view caption) {
    GameObject& row = Cell(world, std::move(name), contents, {kPanelWidth - 60, kRowHeight});
    GameObject& text =
        ui::Widget(world, "Caption", &row.GetTransform(), {0, 0.5f}, {0, 0}, {340, kRowHeight});
    // The pivot matches the anchor on the row's left edge, so the caption begins exactly there.
    // With a centred pivot, 170 of its 340 units would lie outside the row.
    text.GetComponent<RectTransform>()->pivot = {0, 0.5f};
    LeftLabel(world, &text.GetTransform(), caption, 44, Color::White());
    return row;
}

// A switch track on the right of a row: the toggle widget's area with its knob shown while on.
Toggle& SwitchWidget(World& world, GameObject& row) {
    GameObject& track = ui::Widget(world, "Switch", &row.GetTransform(), {1, 0.5f}, {0, 0}, {150, 70});
    track.GetComponent<RectTransform>()->pivot = {1, 0.5f};
    ui::AddImage(track, kTrack);
    GameObject& knob = ui::Widget(world, "Knob", &track.GetTransform(), {1, 0.5f}, {-6, 0}, {70, 58});
    // With its pivot on the right, the knob ends 6 units short of the track's right end and covers
    // 74 to 144 of the track's 150.
    knob.GetComponent<RectTransform>()->pivot = {1, 0.5f};
    Image& k = ui::AddImage(knob, kOn);
    // A tap on the knob has to reach the track beneath, the object that carries the Toggle.
    k.raycastTarget = false;
    auto& toggle = track.AddComponent<Toggle>();
    toggle.graphic = &k;
    return toggle;
}

// Makes a whole settings row, with T as the component for one particular setting. T goes on the
// same object as the Toggle; no field is set here to join the two, so they must stay on one
// object.
template <typename T>
T& ToggleRow(World& world, Transform* contents, std::string name, std::string_view caption) {
    GameObject& row = SettingsRow(world, contents, std::move(name), caption);
    Toggle& toggle = SwitchWidget(world, row);
    T& subscriber = toggle.GetGameObject().AddComponent<T>();
    // A toggle is no button: its click sound comes with each flip.
    toggle.onValueChanged.Subscribe([w = &world](bool) {
        // Looked up at each flip, because the level may have changed or gone since the row was
        // built; without one the flip makes no sound.
        if (ILevelMenuHost* level = GameContext::Of(*w).levelMenuHost) level->PlayUIButtonSound();
    });
    return subscriber;
}

// The question the reset button asks before it wipes the progress: a dimmed screen with the
// question and its two answers, over everything else of the start screen.
void BuildResetQuestion(World& world, Transform* root, Button& reset) {
    GameObject& shade = ui::Stretched(world, "ResetQuestion", root);
    ui::AddImage(shade, {0, 0, 0, 0.7f});  // catches the taps meant for what is behind it
    Transform* q =
        &Centred(world, "Panel", &shade.GetTransform(), {0.5f, 0.5f}, {0, 0}, {900, 520}).GetTransform();
    // Taps on the panel beside the answers fall through to the shade, which stops them as well.
    ui::AddImage(q->GetGameObject(), kPanel).raycastTarget = false;
    GameObject& text = Centred(world, "Question", q, {0.5f, 0.68f}, {0, 0}, {820, 240});
    ui::AddLabel(text, Text("menu.reset.question"), 48).wrap = true;
    Button& yes = ui::AddButton(world, "ConfirmReset", q, {0.27f, 0.2f}, {0, 0}, {380, 120},
                                Text("menu.reset.confirm"), kAccent);
    NamedImage(*yes.GetGameObject().GetComponent<Image>(), kDangerColour);
    Button& no = ui::AddButton(world, "CancelReset", q, {0.73f, 0.2f}, {0, 0}, {380, 120},
                               Text("menu.reset.cancel"), kQuiet);
    for (Button* b : {&yes, &no}) b->GetGameObject().AddComponent<AddSoundToButton>().button = b;
    // The component sits on the reset button and not on the shade, so that hiding the question
    // does not disable the component that is in charge of it.
    auto& asker = reset.GetGameObject().AddComponent<ResetButton>();
    asker.confirmPanel = &shade;
    asker.confirmButton = &yes;
    asker.cancelButton = &no;
    shade.SetActive(false);
}

void BuildSettings(World& world, Transform* root, StartMenu& menu, GameObject* tapHint) {
    // The panel hangs from the top-left corner and grows downwards.
    GameObject& panel =
        ui::Widget(world, "SettingsPanel", root, {0, 1}, {30, -40}, {kPanelWidth, kHeaderHeight});
    Transform* p = &panel.GetTransform();
    // The panel's backdrop shows only while it is open: closed, the button stands alone (a
    // backdrop as wide as the open panel would leave a dark strip beside it).
    GameObject& backdrop = ui::Stretched(world, "Backdrop", p);
    ui::AddImage(backdrop, kPanel);
    backdrop.SetActive(false);

    // Created after the backdrop, so that it is drawn on top of it once the panel is open.
    Button& open = ui::AddButton(world, "SettingsButton", p, {0, 1}, {10, -10}, {260, kHeaderHeight - 20},
                                 Text("menu.settings"), kQuiet);

    GameObject& contents =
        ui::Widget(world, "Contents", p, {0, 1}, {30, -kHeaderHeight}, {kPanelWidth - 60, 0});
    auto& column = contents.AddComponent<VerticalLayoutGroup>();
    column.spacing = 0;
    column.childAlignment = TextAnchor::UpperLeft;
    Transform* c = &contents.GetTransform();
    // The column has a height of 0. With its pivot and its child alignment both at the top, the
    // rows still hang down from its upper edge, right below the header.
    contents.GetComponent<RectTransform>()->pivot = {0, 1};

    // Mute all: the image switch, lit while everything is muted.
    {
        GameObject& row = SettingsRow(world, c, "MuteRow", Text("settings.muteAll"));
        GameObject& box = ui::Widget(world, "Switch", &row.GetTransform(), {1, 0.5f}, {0, 0}, {150, 70});
        box.GetComponent<RectTransform>()->pivot = {1, 0.5f};
        Image& image = ui::AddImage(box, kTrack);
        Button& button = box.AddComponent<Button>();
        auto& mute = box.AddComponent<MuteToggle>();
        mute.image = &image;
        mute.button = &button;
        mute.onSprite.color = kAccent;
        mute.offSprite.color = kTrack;
        box.AddComponent<AddSoundToButton>().button = &button;
    }
    ToggleRow<MuteMusicToggle>(world, c, "MusicRow", Text("settings.music"));
    ToggleRow<MuteSfxToggle>(world, c, "SfxRow", Text("settings.sfx"));
    ToggleRow<MyVibrationToggle>(world, c, "VibrationRow", Text("settings.vibration"));
    ToggleRow<MyBatteryModeToggle>(world, c, "BatteryRow", Text("settings.battery"));
    ToggleRow<StaticPadToggle>(world, c, "StaticPadRow", Text("settings.staticPad"));
    {
        GameObject& row = Cell(world, "ResetRow", c, {kPanelWidth - 60, kRowHeight + 20});
        Button& reset = ui::AddButton(world, "ResetButton", &row.GetTransform(), {0.5f, 0.5f}, {0, 0},
                                      {kPanelWidth - 60, kRowHeight - 16}, Text("menu.reset"), kAccent);
        reset.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
        NamedImage(*reset.GetGameObject().GetComponent<Image>(), kDangerColour);
        // The question is placed under root and not in the panel: it has to cover the whole start
        // screen, and must not disappear together with the settings contents.
        BuildResetQuestion(world, root, reset);
    }
    // Matches SettingsToggle's initial open = false, as does the hidden backdrop. The first click
    // then opens the panel.
    contents.SetActive(false);

    // Sits on the open button, which stays visible in both states; the backdrop and the contents
    // are the parts it hides.
    auto& settings = open.GetGameObject().AddComponent<SettingsToggle>();
    settings.button = &open;
    settings.settingsPanel = panel.GetComponent<RectTransform>();
    // 120 for the header, 6 × 96 = 576 for the mute row and the five toggle rows, 116 for the
    // taller reset row and 30 of margin make 842. A new row has to be counted here too, or the
    // contents run out over the panel's lower edge.
    settings.expandedPanelSize = kHeaderHeight + 6 * kRowHeight + kRowHeight + 20 + 30;
    settings.settingsObjects.push_back(&backdrop);
    settings.settingsObjects.push_back(&contents);
    // When the start screen has no TapToStart object, the list stays empty and opening the panel
    // hides nothing else.
    if (tapHint) settings.overlayingObjects.push_back(tapHint);
    open.GetGameObject().AddComponent<AddSoundToButton>().button = &open;
    menu.settings = &settings;
    menu.settingsContents = &contents;
}

void BuildButtons(World& world, Transform* root, GameObject& startScreen, StartMenu& menu,
                  ILevelMenuHost& level) {
    GameObject& row = Centred(world, "StartScreenButtons", root, {0.5f, 0.13f}, {0, 0}, {1000, 180});
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 40;
    layout.childAlignment = TextAnchor::MiddleCenter;

    GameObject& cell = Cell(world, "SkinsButton", &row.GetTransform(), {340, 150});
    ui::AddImage(cell, kQuiet);
    auto& button = cell.AddComponent<Button>();
    // LeftLabel returns the label it made, so the chained assignment can replace the left
    // alignment with a centred one while keeping wrapping off.
    LeftLabel(world, &ui::Stretched(world, "Text", &cell.GetTransform()).GetTransform(), Text("menu.skins"),
              60, Color::White())
        .alignment = TextAnchor::MiddleCenter;
    // Its centre lies 8 units inside the cell's top right corner. Being 64 wide and high, the mark
    // sticks out by 24 units at the top and on the right.
    GameObject& mark = Centred(world, "ExclamationMark", &cell.GetTransform(), {1, 1}, {-8, -8}, {64, 64});
    Image& markImage = ui::AddImage(mark, kAccent);
    markImage.raycastTarget = false;
    NamedImage(markImage, kDangerColour);
    ui::AddLabel(ui::Stretched(world, "Text", &mark.GetTransform()), "!", 48).bold = true;
    mark.SetActive(false);

    auto& skins = cell.AddComponent<NinjaStartMenuButton>();
    skins.button = &button;
    skins.exclamationMark = &mark;
    skins.startScreen = &startScreen;
    auto& marks = row.AddComponent<ExclamationMarkController>();
    // The controller is given the button's component and not the mark itself, which is held in
    // that component's exclamationMark field.
    marks.ninjasButton = &skins;

    // The contract list, for playing a finished contract again.
    GameObject& listCell = Cell(world, "ContractsButton", &row.GetTransform(), {340, 150});
    ui::AddImage(listCell, kQuiet);
    Button& list = listCell.AddComponent<Button>();
    LeftLabel(world, &ui::Stretched(world, "Text", &listCell.GetTransform()).GetTransform(),
              Text("menu.contracts"), 60, Color::White())
        .alignment = TextAnchor::MiddleCenter;
    listCell.AddComponent<AddSoundToButton>().button = &list;
    // The level that shows the button, while it lives.
    list.onClick.Subscribe([w = &world] {
        if (ILevelMenuHost* l = GameContext::Of(*w).levelMenuHost)
            if (GameObject* screen = l->ContractListScreen().Get()) screen->SetActive(true);
    });
    menu.contractsButton = &list;

    // The row starts hidden with both buttons in it. Code that shows it can reach it through
    // menu.buttons or, if the level's slot was empty, through StartScreenButtons.
    row.SetActive(false);
    menu.buttons = &row;
    menu.skinsButton = &skins;
    // The level's slots are filled only while empty, so objects it already has are kept. The
    // StartMenu still points at the widgets built here, and the two can therefore differ.
    if (!level.StartScreenButtons()) level.StartScreenButtons() = &row;
    if (!level.SkinSelectionButton()) level.SkinSelectionButton() = &cell;
}

void BuildContractPanel(World& world, Transform* root, StartMenu& menu, ILevelMenuHost& level) {
    // Laid out in the panel's own units (four sub-levels: 170 wide), drawn at twice that.
    GameObject& holder = Centred(world, "ContractPanel", root, {0.5f, 1}, {0, -300}, {170, 100});
    // The scale turns 170 by 100 into 340 by 200 on the canvas. Offsets and font sizes of
    // everything inside are in the smaller units, so the title's 24 appears as 48.
    holder.GetTransform().SetLocalScale({2, 2, 1});
    GameObject& panel = ui::Stretched(world, "Panel", &holder.GetTransform());
    ui::AddImage(panel, kPanel);  // takes the tap that opens the contract screen
    Transform* p = &panel.GetTransform();

    GameObject& portrait = ui::Widget(world, "Portrait", p, {0, 0.5f}, {-6, 0}, {64, 64});
    // With the pivot on its right edge, the portrait stands outside the panel, from 70 to 6 units
    // left of the panel's left edge.
    portrait.GetComponent<RectTransform>()->pivot = {1, 0.5f};
    Image& portraitImage = Portrait(world, portrait, Icons::kPerson, 64);

    GameObject& title = ui::Widget(world, "Title", p, {0.5f, 1}, {0, -4}, {160, 30});
    title.GetComponent<RectTransform>()->pivot = {0.5f, 1};
    Label& titleText = ui::AddLabel(title, "", 24, kGold);
    titleText.bold = true;
    titleText.wrap = false;
    NamedText(titleText, kGoldColour);
    // Measured down from the top of the 100 high panel, the title takes 4 to 34, the world name 34
    // to 56 and the markers 60 to 92. Making one of them taller means moving the others.
    GameObject& worldName = ui::Widget(world, "WorldName", p, {0.5f, 1}, {0, -34}, {160, 22});
    worldName.GetComponent<RectTransform>()->pivot = {0.5f, 1};
    Label& worldText = ui::AddLabel(worldName, "", 17, kMuted);
    worldText.wrap = false;

    // Left empty here; the fetcher receives this row as subLevelParent, and the layout group
    // spaces whatever is put into it.
    GameObject& markers = ui::Widget(world, "SubLevels", p, {0.5f, 0}, {0, 8}, {160, 32});
    markers.GetComponent<RectTransform>()->pivot = {0.5f, 0};
    auto& row = markers.AddComponent<HorizontalLayoutGroup>();
    row.spacing = 12;
    row.childAlignment = TextAnchor::MiddleCenter;

    // A tap on the panel shows the whole contract again.
    Button& open = holder.AddComponent<Button>();
    open.onClick.Subscribe([w = &world] {
        ILevelMenuHost* l = GameContext::Of(*w).levelMenuHost;
        if (GameObject* screen = l ? l->ContractScreen().Get() : nullptr) {
            screen->SetActive(false);  // restarts its timer when already up
            screen->SetActive(true);
            l->PlayUIButtonSound();
        }
    });
    auto& fetcher = holder.AddComponent<ContractUIFetcher>();
    fetcher.portraitImage = &portraitImage;
    fetcher.titleText = &titleText;
    fetcher.worldNameText = &worldText;
    fetcher.subLevelParent = &markers;
    fetcher.contractPanel = holder.GetComponent<RectTransform>();
    fetcher.missionString = {"contract.mission"};
    // Built hidden. The menu keeps the fetcher, while the level's slot takes the holder object,
    // and only if that slot is still empty.
    holder.SetActive(false);
    menu.contractPanel = &fetcher;
    if (!level.ContractPanel()) level.ContractPanel() = &holder;
}

// Looks of the overview's icons: plain ahead, dimmed once passed, bright for the current one.
void OverviewLooks(SimpleLevelOverview& o) {
    const Color normal{0.55f, 0.6f, 0.7f, 1}, bonus{0.35f, 0.65f, 0.95f, 1}, offer{0.7f, 0.45f, 0.9f, 1},
        boss{0.9f, 0.3f, 0.25f, 1};
    // Scales the three colour channels to 45% and keeps the icon opaque: the bonus blue of 0.95
    // becomes 0.4275.
    auto dim = [](Color c) { return Color{c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, 1}; };
    o.normalSprite.color = normal;
    o.bonusSprite.color = bonus;
    o.itemAwardSprite.color = offer;
    o.bossSprite.color = boss;
    o.normalSpriteDone.color = dim(normal);
    o.bonusSpriteDone.color = dim(bonus);
    o.itemAwardSpriteDone.color = dim(offer);
    o.bossSpriteDone.color = dim(boss);
    // The current icon is gold for all four types, so in a plain icon only the glyph still tells
    // the type.
    o.normalSpriteSelected.color = kGold;
    o.bonusSpriteSelected.color = kGold;
    o.itemAwardSpriteSelected.color = kGold;
    o.bossSpriteSelected.color = kGold;
}

}  // namespace

GameObject& BuildContractScreen(World& world, ILevelMenuHost& level) {
    (void)level;
    Canvas& canvas = ui::ScreenCanvas(world, "ContractScreen", 30);
    GameObject& root = canvas.GetGameObject();
    Transform* r = &root.GetTransform();
    // Over the whole start screen, but taps pass through: the starting tap puts it away.
    GameObject& dim = ui::Stretched(world, "Dim", r);
    ui::AddImage(dim, {0.02f, 0.02f, 0.04f, 0.92f}).raycastTarget = false;
    GameObject& heading = Centred(world, "Title", r, {0.5f, 0.8f}, {0, 0}, {1000, 150});
    Label& title = ui::AddLabel(heading, Text("contract.overview"), 84, kGold);
    title.bold = true;
    NamedText(title, kGoldColour);
    BuildContractOverview(world, r);
    GameObject& hint = Centred(world, "TapHint", r, {0.5f, 0.2f}, {0, 0}, {900, 90});
    ui::AddLabel(hint, Text("contract.overview.tap"), 46, kMuted);

    // The delay starts over when the root is switched off and on, which is what a tap on the
    // contract panel does.
    root.AddComponent<TurnOffAfterTime>().delay = 4.0f;
    auto& cue = root.AddComponent<PlayMusicOnEnableForTime>();
    cue.clip = SoundLibrary::Of(world).Clip("sounds/music_menu", "ContractScreen", "clip");
    // Hidden only after everything is in place. Activating the root enables the overview inside
    // it, and SimpleLevelOverview refills itself in OnEnable, so the screen can be built once and
    // still show a later contract.
    root.SetActive(false);
    return root;
}

GameObject& BuildContractListScreen(World& world) {
    Canvas& canvas = ui::ScreenCanvas(world, "ContractListScreen", 50);
    GameObject& root = canvas.GetGameObject();
    Transform* r = &root.GetTransform();
    ui::AddImage(ui::Stretched(world, "Dim", r), {0.02f, 0.02f, 0.04f, 0.96f});  // takes every tap
    GameObject& heading = Centred(world, "Title", r, {0.5f, 1}, {0, -110}, {900, 110});
    Label& title = ui::AddLabel(heading, Text("contracts.title"), 76, kGold);
    title.bold = true;
    NamedText(title, kGoldColour);
    GameObject& done = Centred(world, "AllDone", r, {0.5f, 1}, {0, -200}, {900, 60});
    Label& doneText = ui::AddLabel(done, Text("contracts.allDone"), 38, kMuted);
    // The columns hang from below the title; three tiles and the world's picture fit the
    // shortest screen (3:4) and three columns the narrowest (9:21).
    GameObject& grid = ui::Widget(world, "Grid", r, {0.5f, 1}, {0, -250}, {920, 0});
    // The grid has no height of its own; with the pivot at the top, its origin stays 250 below the
    // screen's upper edge and content can extend downwards from there.
    grid.GetComponent<RectTransform>()->pivot = {0.5f, 1};
    Button& back =
        ui::AddButton(world, "Back", r, {0.5f, 0}, {0, 90}, {420, 110}, Text("contracts.back"), kQuiet);
    // The offset now refers to the button's centre: at 90 above the lower edge and 110 high, it
    // covers 35 to 145.
    back.GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    back.GetGameObject().AddComponent<AddSoundToButton>().button = &back;
    // Has to be on the root, because BuildStartMenu fetches it from there with GetComponent and
    // activates its object to show the screen.
    auto& list = root.AddComponent<ContractList>();
    list.grid = &grid;
    list.heading = &doneText;
    // The click handler holds a handle instead of a reference, so a tap does nothing once the list
    // is gone.
    Handle<ContractList> h(list);
    back.onClick.Subscribe([h] {
        if (ContractList* l = h.Get()) l->Close();
    });
    root.SetActive(false);
    return root;
}

StartMenu BuildStartMenu(World& world, Transform* startScreen, ILevelMenuHost& level) {
    StartMenu menu;
    // A null start screen gives back an empty StartMenu and leaves the level untouched, so callers
    // have to expect null fields.
    if (!startScreen) return menu;
    if (!level.ContractScreen()) level.ContractScreen() = &BuildContractScreen(world, level);
    // The screen and the level's show function are installed together. A level that already has a
    // list screen keeps both its screen and whatever function it was given.
    if (!level.ContractListScreen()) {
        GameObject& screen = BuildContractListScreen(world);
        level.ContractListScreen() = &screen;
        Handle<ContractList> list(screen.GetComponent<ContractList>());
        level.SetShowContractList([list](std::function<void()> closed) {
            if (ContractList* l = list.Get()) {
                // Replaces the callback of the previous showing, and does so before the
                // activation, so that the list never becomes active with an outdated one.
                l->onClose = std::move(closed);
                l->GetGameObject().SetActive(true);
            }
        });
    }
    GameObject& screen = startScreen->GetGameObject();
    Transform* hint = startScreen->Find("TapToStart");
    // Later siblings are drawn over earlier ones. The settings come last because their reset
    // question has to cover the contract panel and the buttons.
    BuildContractPanel(world, startScreen, menu, level);
    BuildButtons(world, startScreen, screen, menu, level);
    BuildSettings(world, startScreen, menu, hint ? &hint->GetGameObject() : nullptr);
    return menu;
}

DetailedLevelOverview& BuildContractOverview(World& world, Transform* parent) {
    GameObject& root = Centred(world, "ContractOverview", parent, {0.5f, 0.5f}, {0, 0}, {960, 620});
    ui::AddImage(root, kPanel).raycastTarget = false;
    Transform* r = &root.GetTransform();

    GameObject& portrait = ui::Widget(world, "BossImage", r, {0, 1}, {40, -40}, {220, 220});
    Image& bossImage = Portrait(world, portrait, Icons::kSkull, 220);
    // Makes one text line in the column to the right of the portrait, which ends at 260: x starts
    // at 290 and the width of 630 ends at 920 of the panel's 960. `y` is the line's top edge, so
    // the name fills 40 to 170 below the panel's top and the subtitle starts at 175.
    auto text = [&](const char* name, float y, float height, float size, Color color) -> Label& {
        GameObject& g = ui::Widget(world, name, r, {0, 1}, {290, y}, {630, height});
        Label& l = LeftLabel(world, &g.GetTransform(), "", size, color);
        l.wrap = true;
        return l;
    };
    Label& name = text("BossName", -40, 130, 52, Color::White());
    name.bold = true;
    Label& subtitle = text("BossSubtitle", -175, 50, 38, kMuted);
    Label& phrase = text("CatchPhrase", -230, 80, 36, kMuted);
    Label& bounty = text("Bounty", -315, 60, 46, kGold);
    NamedText(bounty, kGoldColour);

    GameObject& levels = Centred(world, "Levels", r, {0.5f, 0}, {0, 110}, {900, 130});
    auto& row = levels.AddComponent<HorizontalLayoutGroup>();
    row.spacing = 20;
    row.childAlignment = TextAnchor::MiddleCenter;

    auto& overview = root.AddComponent<DetailedLevelOverview>();
    // Neither entryTemplate nor savedChildren is set in this function. With both empty,
    // SimpleLevelOverview draws its plain round icons and clears the whole row on each rebuild.
    overview.levelsTransform = &levels;
    overview.bossImage = &bossImage;
    overview.bossName = &name;
    overview.bossSubtitle = &subtitle;
    overview.catchPhrase = &phrase;
    overview.bounty = &bounty;
    OverviewLooks(overview);
    // Enabled before its looks were set: fill it again now that it has them.
    if (overview.IsActiveAndEnabled()) overview.Refresh();
    return overview;
}

namespace {

// Builds one card with empty texts and returns its fetcher, whose fields point at the card's
// widgets. Callers keep the fetcher and get the card object from it with GetGameObject.
DetailedContractUIFetcher& Card(World& world, Transform* parent, std::string name, Vector2 anchor) {
    GameObject& card = Centred(world, std::move(name), parent, anchor, {0, 0}, {460, 560});
    ui::AddImage(card, kPanel).raycastTarget = false;
    Transform* c = &card.GetTransform();
    // Offsets in the card refer to centres: the portrait covers 85 to 285 below the top edge,
    // between the title centred at 40 and the target at 320.
    GameObject& portrait = Centred(world, "Portrait", c, {0.5f, 1}, {0, -185}, {200, 200});
    Image& portraitImage = Portrait(world, portrait, Icons::kPerson, 200);
    auto line = [&](const char* n, float y, float size, Color color) -> Label& {
        // The box is 1.4 times the font size, enough for the single unwrapped line: size 40 gives
        // a height of 56.
        GameObject& g = Centred(world, n, c, {0.5f, 1}, {0, y}, {420, size * 1.4f});
        Label& l = ui::AddLabel(g, "", size, color);
        l.wrap = false;
        return l;
    };
    Label& title = line("Title", -40, 46, kGold);
    title.bold = true;
    NamedText(title, kGoldColour);
    Label& target = line("Target", -320, 40, Color::White());
    Label& reward = line("Reward", -378, 44, kGold);
    NamedText(reward, kGoldColour);
    // The world's picture in its own shape (16:10), its name on a dark band along its foot.
    GameObject& thumb = Centred(world, "WorldThumbnail", c, {0.5f, 0}, {0, 78}, {208, 130});
    Image& thumbImage = ui::AddImage(thumb, kQuiet);
    thumbImage.raycastTarget = false;
    // A picture of another shape is fitted into the 208 by 130 frame without being stretched.
    thumbImage.preserveAspect = true;
    // Centred 22 above the picture's lower edge and 44 high, the band covers 0 to 44 of the
    // picture's 130.
    GameObject& band = Centred(world, "NameBand", &thumb.GetTransform(), {0.5f, 0}, {0, 22}, {208, 44});
    ui::AddImage(band, {0, 0, 0, 0.55f}).raycastTarget = false;
    Label& worldName = ui::AddLabel(ui::Stretched(world, "WorldName", &band.GetTransform()), "", 30, kMuted);
    worldName.wrap = false;

    auto& fetcher = card.AddComponent<DetailedContractUIFetcher>();
    fetcher.portraitImage = &portraitImage;
    fetcher.titleText = &title;
    fetcher.targetText = &target;
    fetcher.rewardText = &reward;
    fetcher.worldNameText = &worldName;
    fetcher.worldThumbnail = &thumbImage;
    fetcher.missionString = {"contract.mission"};
    return fetcher;
}

}  // namespace

ContractCards BuildContractCards(World& world, Transform* parent) {
    ContractCards cards;
    // The anchors lie 0.23 to either side of the middle, so the centres are 0.46 of the parent's
    // width apart. Two cards of 460 therefore stay clear of each other as long as the parent is
    // wider than 1000.
    cards.completed = &Card(world, parent, "CompletedContract", {0.27f, 0.55f});
    cards.next = &Card(world, parent, "NextContract", {0.73f, 0.55f});
    // Returned without children; BuildContractMarkers can add its cells to a row like this, and
    // the layout group places them.
    GameObject& row = Centred(world, "ContractMarkers", parent, {0.5f, 0.22f}, {0, 0}, {960, 100});
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 24;
    layout.childAlignment = TextAnchor::MiddleCenter;
    cards.markers = &row;
    return cards;
}

// Appends `count` numbered discs to the row and returns the entry whose Set call reported true, or
// an empty handle if none did, as with a count of 0. Existing children are not removed, so a
// second call on the same row adds a second series.
Handle<ContractEntry> BuildContractMarkers(World& world, GameObject& row, int count, int currentContract) {
    Handle<ContractEntry> current;
    for (int i = 0; i < count; ++i) {
        GameObject& cell = Cell(world, "ContractEntry", &row.GetTransform(), {80, 80});
        GameObject& icon = ui::Stretched(world, "Icon", &cell.GetTransform());
        Image& image = ui::AddImage(icon, kGold);
        image.raycastTarget = false;
        image.sprite = Sprite::Disc();
        // The index counts from 0 but the label from 1, so the first disc shows 1.
        Label& number = ui::AddLabel(ui::Stretched(world, "Number", &icon.GetTransform()),
                                     std::to_string(i + 1), 44, kPanel);
        number.bold = true;
        auto& entry = cell.AddComponent<ContractEntry>();
        entry.image = &image;
        entry.openContractSprite.color = kGold;
        entry.closedContractSprite.color = kQuiet;
        // Called after the image and both looks are assigned, so that Set finds them in place. If
        // several calls returned true, the last entry would be returned.
        if (entry.Set(currentContract)) current = &entry;
    }
    return current;
}

// Adds the two cards to the progress panel and registers them twice: `panels` holds the fetchers
// that fill them, and the win screen holds the card objects. Both have to refer to the same pair,
// so replacing a card means updating both.
WinScreenContractPanels& BuildWinScreenCards(World& world, WinScreen& screen, Transform* progressPanel) {
    auto& panels = screen.GetGameObject().AddComponent<WinScreenContractPanels>();
    panels.completed = &Card(world, progressPanel, "CurrentContract", {0.27f, 0.47f});
    panels.next = &Card(world, progressPanel, "NextContract", {0.73f, 0.47f});
    screen.currentContract = &panels.completed->GetGameObject();
    screen.nextContract = &panels.next->GetGameObject();
    return panels;
}

}  // namespace vantora::game
