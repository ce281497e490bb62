// The settings switches of both kinds, the settings panel, and the named colours.
#include "engine/assets/AssetSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/BatteryModeToggle.h"
#include "game/menus/ImageColorSetter.h"
#include "game/menus/MuteMusicToggle.h"
#include "game/menus/MuteSfxToggle.h"
#include "game/menus/MuteToggle.h"
#include "game/menus/MyBatteryModeToggle.h"
#include "game/menus/MyVibrationToggle.h"
#include "game/menus/SetRectHeightToWidth.h"
#include "game/menus/SettingsToggle.h"
#include "game/menus/StaticPadToggle.h"
#include "game/menus/TextColorSetter.h"
#include "game/menus/VibrationToggle.h"
#include "tests/game/menus/MenusFixture.h"

namespace vantora::game::testing {
namespace {

// Two clearly different colours, so the colour of the image tells which of the two sprites is
// showing.
constexpr Color kOnLook{1, 0, 0, 1};
constexpr Color kOffLook{0, 0, 1, 1};

class SettingsTest : public MenusTest {
  protected:
    // An image switch of type T with its button and image, started.
    template <typename T>
    T& ImageSwitch() {
        GameObject& g = Widget("Switch");
        auto& image = g.AddComponent<Image>();
        auto& button = g.AddComponent<Button>();
        T& s = g.AddComponent<T>();
        s.image = &image;
        s.button = &button;
        s.onSprite.color = kOnLook;
        s.offSprite.color = kOffLook;
        Frames(1);
        return s;
    }
    // A toggle widget with subscriber T inside a panel object, started.
    template <typename T>
    T& WidgetSwitch(GameObject** panelOut = nullptr) {
        GameObject& panel = Widget("Panel");
        GameObject& g = Widget("Toggle", &panel);
        g.AddComponent<Toggle>();
        T& s = g.AddComponent<T>();
        if (panelOut) *panelOut = &panel;
        Frames(1);
        return s;
    }
    // Both helpers dereference the lookup directly, so the component's object must carry a Button
    // or a Toggle.
    static Button& ButtonOf(Component& c) { return *c.GetGameObject().GetComponent<Button>(); }
    static Toggle& ToggleOf(Component& c) { return *c.GetGameObject().GetComponent<Toggle>(); }
};

TEST_F(SettingsTest, MuteClickedTwiceRestoresTheFlagAndTheMasterVolume) {
    // Switches the master volume on first, so that the second click has a known level to return
    // to.
    gm->ToggleVolume("masterVolume", true);
    MuteToggle& mute = ImageSwitch<MuteToggle>();
    Image& image = *mute.image;
    // `on` follows the mute flag and not the sound: it is false while the game can be heard.
    EXPECT_FALSE(mute.on);
    EXPECT_EQ(image.color, kOffLook);

    ButtonOf(mute).Click();
    EXPECT_TRUE(PlayerPreferences::muteGame);
    EXPECT_FLOAT_EQ(Volume("masterVolume"), AudioMixer::kSilentDecibels);
    EXPECT_EQ(image.color, kOnLook) << "the on look shows while muted";

    ButtonOf(mute).Click();
    EXPECT_FALSE(PlayerPreferences::muteGame);
    // The unit is decibels, so 0 is the unchanged level and not silence.
    EXPECT_FLOAT_EQ(Volume("masterVolume"), 0);
    EXPECT_EQ(image.color, kOffLook);
}

TEST_F(SettingsTest, ImageSwitchesStartFromTheStoredSetting) {
    // Written before the switches are built, because each one takes its state from its setting
    // when it starts. The values are mixed, so a switch that ignores its setting cannot pass all
    // of the checks.
    PlayerPreferences::muteGame = true;
    PlayerPreferences::vibrate = false;
    PlayerPreferences::batteryMode = true;
    EXPECT_TRUE(ImageSwitch<MuteToggle>().on);
    EXPECT_FALSE(ImageSwitch<VibrationToggle>().on);
    auto& battery = ImageSwitch<BatteryModeToggle>();
    EXPECT_TRUE(battery.on);
    EXPECT_EQ(battery.image->color, kOnLook);
}

// These widgets run opposite to their flags: a toggle that is on means the mute flag is false. The
// same steps run for music and effects, each with its own flag and mixer parameter.
TEST_F(SettingsTest, MusicAndEffectsWidgetsShowSoundOnAndMuteWhenFlippedOff) {
    struct Case {
        const char* name;
        bool* flag;
        const char* parameter;
    };
    for (const Case& c : {Case{"music", &PlayerPreferences::muteMusic, "musicVolume"},
                          Case{"effects", &PlayerPreferences::muteSfx, "sfxVolume"}}) {
        SCOPED_TRACE(c.name);
        *c.flag = false;
        GameObject* panel = nullptr;
        // The two calls return different types, so both are cast to their common base to fit one
        // conditional expression.
        ToggleSubscriber& s = std::string(c.name) == "music"
                                  ? static_cast<ToggleSubscriber&>(WidgetSwitch<MuteMusicToggle>(&panel))
                                  : static_cast<ToggleSubscriber&>(WidgetSwitch<MuteSfxToggle>(&panel));
        Toggle& toggle = ToggleOf(s);
        EXPECT_TRUE(toggle.IsOn()) << "sound on shows as on";

        // This change notifies the subscriber, which stores the inverted value and silences the
        // channel.
        toggle.SetIsOn(false);
        EXPECT_TRUE(*c.flag);
        EXPECT_FLOAT_EQ(Volume(c.parameter), AudioMixer::kSilentDecibels);

        // The panel closes, the widget is changed behind its back, the panel opens again.
        panel->SetActive(false);
        // Changes the widget without telling the subscriber. The toggle now says sound on while
        // the flag still says muted, and reopening the panel has to settle this in favour of the
        // flag.
        toggle.SetIsOnWithoutNotify(true);
        panel->SetActive(true);
        EXPECT_FALSE(toggle.IsOn()) << "reopening shows the setting again";
        EXPECT_TRUE(*c.flag) << "showing the setting changes nothing";

        // The way back: the flag clears and the channel returns to 0 decibels.
        toggle.SetIsOn(true);
        EXPECT_FALSE(*c.flag);
        EXPECT_FLOAT_EQ(Volume(c.parameter), 0);
    }
}

TEST_F(SettingsTest, TurningVibrationOffInEitherSwitchCancelsARunningVibration) {
    PlayerPreferences::vibrate = true;
    auto& image = ImageSwitch<VibrationToggle>();
    auto& widget = WidgetSwitch<MyVibrationToggle>();
    EXPECT_TRUE(ToggleOf(widget).IsOn());

    App::Vibrate(60000, 128);
    // Without a vibration that is really running, the check after the click would prove nothing.
    ASSERT_TRUE(App::Vibrating());
    ButtonOf(image).Click();
    EXPECT_FALSE(PlayerPreferences::vibrate);
    EXPECT_FALSE(App::Vibrating());
    // The second click stores true again, so the widget, still showing on, agrees with the setting
    // before its own part begins.
    ButtonOf(image).Click();
    EXPECT_TRUE(PlayerPreferences::vibrate);

    App::Vibrate(60000, 128);
    ToggleOf(widget).SetIsOn(true);  // already on: nothing happens
    EXPECT_TRUE(App::Vibrating());
    // A real change this time, so the subscriber is told: it stores false and cancels the
    // vibration.
    ToggleOf(widget).SetIsOn(false);
    EXPECT_FALSE(PlayerPreferences::vibrate);
    EXPECT_FALSE(App::Vibrating());
    // Turning it on does not start or stop anything.
    App::Vibrate(60000, 128);
    ToggleOf(widget).SetIsOn(true);
    EXPECT_TRUE(PlayerPreferences::vibrate);
    EXPECT_TRUE(App::Vibrating());
}

// Quality level 0 belongs to battery mode on and level 1 to battery mode off, whichever kind of
// switch is used.
TEST_F(SettingsTest, BatteryModeSelectsTheQualityPresetAndStaticPadOnlyStoresItsFlag) {
    auto& image = ImageSwitch<BatteryModeToggle>();
    auto& widget = WidgetSwitch<MyBatteryModeToggle>();
    ButtonOf(image).Click();
    EXPECT_TRUE(PlayerPreferences::batteryMode);
    EXPECT_EQ(App::QualityLevel(), 0);
    ButtonOf(image).Click();
    EXPECT_FALSE(PlayerPreferences::batteryMode);
    EXPECT_EQ(App::QualityLevel(), 1);
    // The widget was started while battery mode was off, so turning it on is a change and reaches
    // the subscriber.
    ToggleOf(widget).SetIsOn(true);
    EXPECT_TRUE(PlayerPreferences::batteryMode);
    EXPECT_EQ(App::QualityLevel(), 0);

    auto& pad = WidgetSwitch<StaticPadToggle>();
    ToggleOf(pad).SetIsOn(true);
    EXPECT_TRUE(PlayerPreferences::staticPad);
    // Battery mode is still on from the widget above, so level 0 here means the pad switch left
    // the quality alone. The master volume is likewise untouched.
    EXPECT_EQ(App::QualityLevel(), 0);
    EXPECT_FLOAT_EQ(Volume("masterVolume"), 0);
}

// Provides a closed panel with hidden contents and its button inside, plus an overlay outside the
// panel that is visible while the panel is closed.
class SettingsPanelTest : public MenusTest {
  protected:
    SettingsToggle* panel = nullptr;
    RectTransform* rect = nullptr;
    GameObject* contents = nullptr;
    GameObject* overlay = nullptr;
    Button* button = nullptr;

    void SetUp() override {
        // The base has to run first, since it creates the world in which the widgets are made.
        MenusTest::SetUp();
        GameObject& p = Widget("Panel");
        rect = p.GetComponent<RectTransform>();
        // Set before the frame below, because the toggle takes its closed size from the panel's
        // height: 120 here, to grow to 800.
        rect->sizeDelta = {500, 120};
        contents = &Widget("Contents", &p);
        contents->SetActive(false);
        overlay = &Widget("TapToStart");
        GameObject& b = Widget("Button", &p);
        button = &b.AddComponent<Button>();
        panel = &b.AddComponent<SettingsToggle>();
        panel->button = button;
        panel->settingsPanel = rect;
        panel->expandedPanelSize = 800;
        panel->settingsObjects = {contents};
        panel->overlayingObjects = {overlay};
        Frames(1);
    }
};

TEST_F(SettingsPanelTest, ContentsShowBeforeTheGrowthAndHideOnlyAfterTheShrink) {
    EXPECT_FLOAT_EQ(panel->closedPanelSize, 120);
    button->Click();
    EXPECT_TRUE(panel->open);
    EXPECT_TRUE(contents->ActiveSelf()) << "shown at the click";
    EXPECT_FALSE(overlay->ActiveSelf());
    // No frame has run since the click, so the height can hardly have moved, although the contents
    // are already showing.
    EXPECT_LT(rect->sizeDelta.y, 200) << "the panel has not grown yet";
    // 6 frames in, the panel is between its two sizes. A further 0.2 s takes it to 0.32 s, by when
    // the growth has ended.
    Seconds(0.12f);
    EXPECT_GT(rect->sizeDelta.y, 120);
    EXPECT_LT(rect->sizeDelta.y, 800);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 800);
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 500) << "the width stays";

    button->Click();
    EXPECT_FALSE(panel->open);
    EXPECT_TRUE(overlay->ActiveSelf()) << "overlays return at the click";
    // After 0.2 s the shrink is still under way and the contents must stay; 0.1 s later it has
    // ended and they are gone.
    Seconds(0.2f);
    EXPECT_TRUE(contents->ActiveSelf()) << "still shrinking";
    EXPECT_GT(rect->sizeDelta.y, 120);
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 120);
    EXPECT_FALSE(contents->ActiveSelf());
}

TEST_F(SettingsPanelTest, OpeningAgainDuringTheShrinkKeepsTheContents) {
    button->Click();
    // Long enough for the first growth to finish, so the next click starts a shrink from the full
    // height.
    Seconds(0.3f);
    button->Click();
    Seconds(0.1f);
    button->Click();  // open again before the shrink ended
    // Runs past the moment when the interrupted shrink would have ended. If its closing step still
    // ran, it would hide the contents of a panel that is open again.
    Seconds(0.5f);
    EXPECT_TRUE(panel->open);
    EXPECT_TRUE(contents->ActiveSelf());
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, 800);
}

TEST_F(MenusTest, EditedColourRecoloursItsSettersOnlyAndNewSettersTakeIt) {
    // Each setter shares the colour object it was given, which lets one edit reach its setters
    // without naming them.
    auto red = std::make_shared<PickedColor>();
    red->color = {1, 0, 0, 1};
    auto blue = std::make_shared<PickedColor>();
    blue->color = {0, 0, 1, 1};

    GameObject& t = Widget("Text");
    auto& label = t.AddComponent<Label>();
    auto& textSetter = t.AddComponent<TextColorSetter>();
    textSetter.pickedColor = red;
    GameObject& i = Widget("Image");
    auto& image = i.AddComponent<Image>();
    auto& imageSetter = i.AddComponent<ImageColorSetter>();
    imageSetter.pickedColor = blue;
    textSetter.Awake();  // as at creation, now that the colours are given
    imageSetter.Awake();
    EXPECT_EQ(label.color, red->color);
    EXPECT_EQ(image.color, blue->color);

    red->color = {0, 1, 0, 1};
    i.SetActive(false);  // switched-off setters are recoloured too
    // OnEdited hands the new value to the setters in this world that use this very object. The
    // image uses the other colour and has to stay blue.
    red->OnEdited(*world);
    EXPECT_EQ(label.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(image.color, blue->color) << "another colour's setter is not touched";

    blue->color = {1, 1, 0, 1};
    // The image's object is still switched off here, so this also covers an inactive setter, while
    // the label keeps its green.
    blue->OnEdited(*world);
    EXPECT_EQ(image.color, blue->color);
    EXPECT_EQ(label.color, (Color{0, 1, 0, 1}));
}

TEST_F(MenusTest, NamedColoursLoadByAddressAndAWrongAddressIsNamed) {
    world->AddSystem<AssetSystem>(*world, VANTORA_SOURCE_DIR "/assets");
    GameObject& g = Widget("Badge");
    auto& image = g.AddComponent<Image>();
    // White differs from the loaded colour, so the checks below only pass when the setter has
    // written to the image.
    image.color = Color::White();
    auto& setter = g.AddComponent<ImageColorSetter>();
    // No frame is stepped before the check: the colour has to be in place when Use returns.
    setter.Use({"content/colours/danger"});
    EXPECT_NEAR(image.color.r, 217 / 255.0f, 1e-4f);
    EXPECT_NEAR(image.color.g, 64 / 255.0f, 1e-4f);

    GameObject& t = Widget("Text");
    auto& label = t.AddComponent<Label>();
    label.color = Color::White();
    // A failed load leaves the label as it was, and the log message has to name both the address
    // and the object so that the mistake can be found.
    t.AddComponent<TextColorSetter>().Use({"content/colours/missing"});
    EXPECT_EQ(label.color, Color::White());
    EXPECT_TRUE(log.Contains("content/colours/missing")) << "the wrong address is named";
    EXPECT_TRUE(log.Contains("'Text'")) << "and the object";
}

TEST_F(MenusTest, SquareWidgetTakesItsLaidOutWidthAsHeight) {
    auto& ui = world->AddSystem<UiSystem>();
    ui.SetScreenSize({540, 960});
    GameObject& canvas = Widget("Canvas");
    canvas.GetComponent<RectTransform>()->Stretch();
    // Without scaling, the layout works in screen units, so the width is easy to derive: (0.75 -
    // 0.25) * 540 = 270.
    canvas.AddComponent<Canvas>().scaleWithScreenSize = false;
    GameObject& g = Widget("Square", &canvas);
    auto& rt = *g.GetComponent<RectTransform>();
    rt.SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});  // half the screen wide, stretched
    // With stretched anchors an x of 0 adds nothing to the width. The height of 40 must be
    // replaced by 270.
    rt.sizeDelta = {0, 40};
    g.AddComponent<SetRectHeightToWidth>();
    // The width is known only after a layout pass, and the new height needs another one to show up
    // in Size().
    Frames(3);
    EXPECT_NEAR(rt.Size().x, 270, 0.01f);
    EXPECT_NEAR(rt.Size().y, 270, 0.01f);

    // Made directly in the world instead of through Widget, which would have added a
    // RectTransform.
    GameObject& plain = world->CreateGameObject("Plain");
    plain.AddComponent<SetRectHeightToWidth>();
    Frames(1);  // no rectangle: nothing to do
}

}  // namespace
}  // namespace vantora::game::testing
