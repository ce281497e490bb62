// The wardrobe: which button each skin gets, buying with coins and by rewarded offer, the ninja
// dressing again only when the choice changed, and how its weapon line, list and buttons look and
// fit each screen shape.
#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameContext.h"
#include "game/core/IRewardOffers.h"
#include "game/skins/SkinEntry.h"
#include "game/skins/SkinSelection.h"
#include "game/ui/UiBuilder.h"
#include "tests/game/skins/SkinsFixture.h"

namespace vantora::game::testing {
namespace {

// Notes each requested placement and keeps the latest callback without calling it, so the test
// decides when, or whether, the offer pays.
struct Offers : IRewardOffers {
    std::vector<std::string> shown;
    std::function<void()> pay;
    void ShowRewarded(const std::string& placement, std::function<void()> paid) override {
        shown.push_back(placement);
        pay = std::move(paid);
    }
};

class WardrobeTest : public SkinsTest {
  protected:
    // The world owns the component. A test that needs a canvas around the wardrobe sets this
    // itself before Open, which then skips the building.
    SkinSelection* wardrobe = nullptr;

    // Builds the wardrobe switched off, as the level loads it, then opens it.
    void Open() {
        if (!wardrobe) {
            GameObject& g = world->CreateGameObject("Wardrobe");
            // The object is off before the component is added, so defaultSkin is in place by the
            // time the wardrobe first becomes active.
            g.SetActive(false);
            wardrobe = &g.AddComponent<SkinSelection>();
            wardrobe->defaultSkin.address = "content/skin-ninja";
        }
        wardrobe->GetGameObject().SetActive(true);
        // Loading and building the list take some frames; the tests rely on the entries being
        // there after this.
        Frames(3);
    }
    // An empty handle counts as not shown. ActiveSelf looks at the button's own switch, not at its
    // parents.
    static bool Shown(const Handle<Button>& b) { return b && b->GetGameObject().ActiveSelf(); }
    std::string Selected() const { return Record().Current().selectedSkin; }
    // Finds an entry by its skin's GUID and returns null when none matches; entries without a skin
    // are passed over.
    const SkinEntry* EntryOf(const std::string& guid) const {
        for (const auto& e : wardrobe->Entries())
            if (e && e->skin && e->skin->GUID == guid) return e.Get();
        return nullptr;
    }
};

TEST_F(WardrobeTest, ListsEverySkinAndFallsBackToTheDefaultWhenTheSelectedOneIsLocked) {
    // The selection is set without an entry in unlockedSkins, which leaves the record pointing at
    // a skin the player may not wear.
    Record().Current().selectedSkin = "content/skin-gunslinger";  // offer-unlockable, not unlocked
    Open();
    ASSERT_TRUE(wardrobe->Loaded());
    EXPECT_EQ(wardrobe->Entries().size(), 6u);
    // The fallback is written into the record and not merely shown in the booth.
    EXPECT_EQ(Selected(), "content/skin-ninja");
    ASSERT_NE(wardrobe->currentlyShowingSkin, nullptr);
    EXPECT_EQ(wardrobe->currentlyShowingSkin->GUID, "content/skin-ninja");
    // The list is in the skins' order, and only the selected entry is highlighted.
    for (const auto& e : wardrobe->Entries()) {
        ASSERT_TRUE(e);
        // Each skin's index is its place among its siblings, so a gap or a duplicate in the
        // catalogue's indices fails here too.
        EXPECT_EQ(e->GetTransform().SiblingIndex(), e->skin->index) << e->skin->GUID;
        const bool selected = e->skin->GUID == "content/skin-ninja";
        EXPECT_EQ(e->background->color, selected ? e->selectedColor : e->defaultColor) << e->skin->GUID;
    }
    // The preview arrives on the booth's layer with the menu pose.
    Frames(2);
    // The list is ready before the model, which is why the preview gets two more frames.
    ASSERT_TRUE(wardrobe->currentlyShowingModel);
    EXPECT_EQ(wardrobe->currentlyShowingModel->Name(), "NinjaModel");
}

TEST_F(WardrobeTest, ButtonFollowsTheShownSkin) {
    // The ninja is left out of this list on purpose of the case below: the default skin counts as
    // owned without being unlocked.
    Record().Current().unlockedSkins = {"content/skin-commando"};
    // 100 coins cover neither 500 nor 1200, yet the coin button is expected for both: it follows
    // how a skin can be unlocked, not what the player can afford.
    Record().Current().currency = 100;
    Open();
    struct Case {
        const char* skin;
        SkinSelection::ButtonState state;
        bool select, coins, ad;
        std::string caption;  // of the select button, or the coin price
    } cases[] = {
        {"ninja", SkinSelection::ButtonState::Selected, true, false, false,
         Localisation::Get("skins.selected")},
        {"commando", SkinSelection::ButtonState::Select, true, false, false,
         Localisation::Get("skins.select")},                                         // unlocked
        {"ronin", SkinSelection::ButtonState::Unlock, false, true, false, "500"},    // coins only
        {"gunslinger", SkinSelection::ButtonState::Unlock, false, false, true, ""},  // offer only
        {"phantom", SkinSelection::ButtonState::Unlock, false, true, true, "1200"},  // both
        {"brute", SkinSelection::ButtonState::Unlock, false, false, false, ""},      // earned by play
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        // Switching changes what is shown and leaves the selection alone, so the ninja stays
        // selected through the loop and commando still offers Select.
        wardrobe->SwitchSkin(Skin(c.skin));
        EXPECT_EQ(wardrobe->CurrentButtonState(), c.state);
        EXPECT_EQ(Shown(wardrobe->selectButton), c.select);
        EXPECT_EQ(Shown(wardrobe->currencyButton), c.coins);
        EXPECT_EQ(Shown(wardrobe->adButton), c.ad);
        // The caption holds a different thing for each button, so it is compared just where that
        // button is visible.
        if (c.select) {
            EXPECT_EQ(wardrobe->selectButtonText->GetText(), c.caption);
        }
        if (c.coins) {
            EXPECT_EQ(wardrobe->currencyButtonText->GetText(), c.caption);
        }
        EXPECT_EQ(wardrobe->skinDescriptionText->GetText(), Localisation::Get(Skin(c.skin)->skinDescription));
    }
    // A locked skin's select does nothing.
    wardrobe->SwitchSkin(Skin("brute"));
    // Brute is shown but locked, so equipping has to check ownership and leave the record as it
    // was.
    wardrobe->EquipSelectedSkin();
    EXPECT_EQ(Selected(), "content/skin-ninja");
}

TEST_F(WardrobeTest, CoinUnlockNeedsThePriceTakesItOnceSelectsAndSaves) {
    Record().Current().currency = 499;
    Open();
    wardrobe->SwitchSkin(Skin("ronin"));
    wardrobe->UnlockWithCurrency();
    EXPECT_EQ(Record().Current().currency, 499) << "one coin short: nothing changes";
    EXPECT_EQ(Selected(), "content/skin-ninja");
    EXPECT_TRUE(Record().Current().unlockedSkins.empty());

    Record().Current().currency = 500;
    // The price is met exactly: 500 - 500 leaves 0, so the check must accept equality.
    wardrobe->UnlockWithCurrency();
    EXPECT_EQ(Record().Current().currency, 0);
    EXPECT_EQ(Selected(), "content/skin-ronin");
    EXPECT_EQ(wardrobe->CurrentButtonState(), SkinSelection::ButtonState::Selected);
    // The highlight has to move with the purchase, without reopening the wardrobe: the bought skin
    // gains it and the old one loses it.
    EXPECT_EQ(EntryOf("content/skin-ronin")->background->color, EntryOf("content/skin-ronin")->selectedColor);
    EXPECT_EQ(EntryOf("content/skin-ninja")->background->color, EntryOf("content/skin-ninja")->defaultColor);
    // Pressing again (the button is gone, but a double tap) takes nothing more.
    Record().Current().currency = 800;
    // 800 coins would cover the price of 500 again, so it is ownership and not a lack of money
    // that stops the second purchase.
    wardrobe->UnlockWithCurrency();
    EXPECT_EQ(Record().Current().currency, 800);
    const auto disk = Record().LoadFile();
    ASSERT_TRUE(disk);
    // The file still says 0 because the 800 was set in memory after the purchase was saved, and
    // the ignored press saved nothing.
    EXPECT_EQ(disk->currency, 0);
    EXPECT_EQ(disk->selectedSkin, "content/skin-ronin");
    // Counting the id, not just finding it, also catches a skin added twice.
    EXPECT_EQ(std::count(disk->unlockedSkins.begin(), disk->unlockedSkins.end(), "content/skin-ronin"), 1);
}

TEST_F(WardrobeTest, OfferUnlockPaysThroughTheRewardedOffer) {
    Offers offers;
    // The wardrobe reaches the offers through the world's context, so this object receives the
    // request made below.
    GameContext::Of(*world).rewardOffers = &offers;
    Open();
    wardrobe->SwitchSkin(Skin("gunslinger"));
    wardrobe->UnlockWithAd();
    // Stops the test if no offer was requested, since the next check reads the first placement and
    // pay would be empty.
    ASSERT_EQ(offers.shown.size(), 1u);
    EXPECT_EQ(offers.shown[0], wardrobe->adPlacement);
    EXPECT_EQ(Selected(), "content/skin-ninja") << "nothing before the offer pays";
    // Runs the stored callback by hand; unlocking, selecting and saving all hang on it.
    offers.pay();
    EXPECT_EQ(Selected(), "content/skin-gunslinger");
    EXPECT_EQ(Record().LoadFile()->selectedSkin, "content/skin-gunslinger");
    // A coin-only skin never asks for an offer.
    wardrobe->SwitchSkin(Skin("ronin"));
    // The count stays at 1 because ronin can be bought with coins alone, so the request is refused
    // before it reaches the offers.
    wardrobe->UnlockWithAd();
    EXPECT_EQ(offers.shown.size(), 1u);
}

TEST_F(WardrobeTest, NinjaDressesAgainOnlyWhenTheChoiceChanged) {
    // Ronin is owned from the start, so it can be equipped later without a purchase.
    Record().Current().unlockedSkins = {"content/skin-ronin"};
    SpawnNinja();
    ASSERT_TRUE(ninja->LoadedVisuals());
    // The pointer is kept to compare identity: a reload of the same skin would give a model with
    // the same name but a different object.
    GameObject* worn = ninja->Visuals();
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->Name(), "NinjaModel");

    // Looking at three skins and closing changes nothing.
    Open();
    // Ronin is owned while phantom and brute are locked; merely showing either kind must not touch
    // the selection.
    for (const char* s : {"ronin", "phantom", "brute"}) wardrobe->SwitchSkin(Skin(s));
    wardrobe->Close();
    // A needless change of clothes would take some frames to show, so the check waits for it.
    Frames(3);
    EXPECT_FALSE(wardrobe->GetGameObject().ActiveSelf());
    EXPECT_EQ(Selected(), "content/skin-ninja");
    EXPECT_EQ(ninja->Visuals(), worn) << "the same model, not a reloaded one";

    // Opening again shows the selected skin; selecting one and closing dresses the ninja once.
    Open();
    // The last skin looked at was brute, so opening must start from the record and not from where
    // the previous visit ended.
    EXPECT_EQ(wardrobe->currentlyShowingSkin->GUID, "content/skin-ninja");
    wardrobe->SwitchSkin(Skin("ronin"));
    wardrobe->EquipSelectedSkin();
    EXPECT_EQ(Selected(), "content/skin-ronin");
    wardrobe->Close();
    Frames(3);
    ASSERT_NE(ninja->Visuals(), nullptr);
    EXPECT_EQ(ninja->Visuals()->Name(), "RoninModel");
    EXPECT_EQ(PlayerController::Skin(*world)->GUID, "content/skin-ronin");
    EXPECT_EQ(Record().LoadFile()->selectedSkin, "content/skin-ronin");
    // The new model becomes the reference for a second open and close with no change between them.
    GameObject* ronin = ninja->Visuals();
    Open();
    wardrobe->Close();
    Frames(3);
    EXPECT_EQ(ninja->Visuals(), ronin) << "closing without a change does not reload";
}

TEST_F(WardrobeTest, TheWeaponIconStandsBesideItsCentredNameAndTheListMarksTheShownAndTheSelected) {
    // On a phone-sized screen, as the level shows it.
    world->AddSystem<UiSystem>().SetScreenSize({540, 960});
    GameObject& screen = world->CreateGameObject("Screen");
    screen.AddComponent<Canvas>();
    GameObject& g = world->CreateGameObject("Wardrobe", &screen.GetTransform());
    g.SetActive(false);
    // The wardrobe is built here, under a canvas, because Open would make it without a parent;
    // with the pointer set, Open just switches it on.
    wardrobe = &g.AddComponent<SkinSelection>();
    wardrobe->defaultSkin.address = "content/skin-ninja";
    Open();
    ASSERT_TRUE(wardrobe->Loaded());
    ASSERT_TRUE(wardrobe->weaponIcon && wardrobe->weaponText);
    // Short and long weapon names, the selected skin among them.
    for (const char* name : {"ronin", "ninja", "commando", "gunslinger"}) {
        SCOPED_TRACE(name);
        wardrobe->SwitchSkin(Skin(name));
        // The new weapon name has to be laid out before its rectangles and text size are read.
        Frames(1);
        const Label& text = *wardrobe->weaponText;
        const Rect icon = wardrobe->weaponIcon->GetComponent<RectTransform>()->ScreenRect();
        const Rect label = text.GetComponent<RectTransform>()->ScreenRect();
        // The laid-out text's width, from canvas units to pixels.
        const auto* rect = text.GetComponent<RectTransform>();
        // The label's rectangle is wider than its text, so the text's own width is needed. A label
        // of 400 units drawn 200 pixels wide has a scale of 0.5, and text of 120 units then takes
        // 60 pixels.
        const float ink = text.TextSize().x * label.width / rect->LocalRect().width;
        ASSERT_GT(ink, 0);
        // The text is centred in its label, so half of the spare width lies to its left: with 60
        // pixels of text in 200, it starts 70 pixels in.
        const float inkLeft = label.x + (label.width - ink) * 0.5f;
        const float gap = inkLeft - (icon.x + icon.width);
        EXPECT_GT(gap, 0) << "the icon does not cover the name";
        EXPECT_LT(gap, 20) << "the icon stands right before the name";
        // Icon and name together are centred on the screen.
        EXPECT_NEAR((icon.x + inkLeft + ink) * 0.5f, 270, 6);
        for (const auto& e : wardrobe->Entries()) {
            ASSERT_TRUE(e && e->shownMark && e->selectedMark);
            // The two marks are independent. The shown mark follows each switch while the selected
            // mark stays on the ninja, so on the ninja's turn one entry carries both.
            const bool shown = e->skin->GUID == "content/skin-" + std::string(name);
            const bool selected = e->skin->GUID == "content/skin-ninja";
            EXPECT_EQ(e->shownMark->ActiveSelf(), shown) << e->skin->GUID;
            EXPECT_EQ(e->selectedMark->ActiveSelf(), selected) << e->skin->GUID;
            EXPECT_EQ(e->background->color, selected ? e->selectedColor : e->defaultColor) << e->skin->GUID;
        }
    }
}

TEST_F(WardrobeTest, TheListAndTheButtonsStayOnScreenWithEveryNameReadableOnEveryScreenShape) {
    UiSystem& ui = world->AddSystem<UiSystem>();
    // On a screen canvas as the level's, which narrows to 943 units at 9:21.
    Canvas& canvas = ui::ScreenCanvas(*world, "Screen", 40);
    GameObject& g = world->CreateGameObject("Wardrobe", &canvas.GetTransform());
    g.SetActive(false);
    wardrobe = &g.AddComponent<SkinSelection>();
    wardrobe->defaultSkin.address = "content/skin-ninja";
    // Gives a component's rectangle in screen pixels, the same unit as the screen sizes below; the
    // component needs a RectTransform.
    const auto rect = [](const Component& c) { return c.GetComponent<RectTransform>()->ScreenRect(); };
    // 9:16, 9:21 and 3:4; phantom shows both unlock buttons side by side.
    for (const Vector2 screen : {Vector2{540, 960}, Vector2{540, 1260}, Vector2{720, 960}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        // The size is set before opening, so the wardrobe is laid out for this shape and not the
        // previous one.
        ui.SetScreenSize(screen);
        Open();
        // The same wardrobe is opened again for each shape, so a list rebuilt without clearing the
        // old one would show more than six here.
        ASSERT_EQ(wardrobe->Entries().size(), 6u);
        wardrobe->SwitchSkin(Skin("phantom"));
        Frames(2);
        ASSERT_TRUE(Shown(wardrobe->currencyButton) && Shown(wardrobe->adButton));
        std::vector<Rect> row;
        for (const auto& e : wardrobe->Entries()) {
            const Rect r = rect(*e);
            row.push_back(r);
            EXPECT_GE(r.x, 0) << e->skin->GUID;
            EXPECT_LE(r.x + r.width, screen.x) << e->skin->GUID;
            // The name fits its entry.
            const Label& name = *e->nameLabel;
            // Converts canvas units to pixels for this label, so its text can be compared with its
            // width on screen.
            const float scale = rect(name).width / name.GetComponent<RectTransform>()->LocalRect().width;
            EXPECT_LE(name.TextSize().x * scale, rect(name).width) << e->skin->GUID;
        }
        // Sorting by left edge makes neighbours in the vector neighbours on screen, so comparing
        // each entry with the one before is enough to find an overlap.
        std::sort(row.begin(), row.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_GE(row[i].x, row[i - 1].x + row[i - 1].width)
                << "entries " << i - 1 << " and " << i << " overlap";
        // Phantom has both buttons visible, the widest case for this row, so each is checked
        // against both screen edges.
        for (const Button* b : {wardrobe->currencyButton.Get(), wardrobe->adButton.Get()}) {
            const Rect r = rect(*b);
            EXPECT_GE(r.x, 0) << b->GetGameObject().Name();
            EXPECT_LE(r.x + r.width, screen.x) << b->GetGameObject().Name();
        }
        // Switched off so that the next pass goes through a real opening at the new size; the
        // frame lets the closing take effect first.
        wardrobe->GetGameObject().SetActive(false);
        Frames(1);
    }
}

}  // namespace
}  // namespace vantora::game::testing
