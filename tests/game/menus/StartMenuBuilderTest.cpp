// The start menu built in code inside a headless level: what the level controller shows, the
// settings panel through its button, the skins button linked once its screen has loaded.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/ContractUIFetcher.h"
#include "game/menus/LevelMenus.h"
#include "game/menus/NinjaStartMenuButton.h"
#include "game/menus/ResetButton.h"
#include "game/menus/SettingsToggle.h"
#include "game/menus/StartMenuBuilder.h"
#include "game/menus/SubLevelEntry.h"
#include "tests/game/menus/MenusFixture.h"
#include "tests/support/LevelFixture.h"

namespace vantora::game::testing {
namespace {

// Runs the start menu inside a headless level and checks it through the objects the builder hands
// back. BuildLevel writes the save position, sets up the world and its systems, then activates the
// game manager and the level controller; the menu comes last by a direct call, or with the
// controller when that carries LevelMenus. Each test builds one level, then drives it with clicks,
// field writes and stepped frames. Results are read from the level, the save record and the static
// player preferences.
class StartMenuLevelTest : public LevelTest {
  protected:
    // Has to be set before BuildLevel. When it is false, menu stays empty and a test must reach
    // the parts through level.
    bool buildMenuByHand = true;
    StartMenu menu;

    // The level with its screens built in code and the start menu added, run to its start.
    void BuildLevel(int contract, int subLevel) {
        tweens = std::make_unique<TweenManager>();
        world = std::make_unique<World>();
        SaveState::State& r = Record().Current();
        // World 1 and not 0, because the tests below expect the contract panel to be shown.
        r.currentWorld = 1;
        r.currentContract = contract;
        r.currentSubLevel = subLevel;
        world->AddSystem<ServicePump>(queue);
        world->AddSystem<TweenSystem>();
        world->AddSystem<AudioSystem>();
        world->AddSystem<UiSystem>().SetScreenSize({540, 960});
        // Created deferred so that the world and contract are in place before the manager is
        // activated; the controller, activated after it, then finds them set.
        GameObject& g = world->CreateGameObjectDeferred("GameManager");
        gm = &g.AddComponent<GameManager>();
        gm->SetEnabled(false);
        auto w = std::make_shared<WorldObject>();
        w->contracts.resize(3);
        gm->currentWorld = w;
        auto c = std::make_shared<ContractObject>();
        // Five sub-levels give four markers in the panel, one fewer than the entries; the marker
        // counts below depend on this number.
        c->subLevels.resize(5);
        gm->currentContract = c;
        world->ActivateDeferred(g);
        GameObject& l = world->CreateGameObjectDeferred("LevelController");
        // As on the controller's template: the menus first, so they are there for its screens.
        if (!buildMenuByHand) l.AddComponent<LevelMenus>();
        level = &l.AddComponent<LevelController>();
        world->ActivateDeferred(l);  // builds the level's screens
        // The start screen exists only once the controller has been activated, so building the
        // menu any earlier would dereference an empty handle.
        if (buildMenuByHand) menu = BuildStartMenu(*world, &level->startScreen->GetTransform(), *level);
        Frames(3);
    }
};

TEST_F(StartMenuLevelTest, FirstSubLevelShowsTheButtonsAndTheContractPanelAtItsFirstMarker) {
    BuildLevel(0, 0);
    // The builder also wires its parts into the controller: both handles must point to the very
    // objects returned in menu, or the controller would show and hide something else.
    EXPECT_EQ(level->startScreenButtons.Get(), menu.buttons.Get());
    EXPECT_EQ(level->contractPanel.Get(), &menu.contractPanel->GetGameObject());
    EXPECT_TRUE(Shown(level->startScreen));
    EXPECT_TRUE(Shown(menu.buttons));
    // Past the tutorial world the controller shows the panel.
    ASSERT_TRUE(menu.contractPanel->GetGameObject().ActiveSelf());
    Transform& markers = menu.contractPanel->subLevelParent->GetTransform();
    ASSERT_EQ(markers.ChildCount(), 4);
    // The child index follows the sub-level index: sub-level 0 pulses child 0 here, and sub-level
    // 2 pulses child 2 in the next test.
    EXPECT_TRUE(markers.GetChild(0)->GetGameObject().GetComponent<SubLevelEntry>()->Pulsing());
    EXPECT_FALSE(menu.skinsButton->button->interactable) << "no skin selection screen in this build";
}

TEST_F(StartMenuLevelTest, PastTheFirstSubLevelTheButtonsHideAndTheMarkersMoveOn) {
    // Indexes count from zero, so this is the second contract at its third sub-level. The buttons
    // go, but the contract panel stays.
    BuildLevel(1, 2);
    EXPECT_FALSE(Shown(menu.buttons));
    ContractUIFetcher& panel = *menu.contractPanel;
    ASSERT_TRUE(panel.GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(panel.contractPanel->sizeDelta.x, 210);
    EXPECT_EQ(panel.titleText->GetText(), "contract.mission") << "no string table: the key shows";
    Transform& markers = panel.subLevelParent->GetTransform();
    ASSERT_EQ(markers.ChildCount(), 4);
    EXPECT_TRUE(markers.GetChild(2)->GetGameObject().GetComponent<SubLevelEntry>()->Pulsing());
}

TEST_F(StartMenuLevelTest, SettingsButtonOpensThePanelOverTheTapHintAndClosesIt) {
    BuildLevel(0, 0);
    SettingsToggle& settings = *menu.settings;
    GameObject& contents = *menu.settingsContents;
    GameObject* hint = level->startScreen->GetTransform().Find("TapToStart")
                           ? &level->startScreen->GetTransform().Find("TapToStart")->GetGameObject()
                           : nullptr;
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(contents.ActiveSelf());
    // Kept for the end of the test, where the panel has to come back to exactly this height.
    const float closed = settings.settingsPanel->sizeDelta.y;
    EXPECT_FLOAT_EQ(settings.closedPanelSize, closed);
    // Closed, nothing of the panel is drawn beside its button (no strip of the open panel's width).
    auto drawnOnlyByTheButton = [&](const char* when) {
        const Rect button = settings.button->GetComponent<RectTransform>()->ScreenRect();
        for (const Graphic* g : settings.settingsPanel->GetGameObject().GetComponentsInChildren<Graphic>()) {
            const Rect r = g->GetComponent<RectTransform>()->ScreenRect();
            // Both rectangles are upright, so having the two opposite corners inside the button
            // means the whole graphic is inside.
            EXPECT_TRUE(button.Contains(r.Min()) && button.Contains(r.Max()))
                << when << ": " << g->GetGameObject().Name() << " is drawn outside the button";
        }
    };
    drawnOnlyByTheButton("at the start");

    settings.button->Click();
    EXPECT_TRUE(contents.ActiveSelf());
    EXPECT_FALSE(hint->ActiveSelf());
    // The contents and the hint switch with the click itself, but the height is animated, so it is
    // compared only after 0.3 seconds.
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(settings.settingsPanel->sizeDelta.y, settings.expandedPanelSize);
    // Everything in the open panel lies inside it.
    const Rect panel = settings.settingsPanel->ScreenRect();
    for (Transform* row : contents.GetTransform().Children()) {
        const Rect r = row->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
        // y counts from the bottom, so this is the lower edge and the next check the upper one.
        // Half a unit is allowed for rounding: in a panel from 100 to 400 a row may span 99.5 to
        // 400.5.
        EXPECT_GE(r.y, panel.y - 0.5f) << row->GetGameObject().Name();
        EXPECT_LE(r.y + r.height, panel.y + panel.height + 0.5f) << row->GetGameObject().Name();
    }
    // A flip of the music switch reaches the settings.
    Transform* music = contents.GetTransform().Find("MusicRow/Switch");
    ASSERT_NE(music, nullptr);
    music->GetGameObject().GetComponent<Toggle>()->SetIsOn(false);
    // The switch and the preference are opposites: the switch says music is on, the preference
    // says it is muted, so off must give true.
    EXPECT_TRUE(PlayerPreferences::muteMusic);

    settings.button->Click();
    EXPECT_TRUE(hint->ActiveSelf());
    Seconds(0.3f);
    EXPECT_FALSE(contents.ActiveSelf());
    EXPECT_FLOAT_EQ(settings.settingsPanel->sizeDelta.y, closed);
    drawnOnlyByTheButton("closed again");
}

TEST_F(StartMenuLevelTest, SkinsButtonLinksItselfOnceTheControllerHasTheSkinScreen) {
    BuildLevel(0, 0);
    NinjaStartMenuButton& skins = *menu.skinsButton;
    GameObject& screen = world->CreateGameObject("SkinSelection");
    // Starts hidden, otherwise finding it active after the click would prove nothing.
    screen.SetActive(false);
    level->skinSelectionScreen = &screen;
    // Nobody calls SetLinkedCanvas here. The button has to notice the controller's new field by
    // itself, and one frame must be enough.
    Frames(1);
    EXPECT_EQ(skins.linkedCanvas.Get(), &screen);
    EXPECT_TRUE(skins.button->interactable);
    EXPECT_TRUE(skins.exclamationMark->ActiveSelf());
    skins.button->Click();
    EXPECT_TRUE(screen.ActiveSelf());
    EXPECT_FALSE(level->startScreen->ActiveSelf());
    EXPECT_FALSE(skins.exclamationMark->ActiveSelf());
}

TEST_F(StartMenuLevelTest, MenuButtonsSwitchesAndPlainButtonsPlayTheInterfaceClick) {
    BuildLevel(0, 0);
    AudioSource& click = *level->uiAudioSource;
    // Gives the source something to play, so that IsPlaying can report a click without any sound
    // being heard.
    click.SetClip(AudioClip::CreateSilent("click", 1));
    Transform& contents = menu.settingsContents->GetTransform();
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    // The presses capture by reference and run later in the loop; menu is a fixture member and
    // contents lives to the end of the test, so both are still there.
    const std::vector<Case> cases = {
        {"settings (a plain button with a click sound)", [&] { menu.settings->button->Click(); }},
        {"mute all (an image switch)",
         [&] { contents.Find("MuteRow/Switch")->GetGameObject().GetComponent<Button>()->Click(); }},
        {"music (a toggle widget)",
         [&] { contents.Find("MusicRow/Switch")->GetGameObject().GetComponent<Toggle>()->SetIsOn(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the stop, the sound of one press could still be running and make the next case
        // pass.
        click.Stop();
        ASSERT_FALSE(click.IsPlaying());
        c.press();
        EXPECT_TRUE(click.IsPlaying());
    }
    // A start menu button plays it before it opens its screen.
    GameObject& screen = world->CreateGameObject("SkinSelection");
    screen.SetActive(false);
    // Linked by hand, as an unlinked skins button is not interactable and its click would do
    // nothing.
    menu.skinsButton->SetLinkedCanvas(screen);
    click.Stop();
    menu.skinsButton->button->Click();
    EXPECT_TRUE(click.IsPlaying());
}

TEST_F(StartMenuLevelTest, ResetButtonAsksThenResetsTheProgressAndLoadsTheFirstLevel) {
    BuildLevel(1, 2);
    Record().Current().currency = 900;
    Transform* reset = menu.settingsContents->GetTransform().Find("ResetRow/ResetButton");
    ASSERT_NE(reset, nullptr);
    menu.settings->button->Click();  // it sits in the settings panel
    Frames(1);
    // This click only opens the question. The progress must stay untouched until confirmButton is
    // clicked.
    reset->GetGameObject().GetComponent<Button>()->Click();
    auto* asker = reset->GetGameObject().GetComponent<ResetButton>();
    ASSERT_NE(asker, nullptr);
    EXPECT_TRUE(asker->Asking());
    EXPECT_EQ(Record().Current().currency, 900) << "nothing is reset before the answer";
    EXPECT_FALSE(gm->LoadUnderWay());
    asker->confirmButton->Click();
    // All four values were different before the answer (currency 900, world 1, contract 1,
    // sub-level 2), so the zeros can come only from the reset.
    const SaveState::State& r = Record().Current();
    EXPECT_EQ(r.currency, 0);
    EXPECT_EQ(r.currentWorld, 0);
    EXPECT_EQ(r.currentContract, 0);
    EXPECT_EQ(r.currentSubLevel, 0);
    // Only the beginning of the load is checked; no frame is stepped after the answer.
    EXPECT_TRUE(gm->LoadUnderWay());
}

TEST_F(StartMenuLevelTest, ALevelWhoseStartScreenIsBuiltInCodeGetsTheMenu) {
    // The menus on the controller build it for the level's screens; nothing builds it by hand here.
    buildMenuByHand = false;
    BuildLevel(0, 0);
    // With menu left empty, the parts are looked up from the controller's own handles and the
    // start screen's children.
    ASSERT_TRUE(level->startScreenButtons);
    EXPECT_NE(level->startScreenButtons->GetComponentInChildren<NinjaStartMenuButton>(true), nullptr);
    EXPECT_NE(level->startScreen->GetComponentInChildren<SettingsToggle>(true), nullptr);
    EXPECT_NE(level->contractPanel, nullptr);
}

}  // namespace
}  // namespace vantora::game::testing
