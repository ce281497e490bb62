#include "game/skins/SkinScreens.h"

#include <tuple>
#include <utility>

#include "engine/localisation/Localisation.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/LayoutGroup.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelMenuHost.h"
#include "game/skins/FreeSkinUnlockCanvas.h"
#include "game/skins/PhotoBooth.h"
#include "game/skins/SkinEntry.h"
#include "game/skins/SkinSelection.h"
#include "game/skins/SkinUnlockAnnouncer.h"
#include "game/skins/SkinUnlockProgression.h"
#include "game/skins/SkinUnlocker.h"
#include "game/ui/UiBuilder.h"

namespace vantora::game {
namespace {

using ui::Centred;
using ui::kAccent;
using ui::kGold;
using ui::kQuiet;
using ui::Text;

constexpr Color kDim{0.05f, 0.06f, 0.09f, 0.92f};
constexpr Color kPanel{0.14f, 0.15f, 0.2f, 1};
constexpr Color kGreen{0.25f, 0.7f, 0.35f, 1};
constexpr Color kStage{0.32f, 0.42f, 0.58f, 1};
constexpr Color kGreenLight{0.45f, 0.95f, 0.55f, 1};
constexpr Color kSelectedEntry{0.16f, 0.4f, 0.27f, 1};  // the list entry of the selected skin

Label& CaptionOf(Button& b) {
    return *b.GetGameObject().GetComponentInChildren<Label>(true);
}

// The picture of a stage, as an interface image.
GameObject& Picture(World& world, Transform* parent, const BoothStage& stage, Vector2 anchor, Vector2 size) {
    GameObject& g = Centred(world, "Preview", parent, anchor, {0, 0}, size);
    auto& image = g.AddComponent<RawImage>();
    image.texture = stage.picture ? stage.picture->Id() : 0;
    image.raycastTarget = false;
    return g;
}

// A bar with a fill, a portrait at its left end and the percentage; its tutorial arrow beside it.
SkinUnlockProgression& ProgressBar(World& world, Transform* parent, Vector2 anchor, bool atStart,
                                   const SkinUnlocker& unlocker, Vector2 position = {0, 0},
                                   float width = 720) {
    GameObject& root = Centred(world, "SkinUnlockProgression", parent, anchor, position, {width, 90});
    // Off while it is put together: switching on asks for the skin and fills.
    root.SetActive(false);
    ui::AddImage(root, kPanel).raycastTarget = false;
    GameObject& fill = ui::Stretched(world, "Filling", &root.GetTransform());
    Image& fillImage = ui::AddImage(fill, kGreen);
    fillImage.type = Image::Type::Filled;
    fillImage.fillAmount = 0;
    fillImage.raycastTarget = false;
    // A round portrait: the skin's picture, or a fighter drawn from the icon font until it has one.
    GameObject& face = Centred(world, "Portrait", &root.GetTransform(), {0, 0.5f}, {0, 0}, {130, 130});
    Image& faceImage = ui::AddImage(face, kGold);
    faceImage.raycastTarget = false;
    faceImage.sprite = Sprite::Disc();
    ui::AddLabel(ui::Stretched(world, "Icon", &face.GetTransform()), Icons::kFighter, 96, kPanel);
    GameObject& percent = ui::Stretched(world, "Percentage", &root.GetTransform());
    Label& percentLabel = ui::AddLabel(percent, "0", 52);
    GameObject& arrow = Centred(world, "TutorialArrow", &root.GetTransform(), {1, 0.5f}, {60, 0}, {80, 80});
    ui::AddLabel(arrow, Icons::kArrowBack, 80, kGold);
    arrow.SetActive(false);
    auto& bar = root.AddComponent<SkinUnlockProgression>();
    bar.skinUnlockOrder = unlocker.skinUnlockOrder;
    bar.filling = &fillImage;
    bar.portrait = &faceImage;
    bar.percentageText = &percentLabel;
    bar.tutorialArrow = &arrow;
    bar.isStartOfSubLevel = atStart;
    root.SetActive(true);  // wakes only once its screen shows
    return bar;
}

void BuildAnnouncer(World& world, SkinUnlocker& unlocker, PhotoBooth& booth, const BoothStage& stage) {
    Canvas& canvas = ui::ScreenCanvas(world, "SkinUnlockAnnouncer", 45);
    GameObject& root = canvas.GetGameObject();
    root.SetActive(false);  // its components act when switched on, so only once it is complete
    Transform* r = &root.GetTransform();
    ui::AddImage(ui::Stretched(world, "Dim", r), kDim);
    GameObject& title = Centred(world, "Title", r, {0.5f, 0.86f}, {0, 0}, {960, 130});
    ui::AddLabel(title, Text("skins.announcer.title"), 84, kGold).bold = true;
    GameObject& name = Centred(world, "NinjaName", r, {0.5f, 0.78f}, {0, 0}, {960, 110});
    Label& nameLabel = ui::AddLabel(name, "", 72);
    // Kept above the line about the contracts, which sits under it.
    Picture(world, r, stage, {0.5f, 0.55f}, {680, 680});
    GameObject& contracts = Centred(world, "CompleteContracts", r, {0.5f, 0.335f}, {0, 0}, {960, 110});
    Label& contractsLabel = ui::AddLabel(contracts, "", 46);
    // The announcer's bar pulses to one and a half times its size: narrow enough that its portrait
    // and arrow stay on a 9:21 screen even then.
    SkinUnlockProgression& bar = ProgressBar(world, r, {0.5f, 0.24f}, true, unlocker, {0, 0}, 400);
    Button& ok = ui::AddButton(world, "Confirm", r, {0.5f, 0.11f}, {0, 0}, {520, 140},
                               Text("skins.announcer.ok"), kAccent);
    auto& announcer = root.AddComponent<SkinUnlockAnnouncer>();
    announcer.skinUnlockOrder = unlocker.skinUnlockOrder;
    announcer.skinUnlockProgression = &bar;
    announcer.photoBooth = &booth;
    announcer.ninjaName = &nameLabel;
    announcer.completeContracts = &contractsLabel;
    announcer.completeContractsString = "skins.announcer.contracts";
    Handle<SkinUnlockAnnouncer> h(announcer);
    ok.onClick.Subscribe([h] {
        if (auto* a = h.Get()) a->EndTutorial();
    });
    root.SetActive(false);
    unlocker.announcer = &announcer;
}

void BuildFreeSkinCanvas(World& world, SkinUnlocker& unlocker, PhotoBooth& booth, const BoothStage& stage) {
    Canvas& canvas = ui::ScreenCanvas(world, "FreeSkinUnlockCanvas", 46);
    GameObject& root = canvas.GetGameObject();
    root.SetActive(false);  // its components act when switched on, so only once it is complete
    Transform* r = &root.GetTransform();
    ui::AddImage(ui::Stretched(world, "Dim", r), kDim);
    GameObject& unlocked = Centred(world, "UnlockedText", r, {0.5f, 0.87f}, {0, 0}, {960, 130});
    ui::AddLabel(unlocked, Text("skins.unlocked"), 84, kGold).bold = true;
    GameObject& name = Centred(world, "SkinName", r, {0.5f, 0.79f}, {0, 0}, {960, 110});
    Label& nameLabel = ui::AddLabel(name, "", 72);
    GameObject& preview = Picture(world, r, stage, {0.5f, 0.54f}, {760, 760});
    GameObject& description = Centred(world, "Description", r, {0.5f, 0.31f}, {0, 0}, {900, 120});
    Label& descriptionLabel = ui::AddLabel(description, "", 44);
    SkinUnlockProgression& bar = ProgressBar(world, r, {0.5f, 0.54f}, false, unlocker);
    Button& equip =
        ui::AddButton(world, "Equip", r, {0.5f, 0.19f}, {0, 0}, {560, 140}, Text("skins.equipNow"), kAccent);
    Button& next = ui::AddButton(world, "Continue", r, {0.5f, 0.1f}, {0, 0}, {560, 110},
                                 Text("result.continue"), kQuiet);
    auto& free = root.AddComponent<FreeSkinUnlockCanvas>();
    free.skinUnlockProgression = &bar;
    free.skinName = &nameLabel;
    free.unlockedText = &unlocked;
    free.descriptionText = &descriptionLabel;
    free.skinUnlockOrder = unlocker.skinUnlockOrder;
    free.skinPreviewTransform = &preview;
    free.equipButton = &equip;
    free.continueButton = &next;
    free.photoBooth = &booth;
    root.SetActive(false);
    unlocker.freeSkinCanvas = &free;
}

}  // namespace

BoothStage BuildBoothStage(World& world, std::string name, Vector3 at) {
    BoothStage stage;
    GameObject& root = world.CreateGameObject(std::move(name));
    root.GetTransform().SetPosition(at);
    GameObject& stand = world.CreateGameObject("ModelParent", &root.GetTransform());
    stand.GetTransform().SetEulerAngles({0, 25, 0});  // three-quarter view towards the camera
    GameObject& cam = world.CreateGameObject("BoothCamera", &root.GetTransform());
    cam.GetTransform().SetLocalPosition({0, 1.5f, 4.8f});
    cam.GetTransform().LookAt(at + Vector3{0, 1.0f, 0});
    Camera& camera = cam.AddComponent<Camera>();
    stage.picture = std::make_shared<RenderTexture>(512, 512);
    camera.targetTexture = stage.picture;
    camera.fieldOfView = 36;
    camera.backgroundColor = kStage;
    camera.cullingMask = 1 << PhotoBooth::PhotoLayer();
    root.SetActive(false);
    stage.root = &root;
    stage.modelParent = &stand.GetTransform();
    return stage;
}

void BuildSkinUnlockScreens(World& world, SkinUnlocker& unlocker) {
    if (!unlocker.announcer || !unlocker.freeSkinCanvas) {
        BoothStage stage = BuildBoothStage(world, "PhotoBooth", {500, 0, 500});
        auto& booth = stage.root->AddComponent<PhotoBooth>();
        booth.modelParent = &stage.modelParent->GetGameObject();
        if (!unlocker.announcer) BuildAnnouncer(world, unlocker, booth, stage);
        if (!unlocker.freeSkinCanvas) BuildFreeSkinCanvas(world, unlocker, booth, stage);
    }
    // The bar on the level's start screen fills by the last level's step each time it shows.
    ILevelMenuHost* level = GameContext::Of(world).levelMenuHost;
    if (GameObject* start = level ? level->StartScreen().Get() : nullptr;
        start && !start->GetComponentInChildren<SkinUnlockProgression>(true)) {
        // Hung from the top, under the contract panel, so the two keep apart whatever the screen's shape.
        SkinUnlockProgression& bar =
            ProgressBar(world, &start->GetTransform(), {0.5f, 1}, true, unlocker, {0, -485});
        // Drawn before the settings panel, which covers it while open.
        if (Transform* settings = start->GetTransform().Find("SettingsPanel"))
            bar.GetTransform().SetSiblingIndex(settings->SiblingIndex());
    }
}

void BuildWardrobe(World& world, SkinSelection& selection) {
    GameObject& root = selection.GetGameObject();
    auto* rt = root.GetComponent<RectTransform>();
    if (!rt) rt = &root.AddComponent<RectTransform>();
    rt->Stretch();
    Transform* r = &root.GetTransform();
    // Opaque over the start screen; also keeps taps from starting the level.
    ui::AddImage(ui::Stretched(world, "Dim", r), {kDim.r, kDim.g, kDim.b, 1});

    BoothStage stage = BuildBoothStage(world, "SkinPreviewBooth", {540, 0, 500});
    selection.skinPreviewPhotoBooth = stage.root;
    selection.skinPreviewParent = &stage.modelParent->GetGameObject();
    Picture(world, r, stage, {0.5f, 0.64f}, {820, 820});

    GameObject& title = Centred(world, "Title", r, {0.5f, 0.93f}, {0, 0}, {700, 120});
    ui::AddLabel(title, Text("menu.skins"), 80, kGold).bold = true;
    // Top left: the coin display holds the top right corner.
    Button& close = ui::AddButton(world, "Close", r, {0.07f, 0.93f}, {0, 0}, {120, 120}, "X", kQuiet);
    GameObject& name = Centred(world, "Name", r, {0.5f, 0.415f}, {0, 0}, {960, 100});
    Label& nameLabel = ui::AddLabel(name, "", 70);
    // The weapon's icon just before its name, the two centred together (the name's width follows
    // its text).
    GameObject& weaponLine = Centred(world, "WeaponLine", r, {0.5f, 0.37f}, {0, 0}, {960, 70});
    auto& weaponRow = weaponLine.AddComponent<HorizontalLayoutGroup>();
    weaponRow.spacing = 18;
    weaponRow.childAlignment = TextAnchor::MiddleCenter;
    Transform* line = &weaponLine.GetTransform();
    GameObject& icon = Centred(world, "WeaponIcon", line, {0.5f, 0.5f}, {0, 0}, {64, 64});
    GameObject& weapon = Centred(world, "Weapon", line, {0.5f, 0.5f}, {0, 0}, {700, 70});
    Label& weaponLabel = ui::AddLabel(weapon, "", 46, kGold);
    weaponLabel.wrap = false;
    Image& iconImage = ui::AddImage(icon, kGold);
    iconImage.raycastTarget = false;
    iconImage.sprite = Sprite::Disc();
    Label& iconGlyph =
        ui::AddLabel(ui::Stretched(world, "Icon", &icon.GetTransform()), Icons::kFire, 46, kPanel);
    GameObject& description = Centred(world, "Description", r, {0.5f, 0.325f}, {0, 0}, {900, 80});
    Label& descriptionLabel = ui::AddLabel(description, "", 40);

    // The one button of the shown skin, or its two unlock buttons side by side. The row and the list
    // below it fit the narrowest screen's 943 canvas units (9:21).
    GameObject& row = Centred(world, "Buttons", r, {0.5f, 0.255f}, {0, 0}, {920, 120});
    auto& rowLayout = row.AddComponent<HorizontalLayoutGroup>();
    rowLayout.spacing = 30;
    rowLayout.childAlignment = TextAnchor::MiddleCenter;
    Transform* rowTransform = &row.GetTransform();
    Button& select =
        ui::AddButton(world, "Select", rowTransform, {0.5f, 0.5f}, {0, 0}, {520, 120}, "", kAccent);
    Button& coins =
        ui::AddButton(world, "UnlockWithCoins", rowTransform, {0.5f, 0.5f}, {0, 0}, {430, 120}, "", kGold);
    Button& ad =
        ui::AddButton(world, "UnlockWithAd", rowTransform, {0.5f, 0.5f}, {0, 0}, {430, 120}, "", kGreen);
    // What each unlock costs, by its mark: coins, or watching an offer.
    for (auto [button, glyph] : {std::pair{&coins, Icons::kCoin}, std::pair{&ad, Icons::kPlayAd}}) {
        GameObject& mark = Centred(world, "Mark", &button->GetTransform(), {0, 0.5f}, {60, 0}, {80, 80});
        ui::AddLabel(mark, glyph, 64, kPanel).raycastTarget = false;
    }

    GameObject& list = Centred(world, "SkinEntryList", r, {0.5f, 0.1f}, {0, 0}, {920, 220});
    auto& layout = list.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 8;
    layout.childAlignment = TextAnchor::MiddleCenter;

    selection.skinEntryList = &list;
    selection.nameText = &nameLabel;
    selection.weaponText = &weaponLabel;
    selection.weaponIcon = &iconImage;
    selection.weaponIconGlyph = &iconGlyph;
    selection.skinDescriptionText = &descriptionLabel;
    selection.selectButton = &select;
    selection.selectButtonText = &CaptionOf(select);
    selection.currencyButton = &coins;
    selection.currencyButtonText = &CaptionOf(coins);
    selection.adButton = &ad;
    selection.adButtonText = &CaptionOf(ad);
    selection.closeButton = &close;
    selection.skinEntry = [](SkinSelection& s) -> SkinEntry& {
        World& w = s.GetGameObject().GetWorld();
        Transform* parent = s.skinEntryList ? &s.skinEntryList->GetTransform() : &s.GetTransform();
        Button& b = ui::AddButton(w, "SkinEntry", parent, {0.5f, 0.5f}, {0, 0}, {144, 200}, "", kQuiet);
        Label& caption = CaptionOf(b);
        caption.fontSize = 27;
        // A round portrait: the skin's picture, or a fighter from the icon font without one.
        GameObject& face = Centred(w, "SkinPreview", &b.GetTransform(), {0.5f, 0.62f}, {0, 0}, {108, 108});
        Image& faceImage = ui::AddImage(face, {1, 1, 1, 0.85f});
        faceImage.raycastTarget = false;
        faceImage.sprite = Sprite::Disc();
        ui::AddLabel(ui::Stretched(w, "Icon", &face.GetTransform()), Icons::kFighter, 80, kPanel);
        caption.GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 0.35f});
        // The skin in the preview: a gold frame round its entry.
        GameObject& frame = ui::Stretched(w, "ShownFrame", &b.GetTransform());
        Transform* f = &frame.GetTransform();
        const float edge = 8;
        for (auto [anchorMin, anchorMax, size] :
             {std::tuple{Vector2{0, 0}, Vector2{1, 0}, Vector2{0, edge}},
              std::tuple{Vector2{0, 1}, Vector2{1, 1}, Vector2{0, edge}},
              std::tuple{Vector2{0, 0}, Vector2{0, 1}, Vector2{edge, 0}},
              std::tuple{Vector2{1, 0}, Vector2{1, 1}, Vector2{edge, 0}}}) {
            GameObject& side = w.CreateGameObject("Edge", f);
            auto& edgeRect = side.AddComponent<RectTransform>();
            edgeRect.SetAnchors(anchorMin, anchorMax);
            edgeRect.pivot = anchorMin;
            edgeRect.sizeDelta = size;
            ui::AddImage(side, kGold).raycastTarget = false;
        }
        frame.SetActive(false);
        // The selected skin: a tick in the corner besides its colour.
        GameObject& tick = Centred(w, "SelectedMark", &b.GetTransform(), {1, 1}, {-26, -26}, {44, 44});
        ui::AddLabel(tick, Icons::kCheck, 40, kGreenLight).raycastTarget = false;
        tick.SetActive(false);
        auto& entry = b.GetGameObject().AddComponent<SkinEntry>();
        entry.background = b.GetGameObject().GetComponent<Image>();
        entry.skinPreview = &faceImage;
        entry.nameLabel = &caption;
        entry.shownMark = &frame;
        entry.selectedMark = &tick;
        entry.selectedColor = kSelectedEntry;
        Handle<SkinEntry> h(entry);
        b.onClick.Subscribe([h] {
            if (auto* e = h.Get()) e->Select();
        });
        return entry;
    };

    // The level opens the wardrobe from a button of its start screen; add one when it has none.
    ILevelMenuHost* level = GameContext::Of(world).levelMenuHost;
    if (level && !level->SkinSelectionButton()) {
        GameObject* host =
            level->StartScreenButtons() ? level->StartScreenButtons().Get() : level->StartScreen().Get();
        if (host) {
            Button& open = ui::AddButton(world, "SkinSelectionButton", &host->GetTransform(), {0.5f, 0.16f},
                                         {0, 0}, {420, 120}, Text("menu.skins"), kQuiet);
            level->SkinSelectionButton() = &open.GetGameObject();
        }
    }
}

}  // namespace vantora::game
