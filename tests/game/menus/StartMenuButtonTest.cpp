// The start menu's buttons: opening screens, the skins button's link and badge.
#include "engine/ui/Selectable.h"
#include "game/menus/ExclamationMarkController.h"
#include "game/menus/NinjaStartMenuButton.h"
#include "tests/game/menus/MenusFixture.h"

namespace vantora::game::testing {
namespace {

// Checks start menu buttons on bare widgets, without a level. MakeButton puts a button component
// and its hidden badge under a shared start screen; a test then links the target screen, adds the
// badge controller and steps one frame before it looks. Clicks are judged by which of the two
// screens is active, and the skins badge also depends on a static preference that outlives the
// button.
class StartMenuButtonTest : public MenusTest {
  protected:
    GameObject* startScreen = nullptr;
    GameObject* screen = nullptr;  // what the button opens

    void SetUp() override {
        MenusTest::SetUp();
        startScreen = &Widget("StartScreen");
        screen = &Widget("SkinSelection");
        screen->SetActive(false);
    }
    // T is the menu button component under test. Its button field is not set here, so tests read
    // it only after stepping a frame. The badge is handed out through markOut too, as tests check
    // it directly.
    template <typename T>
    T& MakeButton(GameObject** markOut) {
        GameObject& g = Widget("Button", startScreen);
        g.AddComponent<Image>();
        g.AddComponent<Button>();
        T& b = g.AddComponent<T>();
        GameObject& mark = Widget("Mark", &g);
        mark.SetActive(false);
        b.exclamationMark = &mark;
        b.startScreen = startScreen;
        *markOut = &mark;
        return b;
    }
};

TEST_F(StartMenuButtonTest, SkinsButtonIsDeadUntilLinkedAndItsBadgeShowsUntilTheFirstClick) {
    GameObject* mark = nullptr;
    auto& skins = MakeButton<NinjaStartMenuButton>(&mark);
    auto& marks = startScreen->AddComponent<ExclamationMarkController>();
    // Only the skins button is given, so the controller also has to cope with an empty
    // settingsButton.
    marks.ninjasButton = &skins;
    Frames(1);
    Button& button = *skins.button;
    EXPECT_FALSE(button.interactable) << "nothing to open yet";
    EXPECT_FALSE(mark->ActiveSelf());
    EXPECT_FALSE(skins.ShouldShowExclamationMark());
    button.Click();
    EXPECT_FALSE(screen->ActiveSelf()) << "a dead button does nothing";

    skins.SetLinkedCanvas(*screen);
    EXPECT_TRUE(button.interactable);
    EXPECT_TRUE(mark->ActiveSelf());
    button.Click();
    EXPECT_TRUE(screen->ActiveSelf());
    EXPECT_FALSE(startScreen->ActiveSelf());
    EXPECT_FALSE(mark->ActiveSelf());
    EXPECT_TRUE(PlayerPreferences::hasOpenedSkinsCanvas);

    // Later links in the same run show no badge; after a restart of the application it is back.
    skins.SetLinkedCanvas(*screen);
    // The click above set hasOpenedSkinsCanvas, and linking again respects it. The start screen is
    // off by now, but ActiveSelf asks only for the badge's own flag.
    EXPECT_FALSE(mark->ActiveSelf());
    // Plays the part of the restart by clearing the preference. The badge is decided when a screen
    // is linked, hence the new link after it.
    PlayerPreferences::Reset();
    skins.SetLinkedCanvas(*screen);
    EXPECT_TRUE(mark->ActiveSelf());
}

TEST_F(StartMenuButtonTest, BadgesAtStartAndAButtonThatKeepsTheStartScreen) {
    GameObject *settingsMark = nullptr, *ninjaMark = nullptr;
    auto& settings = MakeButton<StartMenuButton>(&settingsMark);
    // MakeButton hides the badge, so it is turned on here; finding it off after the frame then
    // proves that it was actively hidden.
    settingsMark->SetActive(true);
    settings.linkedCanvas = screen;
    settings.doesTurnOffStartScreen = false;
    auto& skins = MakeButton<NinjaStartMenuButton>(&ninjaMark);
    // The field is written directly, without SetLinkedCanvas, so the badge has to come from the
    // start-up code.
    skins.linkedCanvas = screen;  // linked by the scene before the first frame
    auto& marks = startScreen->AddComponent<ExclamationMarkController>();
    marks.settingsButton = &settings;
    marks.ninjasButton = &skins;
    Frames(1);
    EXPECT_FALSE(settingsMark->ActiveSelf());
    EXPECT_TRUE(ninjaMark->ActiveSelf());
    EXPECT_TRUE(settings.button->interactable);

    settings.button->Click();
    EXPECT_TRUE(screen->ActiveSelf());
    // With doesTurnOffStartScreen false, both screens are active after the click.
    EXPECT_TRUE(startScreen->ActiveSelf());
}

}  // namespace
}  // namespace vantora::game::testing
