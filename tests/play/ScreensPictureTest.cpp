// The screens between levels drawn by the real game in a window under a private Xvfb: the
// contract screen with its overview, the contract-complete screen with its unlock boxes and then
// its contract cards, the new world's step on a 3:4 screen, the wardrobe with every skin's
// portrait, and the contract list at three screen shapes. The pictures stay in the build folder to
// look at (contract_screen.png, win_unlock_boxes.png, win_contract_cards.png, win_new_world.png,
// wardrobe_portraits.png, contract_list_*.png); the checks make sure each has its parts, in place.
#include <dlfcn.h>

#include "apps/vantora/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameContext.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/items/ItemBox.h"
#include "game/menus/ContractList.h"
#include "game/menus/DetailedContractUIFetcher.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"
#include "game/player/SkinCatalog.h"
#include "game/screens/WinScreen.h"
#include "game/skins/FreeSkinUnlockCanvas.h"
#include "game/skins/PhotoBooth.h"
#include "game/skins/PlayerVisualsReferencer.h"
#include "game/skins/SkinEntry.h"
#include "game/skins/SkinPortraits.h"
#include "game/skins/SkinSelection.h"
#include "game/skins/SkinUnlockAnnouncer.h"
#include "game/skins/SkinUnlockOrder.h"
#include "game/skins/SkinUnlockProgression.h"
#include "tests/support/PlayRig.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Xvfb.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libLLVM\nleak:swrast_dri.so\nleak:libGLX_mesa\nleak:libX11\n";
}

namespace vantora::play {
namespace {

using game::SaveState;

class ScreensPicture : public PlayTest {
  protected:
    std::unique_ptr<testing_support::XvfbSession> xvfb;
    std::unique_ptr<app::Runtime> runtime;
    app::ScriptedBackend backend{true};
    game::GameManager* gm = nullptr;

    // A windowed game at harbour sub-level `subLevel` of its first contract (or of `contract`),
    // in a window of `size`; false (skipped) without a display.
    bool Start(int subLevel, int coins, int contract = 0, Vector2 size = {540, 960}) {
        for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        xvfb = std::make_unique<testing_support::XvfbSession>(static_cast<int>(size.x),
                                                              static_cast<int>(size.y));
        if (!xvfb->Ok()) return false;
        SaveState save;  // the record the next game starts from
        SaveState::State& r = save.Current();
        r.currentWorld = 1;
        r.currentContract = contract;
        r.currentSubLevel = subLevel;
        r.currency = coins;
        save.Save();
        app::RuntimeSettings settings;
        settings.headless = false;
        settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
        runtime = std::make_unique<app::Runtime>(std::move(settings));
        if (!runtime->Valid()) return false;
        if (size != Vector2{540, 960})
            runtime->GetWindow()->SetLogicalSize(static_cast<int>(size.x), static_cast<int>(size.y));
        app::InstallBackend(backend);
        gm = &game::BuildStartScene(runtime->GetWorld(), {});
        return true;
    }
    void TearDown() override {
        Stop();
        PlayTest::TearDown();
    }
    void Stop() {
        runtime.reset();
        xvfb.reset();
    }
    bool Frames(
        int n, const std::function<bool()>& until = [] { return false; }) {
        for (int i = 0; i < n && !until(); ++i) runtime->Frame();
        return until();
    }
    game::LevelController* Level() { return game::GameContext::Of(runtime->GetWorld()).level; }
    game::PlayerController* Ninja() { return game::PlayerController::Of(runtime->GetWorld()); }
    bool StartSequenceDone() {
        return Frames(1200, [this] { return Level() && Level()->StartSequenceDone(); });
    }
    // Writes the next frame to `file` and loads it back.
    bool Picture(const std::string& file, vantora::test::PngPicture& out) {
        runtime->RequestScreenshot(file);
        Frames(2);
        return out.Load(file);
    }
    // The start screen with its menu: the contract screen gone and the announcer (if any) confirmed.
    bool AtStartScreen() {
        return Frames(1200, [this] {
            game::LevelController* level = Level();
            if (!level || !level->StartSequenceDone()) return false;
            if (auto* a = runtime->GetWorld().FindObjectOfType<game::SkinUnlockAnnouncer>();
                a && a->GetGameObject().ActiveInHierarchy())
                a->EndTutorial();
            return level->startScreenButtons && level->startScreenButtons->ActiveInHierarchy() &&
                   !(level->contractScreen && level->contractScreen->ActiveInHierarchy());
        });
    }
    // The disc inscribed in `r` (y up from the bottom) sampled on an n x n grid: RGB of each cell's
    // centre inside it.
    static std::vector<int> Samples(const vantora::test::PngPicture& p, const Rect& r, int n = 24) {
        std::vector<int> out;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const float u = (i + 0.5f) / n - 0.5f, v = (j + 0.5f) / n - 0.5f;
                if (u * u + v * v > 0.45f * 0.45f) continue;
                const int x = std::clamp(int(r.x + (i + 0.5f) * r.width / n), 0, p.width - 1);
                const int y = std::clamp(int(r.y + (j + 0.5f) * r.height / n), 0, p.height - 1);
                const std::uint8_t* px = p.Pixel(x, p.height - 1 - y);
                out.insert(out.end(), {px[0], px[1], px[2]});
            }
        return out;
    }
    // Mean difference per channel of two sample sets (0..255).
    static double Difference(const std::vector<int>& a, const std::vector<int>& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) sum += std::abs(a[i] - b[i]);
        return a.empty() ? 0 : sum / static_cast<double>(a.size());
    }
    // Pixels of `g`'s rectangle (y up from the bottom) that are not the dark backdrop.
    static int LitIn(const vantora::test::PngPicture& p, GameObject& g) {
        const Rect r = g.GetComponent<RectTransform>()->ScreenRect();
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(p.height, int(r.y + r.height)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(p.width, int(r.x + r.width)); ++x) {
                const std::uint8_t* px =
                    &p.rgba[(static_cast<std::size_t>(p.height - 1 - y) * p.width + x) * 4];
                n += std::max({px[0], px[1], px[2]}) > 120;
            }
        return n;
    }
};

TEST_F(ScreensPicture, TheContractScreenShowsTheHarbourContract) {
    // At the boss: the contract screen shows at a contract's first and last level, and the first
    // has the skin announcer over it.
    if (!Start(4, 0)) GTEST_SKIP() << "no window: " << (xvfb ? xvfb->Error() : "");
    ASSERT_TRUE(StartSequenceDone());
    ASSERT_TRUE(Level()->contractScreen && Level()->contractScreen->ActiveSelf());
    Frames(20);
    vantora::test::PngPicture picture;
    ASSERT_TRUE(Picture("contract_screen.png", picture));
    Transform* overview = Level()->contractScreen->GetTransform().Find("ContractOverview");
    ASSERT_NE(overview, nullptr);
    EXPECT_GT(LitIn(picture, overview->GetGameObject()), 2000) << "the overview is drawn";
}

TEST_F(ScreensPicture, TheContractCompleteScreenShowsItsUnlockBoxesThenItsCards) {
    if (!Start(4, 1000)) GTEST_SKIP() << "no window: " << (xvfb ? xvfb->Error() : "");
    ASSERT_TRUE(StartSequenceDone());
    Level()->StartLevel();
    ASSERT_TRUE(Frames(600, [this] { return Ninja() && Level()->LevelStarted(); }));
    Ninja()->Won(true);  // the boss down (its fight is played in BossPlay)
    Frames(10);
    if (auto* canvas = runtime->GetWorld().FindObjectOfType<game::FreeSkinUnlockCanvas>()) canvas->Continue();
    auto* win = Level()->winScreen ? Level()->winScreen->GetComponent<game::WinScreen>() : nullptr;
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(
        Frames(120, [&] { return win->itemUnlockPanel && win->itemUnlockPanel->ActiveInHierarchy(); }));
    Frames(90);
    vantora::test::PngPicture boxes;
    ASSERT_TRUE(Picture("win_unlock_boxes.png", boxes));
    std::vector<game::ItemBox*> unlock;
    for (Transform* t : win->itemUnlockGroup->GetTransform().Children())
        if (auto* b = t->GetGameObject().GetComponent<game::ItemBox>()) unlock.push_back(b);
    ASSERT_EQ(unlock.size(), 2u);
    for (game::ItemBox* b : unlock) EXPECT_GT(LitIn(boxes, b->GetGameObject()), 500) << "a box is drawn";

    unlock[0]->Acquire();
    ASSERT_TRUE(Frames(20 * 60, [&] { return win->PlayButtonShown(); }));
    Frames(30);
    vantora::test::PngPicture cards;
    ASSERT_TRUE(Picture("win_contract_cards.png", cards));
    ASSERT_TRUE(win->currentContract);
    EXPECT_GT(LitIn(cards, *win->playButton), 500) << "the play button is drawn";
    // The next contract's card shows its world's picture in the picture's own shape, large enough
    // to make out.
    ASSERT_TRUE(win->nextContract);
    auto* card = win->nextContract->GetComponent<game::DetailedContractUIFetcher>();
    ASSERT_TRUE(card && card->worldThumbnail);
    const Image& thumb = *card->worldThumbnail;
    ASSERT_GT(thumb.sprite.size.y, 0) << "the world's picture is loaded";
    const Rect drawn = thumb.DrawnRect(thumb.GetComponent<RectTransform>()->ScreenRect());
    EXPECT_NEAR(drawn.width / drawn.height, thumb.sprite.size.x / thumb.sprite.size.y, 0.02f);
    EXPECT_GT(drawn.width, win->nextContract->GetComponent<RectTransform>()->ScreenRect().width * 0.4f);
}

TEST_F(ScreensPicture, TheHarboursLastContractWonOnASquatScreenShowsTheNewWorldStepInFull) {
    // 3:4: the widest screen the game lays out for.
    const Vector2 screen{720, 960};
    if (!Start(5, 1000, 2, screen)) GTEST_SKIP() << "no window: " << (xvfb ? xvfb->Error() : "");
    ASSERT_TRUE(StartSequenceDone());
    Level()->StartLevel();
    ASSERT_TRUE(Frames(600, [&] { return Ninja() && Level()->LevelStarted(); }));
    Ninja()->Won(true);  // the harbour's last boss down
    Frames(10);
    if (auto* canvas = runtime->GetWorld().FindObjectOfType<game::FreeSkinUnlockCanvas>();
        canvas && canvas->GetGameObject().ActiveInHierarchy())
        canvas->Continue();
    auto* win = Level()->winScreen ? Level()->winScreen->GetComponent<game::WinScreen>() : nullptr;
    ASSERT_NE(win, nullptr);
    Frames(120);
    if (win->itemUnlockPanel && win->itemUnlockPanel->ActiveInHierarchy()) win->Decline();
    ASSERT_TRUE(Frames(20 * 60, [&] { return win->PlayButtonShown(); }));
    Frames(30);
    vantora::test::PngPicture picture;
    ASSERT_TRUE(Picture("win_new_world.png", picture));
    ASSERT_TRUE(win->reachedEndOfWorld);
    ASSERT_TRUE(win->worldUnlockedText && win->worldUnlockedText->ActiveInHierarchy());
    ASSERT_TRUE(win->nextWorldImage && win->playButton && win->nextContract);
    const auto rect = [](GameObject& g) { return g.GetComponent<RectTransform>()->ScreenRect(); };
    const Rect text = rect(*win->worldUnlockedText), world = rect(*win->nextWorldImage),
               play = rect(*win->playButton);
    for (const Rect& r : {text, world, play}) {
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, screen.x);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.y + r.height, screen.y);
    }
    // The line says what the picture under it is: just above it, not across the screen.
    EXPECT_GE(text.y, world.y + world.height) << "the line is above the new world's picture";
    EXPECT_LT(text.y - (world.y + world.height), 40) << "and near it";
    EXPECT_GT(world.x + world.width * 0.5f, text.x);
    EXPECT_LT(world.x + world.width * 0.5f, text.x + text.width);
    EXPECT_GT(LitIn(picture, *win->worldUnlockedText), 300) << "the line is drawn";
    EXPECT_GT(LitIn(picture, *win->nextWorldImage), 300) << "the next world is drawn";
}

TEST_F(ScreensPicture, EverySkinInTheWardrobeHasAPortraitOfItsOwnDrawnFromItsModel) {
    // The second harbour contract's first level: the start screen with its menu.
    if (!Start(0, 0, 1)) GTEST_SKIP() << "no window: " << (xvfb ? xvfb->Error() : "");
    ASSERT_TRUE(AtStartScreen());
    game::LevelController* level = Level();
    ASSERT_TRUE(Frames(120, [&] { return level->skinSelectionScreen && level->skinSelectionButton; }));
    level->skinSelectionButton->GetComponent<Button>()->Click();
    auto* selection = level->skinSelectionScreen->GetComponent<game::SkinSelection>();
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(Frames(120, [&] { return selection->Loaded(); }));
    auto& studio = game::SkinPortraits::Of(runtime->GetWorld());
    const auto& entries = selection->Entries();
    ASSERT_EQ(entries.size(), 6u) << "every shipped skin is listed";
    ASSERT_TRUE(Frames(120, [&] {
        return std::all_of(entries.begin(), entries.end(), [&](const Handle<game::SkinEntry>& e) {
            return e && e->skin && studio.Portrait(*e->skin);
        });
    })) << "every portrait is drawn within two seconds";
    Frames(10);
    vantora::test::PngPicture picture;
    ASSERT_TRUE(Picture("wardrobe_portraits.png", picture));

    std::vector<std::vector<int>> portraits;
    for (const auto& e : entries) {
        Image& face = *e->skinPreview;
        EXPECT_EQ(face.sprite.texture, studio.Portrait(*e->skin)->texture) << e->skin->GUID;
        Transform* icon = face.GetTransform().Find("Icon");
        EXPECT_TRUE(!icon || !icon->GetGameObject().ActiveSelf()) << "no stand-in icon: " << e->skin->GUID;
        portraits.push_back(Samples(picture, face.GetComponent<RectTransform>()->ScreenRect()));
    }
    // Each skin looks like itself: no two portraits on screen are alike (the same picture twice
    // differs by 0; the least different shipped pair, the ninja and phantom, by about 14).
    for (std::size_t a = 0; a < entries.size(); ++a)
        for (std::size_t b = a + 1; b < entries.size(); ++b)
            EXPECT_GT(Difference(portraits[a], portraits[b]), 4.0)
                << entries[a]->skin->GUID << " and " << entries[b]->skin->GUID << " look the same";

    // The preview shows each skin whole, the tallest (the commando) too.
    auto* booth = selection->skinPreviewPhotoBooth->GetComponentInChildren<Camera>(true);
    ASSERT_NE(booth, nullptr);
    for (const auto& e : entries) {
        selection->SwitchSkin(e->skin);
        ASSERT_TRUE(Frames(60, [&] {
            GameObject* m = selection->currentlyShowingModel.Get();
            return m && m->GetTransform().Parent() == &selection->skinPreviewParent->GetTransform() &&
                   m->GetComponentInChildren<game::PlayerVisualsReferencer>(true) &&
                   selection->currentlyShowingSkin == e->skin;
        })) << e->skin->GUID;
        Frames(3);
        Vector3 low, high;
        ASSERT_TRUE(game::PhotoBooth::ModelBounds(*selection->currentlyShowingModel, low, high));
        const Rect view = {0, 0, static_cast<float>(booth->PixelRect().width),
                           static_cast<float>(booth->PixelRect().height)};
        for (const Vector3 corner :
             {low, high, Vector3{low.x, high.y, high.z}, Vector3{high.x, high.y, low.z}}) {
            const Vector3 p = booth->WorldToScreenPoint(corner);
            EXPECT_TRUE(p.z > 0 && view.Contains({p.x, p.y}))
                << e->skin->GUID << " is cut at " << p.x << ", " << p.y;
        }
    }

    // The start screen's bar pictures the next skin to unlock with that skin's portrait.
    selection->Close();
    Frames(5);
    auto* bar = level->startScreen->GetComponentInChildren<game::SkinUnlockProgression>(true);
    ASSERT_TRUE(bar && bar->portrait && bar->skinUnlockOrder);
    auto next = game::SkinCatalog::Find(bar->skinUnlockOrder->GetCurrentlyToUnlockSkin(bar->GetWorld()));
    ASSERT_TRUE(next);
    const auto nextPortrait = studio.Portrait(*next);
    ASSERT_TRUE(nextPortrait);
    EXPECT_EQ(bar->portrait->sprite.texture, nextPortrait->texture) << next->GUID;
}

TEST_F(ScreensPicture, TheContractListShowsEachWorldsPictureInItsOwnShapeOnEveryScreenShape) {
    // 9:16, 9:21 and 3:4.
    for (const Vector2 screen : {Vector2{540, 960}, Vector2{540, 1260}, Vector2{720, 960}}) {
        const std::string shape = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        SCOPED_TRACE(shape);
        Stop();
        if (!Start(0, 0, 1, screen)) GTEST_SKIP() << "no window: " << (xvfb ? xvfb->Error() : "");
        ASSERT_TRUE(AtStartScreen());
        game::LevelController* level = Level();
        Transform* open = level->startScreenButtons->GetTransform().Find("ContractsButton");
        ASSERT_NE(open, nullptr);
        open->GetGameObject().GetComponent<Button>()->Click();
        Frames(5);
        ASSERT_TRUE(level->contractListScreen && level->contractListScreen->ActiveInHierarchy());
        auto* list = level->contractListScreen->GetComponent<game::ContractList>();
        ASSERT_TRUE(list && list->grid);
        vantora::test::PngPicture picture;
        ASSERT_TRUE(Picture("contract_list_" + shape + ".png", picture));

        const auto rect = [](GameObject& g) { return g.GetComponent<RectTransform>()->ScreenRect(); };
        Transform* back = level->contractListScreen->GetTransform().Find("Back");
        ASSERT_NE(back, nullptr);
        const Rect backRect = rect(back->GetGameObject());
        int headers = 0;
        for (Transform* column : list->grid->GetTransform().Children()) {
            Transform* header = column->Find("Header");
            ASSERT_NE(header, nullptr) << column->GetGameObject().Name();
            ++headers;
            const Image& image = *header->GetGameObject().GetComponent<Image>();
            ASSERT_GT(image.sprite.size.y, 0) << "the world's picture is loaded";
            const Rect box = rect(header->GetGameObject());
            const Rect drawn = image.DrawnRect(box);
            // Neither squeezed nor letterboxed: the picture fills its header in its own shape.
            EXPECT_NEAR(drawn.width / drawn.height, image.sprite.size.x / image.sprite.size.y, 0.02f);
            EXPECT_NEAR(box.width / box.height, image.sprite.size.x / image.sprite.size.y, 0.02f)
                << column->GetGameObject().Name();
            EXPECT_GT(LitIn(picture, header->GetGameObject()), box.width * box.height * 0.05f) << "drawn";
            // The column's tiles stay on screen above the back button.
            for (Transform* part : column->Children()) {
                const Rect r = rect(part->GetGameObject());
                EXPECT_GE(r.x, 0) << part->GetGameObject().Name();
                EXPECT_LE(r.x + r.width, screen.x) << part->GetGameObject().Name();
                EXPECT_LE(r.y + r.height, screen.y) << part->GetGameObject().Name();
                EXPECT_GE(r.y, backRect.y + backRect.height) << part->GetGameObject().Name();
            }
        }
        EXPECT_EQ(headers, 3) << "one column per world";
    }
}

}  // namespace
}  // namespace vantora::play
