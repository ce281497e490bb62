// Draws a level's start screen with the start menu through the OpenGL renderer under a private
// Xvfb, closed and with the settings open, and checks where its parts land. The pictures stay
// in the build folder (start_menu_closed.png, start_menu_settings.png) to look at.
#include <dlfcn.h>
#include <nlohmann/json.hpp>

#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/ContractEntry.h"
#include "game/menus/ContractUIFetcher.h"
#include "game/menus/DetailedContractUIFetcher.h"
#include "game/menus/DetailedLevelOverview.h"
#include "game/menus/NinjaStartMenuButton.h"
#include "game/menus/SettingsToggle.h"
#include "game/menus/StartMenuBuilder.h"
#include "game/ui/UiBuilder.h"
#include "tests/game/menus/MenusFixture.h"
#include "tests/support/LevelFixture.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Xvfb.h"

// Draws the menus into a window on a virtual X display, saves screenshots and checks both the
// layout and the pixels. Each test opens the display, window and renderer, loads a small string
// table, sets up a world whose interface is sized to the real viewport, builds the widgets, then
// requests a picture and steps once to have it written. Rectangles come from the live widgets and
// are moved by the viewport's offset before pixels are counted. The suppressions keep
// LeakSanitizer from failing the run over allocations inside the system's graphics libraries.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libLLVM\nleak:swrast_dri.so\nleak:libGLX_mesa\nleak:libX11\n";
}

namespace vantora::game::testing {
namespace {

// Pixel lookups on a loaded picture. Nothing is clamped, so the points and rectangles passed in
// must lie within the picture.
struct Picture : vantora::test::PngPicture {
    // Pixel at (x, y) with y from the bottom, as the interface counts.
    const std::uint8_t* At(Vector2 p) const {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        // Rows are stored from the top, so y is flipped, and a pixel takes four bytes. In a 540 by
        // 960 picture (10, 0) is in row 959, at byte (959 * 540 + 10) * 4 = 2071480.
        return &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    }
    // Pixels in `r` with a channel above 150: light ink of any colour.
    int InkIn(const Rect& r) const {
        // The edges are cut to whole pixels and the far edge is left out: x 10 with width 5 covers
        // columns 10 to 14.
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const std::uint8_t* p = At({static_cast<float>(x), static_cast<float>(y)});
                // The brightest channel decides, so a red of (200, 40, 40) counts here though
                // BrightIn would pass it over.
                n += std::max({p[0], p[1], p[2]}) > 150;
            }
        return n;
    }
    // Pixels in `r` brighter than `level` in every channel (text ink).
    int BrightIn(const Rect& r, int level = 200) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const std::uint8_t* p = At({static_cast<float>(x), static_cast<float>(y)});
                // All three channels must be above the level, which leaves out strongly coloured
                // areas such as the red badge and counts only near-white text.
                n += p[0] > level && p[1] > level && p[2] > level;
            }
        return n;
    }
};

// The object must have a RectTransform. The result is relative to the viewport, so it needs the
// viewport's offset added before it is used on a picture.
Rect ScreenRectOf(GameObject& g) {
    return g.GetComponent<RectTransform>()->ScreenRect();
}

TEST_F(LevelTest, StartMenuIsDrawnReadablyAtPhoneSize) {
    // RTLD_NODELETE keeps the driver libraries mapped until the process ends. Leak suppressions
    // match by library name, which fails for a library that has been unloaded by then. A failed
    // load is ignored, as the handle is not used.
    for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    // Declared before the window and the renderer, so it is destroyed after them and the display
    // outlives everything that draws on it.
    testing_support::XvfbSession xvfb(540, 960);
    // A machine without the virtual display or the fonts skips the test and does not fail it.
    if (!xvfb.Ok()) GTEST_SKIP() << "no Xvfb: " << xvfb.Error();
    if (!Font::Default()) GTEST_SKIP() << "DejaVu fonts are not installed";
    WindowSettings ws;
    // Without vsync a step need not wait for a display refresh, and without high DPI the pixel
    // thresholds below keep their meaning.
    ws.vsync = false;
    ws.highDpi = false;
    Window window(ws);
    ASSERT_TRUE(window.Valid()) << window.Error();
    GlRenderer gl(window);
    ASSERT_TRUE(gl.Valid());

    // Clears the tables first, so that only the strings given here can appear in the picture.
    Localisation::Reset();
    ContentProblems problems;
    Localisation::AddTable(Json::parse(R"({"language": "en", "strings": {
        "contract.mission": "Contract {0}", "world.1.name": "The harbour", "menu.settings": "Settings",
        "menu.skins": "Skins", "menu.reset": "Reset progress", "hud.tapToStart": "Tap to start",
        "settings.muteAll": "Mute all", "settings.music": "Music", "settings.sfx": "Sound effects",
        "settings.vibration": "Vibration", "settings.battery": "Battery saver",
        "settings.staticPad": "Fixed thumb pad"}})"),
                           "test-en", problems);
    Localisation::SelectLanguage("en");
    {
        tweens = std::make_unique<TweenManager>();
        world = std::make_unique<World>();
        SaveState::State& r = Record().Current();
        r.currentWorld = 1;
        r.currentContract = 1;
        r.currentSubLevel = 0;
        world->AddSystem<ServicePump>(queue);
        world->AddSystem<TweenSystem>();
        UiSystem& ui = world->AddSystem<UiSystem>();
        auto& rs = world->AddSystem<RenderSystem>(*world, gl, &window);
        rs.SetUiDrawList(&ui.DrawList());
        // The viewport is read after a first frame has been drawn, and the interface takes its
        // size before any menu is built, so the layout matches what is rendered.
        world->Step(1.0f / 60);
        const Viewport& v = rs.CurrentViewport();
        ui.SetScreenSize({static_cast<float>(v.width), static_cast<float>(v.height)});

        GameObject& g = world->CreateGameObjectDeferred("GameManager");
        gm = &g.AddComponent<GameManager>();
        gm->SetEnabled(false);
        auto w = std::make_shared<WorldObject>();
        // A key of the string table above, not the text itself.
        w->worldName = "world.1.name";
        w->contracts.resize(3);
        gm->currentWorld = w;
        auto c = std::make_shared<ContractObject>();
        // Six sub-levels, one of them a bonus, give the five markers counted below.
        c->subLevels.resize(6);
        c->subLevels[3].type = ContractObject::SubLevel::Type::bonus;
        gm->currentContract = c;
        world->ActivateDeferred(g);
        GameObject& l = world->CreateGameObjectDeferred("LevelController");
        level = &l.AddComponent<LevelController>();
        world->ActivateDeferred(l);
        StartMenu menu = BuildStartMenu(*world, &level->startScreen->GetTransform(), *level);
        GameObject& skinScreen = world->CreateGameObject("SkinSelection");
        skinScreen.SetActive(false);
        level->skinSelectionScreen = &skinScreen;  // as if loaded: the badge shows
        // A few frames for the controller to show the panel and for the skins button to find its
        // screen.
        for (int i = 0; i < 4; ++i) world->Step(1.0f / 60);
        // The contract screen over a contract's first level goes by itself; the menu below it is checked.
        if (level->contractScreen) level->contractScreen->SetActive(false);
        ASSERT_TRUE(Shown(level->startScreen));
        ASSERT_TRUE(Shown(menu.buttons));
        ASSERT_TRUE(menu.contractPanel->GetGameObject().ActiveSelf());

        // The request is carried out by the next step; loading the file before that step would
        // find no picture or an old one.
        rs.RequestScreenshot("start_menu_closed.png");
        world->Step(1.0f / 60);
        ASSERT_TRUE(rs.LastScreenshotWritten());
        Picture closed;
        ASSERT_TRUE(closed.Load("start_menu_closed.png"));
        // The picture covers the window, while widget rectangles start at the viewport's corner.
        // With a viewport at x 20, a widget at x 100 is found at pixel column 120.
        const Vector2 o{static_cast<float>(v.x), static_cast<float>(v.y)};
        auto shift = [&](Rect rect) {
            rect.x += o.x;
            rect.y += o.y;
            return rect;
        };
        // Every part lies on the screen, and the texts have ink.
        const Rect screen{0, 0, static_cast<float>(v.width), static_cast<float>(v.height)};
        // Compared without the shift, since both these rectangles and screen are relative to the
        // viewport.
        for (GameObject* part : {&menu.skinsButton->GetGameObject(), &menu.contractPanel->GetGameObject(),
                                 &menu.settings->settingsPanel->GetGameObject()}) {
            const Rect p = ScreenRectOf(*part);
            EXPECT_TRUE(screen.Contains(p.Min()) && screen.Contains(p.Max())) << part->Name();
        }
        EXPECT_GT(closed.BrightIn(shift(ScreenRectOf(menu.skinsButton->GetGameObject()))), 40) << "Skins";
        EXPECT_GT(closed.BrightIn(shift(ScreenRectOf(menu.settings->GetGameObject()))), 40) << "Settings";
        const Rect badge = ScreenRectOf(*menu.skinsButton->exclamationMark);
        // Taken 3 pixels in from the left edge at half height, away from the middle, to read the
        // badge's own fill: red strong, green weak.
        const std::uint8_t* red = closed.At({o.x + badge.x + 3, o.y + badge.y + badge.height * 0.5f});
        EXPECT_GT(red[0], 150);
        EXPECT_LT(red[1], 100);
        // The sub-level markers: the current first one pulses, the others are grey.
        Transform& markers = menu.contractPanel->subLevelParent->GetTransform();
        ASSERT_EQ(markers.ChildCount(), 5);
        // Index 4 is the last of five. The save stands at sub-level 0, so this marker does not
        // pulse and its colour is steady.
        const Rect last = ScreenRectOf(markers.GetChild(4)->GetGameObject());
        // Its middle: the markers are round, so their corners show what lies behind.
        const std::uint8_t* grey =
            closed.At({o.x + last.x + last.width * 0.5f, o.y + last.y + last.height * 0.5f});
        // Accepts 108 to 148, which leaves room for blending and smoothing.
        EXPECT_NEAR(grey[0], 128, 20);
        EXPECT_GT(last.width, 12) << "markers are big enough to see";

        menu.settings->button->Click();
        // 30 steps of 1/60 are half a second, enough for the panel to finish opening before the
        // picture is taken.
        for (int i = 0; i < 30; ++i) world->Step(1.0f / 60);
        rs.RequestScreenshot("start_menu_settings.png");
        world->Step(1.0f / 60);
        ASSERT_TRUE(rs.LastScreenshotWritten());
        Picture open;
        ASSERT_TRUE(open.Load("start_menu_settings.png"));
        // Measured again after the animation, as the panel has a new height now.
        const Rect panel = ScreenRectOf(menu.settings->settingsPanel->GetGameObject());
        EXPECT_TRUE(screen.Contains(panel.Min())) << "the open panel fits on the screen";
        for (Transform* row : menu.settingsContents->GetTransform().Children()) {
            const Rect rr = ScreenRectOf(row->GetGameObject());
            EXPECT_GT(open.BrightIn(shift(rr)), 40) << row->GetGameObject().Name() << " has readable text";
        }
    }
}

// Builds the contract overview, the cards and the markers straight from their builder functions,
// with no level controller; the game manager only supplies the world and contract they read.
TEST_F(LevelTest, ContractOverviewAndCardsAreDrawnReadablyAtPhoneSize) {
    for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    testing_support::XvfbSession xvfb(540, 960);
    if (!xvfb.Ok()) GTEST_SKIP() << "no Xvfb: " << xvfb.Error();
    if (!Font::Default()) GTEST_SKIP() << "DejaVu fonts are not installed";
    WindowSettings ws;
    ws.vsync = false;
    ws.highDpi = false;
    Window window(ws);
    ASSERT_TRUE(window.Valid()) << window.Error();
    GlRenderer gl(window);
    ASSERT_TRUE(gl.Valid());

    Localisation::Reset();
    ContentProblems problems;
    Localisation::AddTable(Json::parse(R"({"language": "en", "strings": {
        "contract.mission": "Contract {0}", "contract.bounty": "Bounty: {0}", "world.1.name": "The harbour",
        "target": "Harbour boss\nDraven"}})"),
                           "test-en", problems);
    Localisation::SelectLanguage("en");
    {
        tweens = std::make_unique<TweenManager>();
        world = std::make_unique<World>();
        SaveState::State& r = Record().Current();
        r.currentWorld = 1;
        // The second contract at its third sub-level. The cards and markers below are given the
        // same contract index 1.
        r.currentContract = 1;
        r.currentSubLevel = 2;
        world->AddSystem<TweenSystem>();
        UiSystem& ui = world->AddSystem<UiSystem>();
        auto& rs = world->AddSystem<RenderSystem>(*world, gl, &window);
        rs.SetUiDrawList(&ui.DrawList());
        world->Step(1.0f / 60);
        const Viewport& v = rs.CurrentViewport();
        ui.SetScreenSize({static_cast<float>(v.width), static_cast<float>(v.height)});

        GameObject& g = world->CreateGameObjectDeferred("GameManager");
        gm = &g.AddComponent<GameManager>();
        gm->SetEnabled(false);
        auto w = std::make_shared<WorldObject>();
        w->worldName = "world.1.name";
        w->contracts.resize(2);  // the second is the last: no next card
        gm->currentWorld = w;
        auto c = std::make_shared<ContractObject>();
        // Looked up in the table, where the name holds a line break; the card has to turn it into
        // a space, as checked at the end.
        c->targetName = "target";
        c->subTitle = "The harbour warehouses";
        c->catchPhrase = "Nobody leaves my docks.";
        c->reward = 250;
        c->subLevels.resize(5);
        // Special kinds sit at indexes 1, 3 and 4, so they are drawn beside plain ones at 0 and 2.
        c->subLevels[1].type = ContractObject::SubLevel::Type::bonus;
        c->subLevels[3].type = ContractObject::SubLevel::Type::itemAward;
        c->subLevels[4].type = ContractObject::SubLevel::Type::boss;
        gm->currentContract = c;
        world->ActivateDeferred(g);

        Canvas& upper = ui::ScreenCanvas(*world, "ContractScreen", 20);
        GameObject& top = ui::Widget(*world, "Top", &upper.GetGameObject().GetTransform(), {0.5f, 1},
                                     {0, -40}, {1080, 640});
        // The pivot moves to the top edge, so the widget hangs 40 units below the top of the
        // screen. With a centred pivot half of its 640 units would reach above that line and be
        // cut off.
        top.GetComponent<RectTransform>()->pivot = {0.5f, 1};
        DetailedLevelOverview& overview = BuildContractOverview(*world, &top.GetTransform());
        GameObject& bottom = ui::Widget(*world, "Bottom", &upper.GetGameObject().GetTransform(), {0.5f, 0},
                                        {0, 40}, {1080, 1200});
        // The mirror case: the lower edge stands 40 units above the bottom. A centred pivot would
        // push 600 of the 1200 units below that line.
        bottom.GetComponent<RectTransform>()->pivot = {0.5f, 0};
        ContractCards cards = BuildContractCards(*world, &bottom.GetTransform());
        cards.completed->Set(false, 1);
        // Asks for the card after contract 1. The world has only contracts 0 and 1, so the card
        // must hide itself.
        cards.next->Set(true, 1);
        // Full scale is set by hand, so the card is measured and drawn at its real size whatever
        // scale it was left with.
        cards.completed->GetTransform().SetLocalScale(Vector3{1});
        // The 2 matches the world's contract count and the 1 the current contract; the handle
        // returned must be valid, which is asserted after the frames.
        Handle<ContractEntry> current = BuildContractMarkers(*world, *cards.markers, 2, 1);
        for (int i = 0; i < 3; ++i) world->Step(1.0f / 60);
        EXPECT_FALSE(cards.next->GetGameObject().ActiveSelf());
        ASSERT_TRUE(current);

        rs.RequestScreenshot("contract_screens.png");
        world->Step(1.0f / 60);
        ASSERT_TRUE(rs.LastScreenshotWritten());
        Picture pic;
        ASSERT_TRUE(pic.Load("contract_screens.png"));
        auto shifted = [&](GameObject& part) {
            Rect rect = ScreenRectOf(part);
            rect.x += static_cast<float>(v.x);
            rect.y += static_cast<float>(v.y);
            return rect;
        };
        const Rect screen{0, 0, static_cast<float>(v.width), static_cast<float>(v.height)};
        // The next card is left out, as it is hidden here.
        for (GameObject* part : {&overview.GetGameObject(), &cards.completed->GetGameObject()}) {
            const Rect p = ScreenRectOf(*part);
            EXPECT_TRUE(screen.Contains(p.Min()) && screen.Contains(p.Max())) << part->Name();
        }
        // InkIn is used here and not BrightIn, so text in a light colour counts as well as white.
        for (Label* text :
             {overview.bossName.Get(), overview.bounty.Get(), cards.completed->targetText.Get()})
            EXPECT_GT(pic.InkIn(shifted(text->GetGameObject())), 40)
                << text->GetTransform().Parent()->GetGameObject().Name();
        EXPECT_EQ(cards.completed->targetText->GetText(), "Harbour boss Draven");
        // Contract index 1 is shown as 2: the title counts from one.
        EXPECT_EQ(cards.completed->titleText->GetText(), "Contract 2");
    }
}

}  // namespace
}  // namespace vantora::game::testing
