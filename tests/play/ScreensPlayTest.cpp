// What a player meets on the screens before a level, from a real start: the contract screen has
// the first moments to itself before the skin announcer shows, the start screen's skin bar keeps
// clear of the contract panel (and under the open settings) on tall, phone-shaped and squat
// screens, and the announcer's pulsing bar keeps its portrait and arrow on those screens.
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/SaveState.h"
#include "game/skins/SkinUnlockProgression.h"
#include "tests/support/PlayRig.h"

namespace vantora::play {
namespace {

using game::SaveState;

class ScreensPlay : public PlayTest {
  protected:
    // A saved record at harbour sub-level `subLevel`, which the start loads.
    static void SaveAt(int subLevel) {
        SaveState save;  // the record the next game starts from
        SaveState::State& r = save.Current();
        r.currentWorld = 1;
        r.currentContract = 0;
        r.currentSubLevel = subLevel;
        save.Save();
    }
    // A new data folder for the next case of a table (the last case's rig is gone by then).
    void Fresh() {
        TearDown();
        SetUp();
    }
    static bool Shown(const Handle<GameObject>& g) { return g && g->ActiveInHierarchy(); }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    static bool Inside(const Rect& inner, Vector2 screen) {
        return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= screen.x &&
               inner.y + inner.height <= screen.y;
    }
};

TEST_F(ScreensPlay, TheContractScreenShowsAloneAndTheSkinAnnouncerComesAfterIt) {
    // The harbour contract opens a skin's range: its first level has both screens to show.
    for (const bool tap : {true, false}) {
        SCOPED_TRACE(tap ? "put away by a tap" : "gone by itself");
        Fresh();
        SaveAt(0);
        PlayRig rig;
        ASSERT_TRUE(
            rig.Frames(600, [] { return PlayRig::Level() && PlayRig::Level()->StartSequenceDone(); }));
        game::LevelController* level = PlayRig::Level();
        auto* announcer = rig.GetWorld().FindObjectOfType<game::SkinUnlockAnnouncer>();
        ASSERT_NE(announcer, nullptr);
        auto* canvas = announcer->GetGameObject().GetComponent<Canvas>();
        ASSERT_NE(canvas, nullptr);
        auto announcerDrawn = [&] {
            return announcer->GetGameObject().ActiveInHierarchy() && canvas->Enabled();
        };
        rig.Frames(60);
        ASSERT_TRUE(Shown(level->contractScreen));
        EXPECT_TRUE(level->isInSkinAnnouncer);
        EXPECT_FALSE(announcerDrawn()) << "nothing is drawn over the contract screen";
        if (tap) {
            rig.Tap();
            EXPECT_FALSE(Shown(level->contractScreen)) << "the tap puts the contract screen away";
        } else {
            EXPECT_TRUE(rig.Frames(5 * 60, [&] { return !Shown(level->contractScreen); }));
        }
        rig.Frames(2);
        EXPECT_TRUE(announcerDrawn());
        EXPECT_FALSE(level->LevelStarted()) << "the announcer still holds the start back";
        announcer->EndTutorial();
        EXPECT_FALSE(level->isInSkinAnnouncer);
    }
}

// Phone-shaped, tall and squat screens, in pixels.
const struct ScreenShape {
    const char* shape;
    Vector2 size;
} kScreens[] = {{"9:16", {540, 960}}, {"9:21", {540, 1260}}, {"3:4", {720, 960}}};

TEST_F(ScreensPlay, TheSkinBarKeepsClearOfTheContractPanelOnEveryScreenShape) {
    for (const ScreenShape& s : kScreens) {
        SCOPED_TRACE(s.shape);
        Fresh();
        SaveAt(2);  // a middle level: the start screen with the panel and the bar, no other screen
        PlayRig rig;
        rig.stick->screen = s.size;
        ASSERT_TRUE(rig.ReadyForTap());
        game::LevelController* level = PlayRig::Level();
        ASSERT_TRUE(Shown(level->contractPanel));
        game::SkinUnlockProgression* bar = nullptr;
        for (auto* b : rig.GetWorld().FindObjectsOfType<game::SkinUnlockProgression>())
            if (b->isStartOfSubLevel && b->GetGameObject().ActiveInHierarchy()) bar = b;
        ASSERT_NE(bar, nullptr);
        rig.Frames(2);
        const Rect panel = level->contractPanel->GetComponent<RectTransform>()->ScreenRect();
        const Rect track = bar->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
        ASSERT_TRUE(bar->portrait);
        const Rect face = bar->portrait->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
        for (const Rect& r : {panel, track, face}) EXPECT_TRUE(Inside(r, s.size)) << r.x << "," << r.y;
        EXPECT_FALSE(Overlap(panel, track)) << "panel y " << panel.y << " bar top " << track.y + track.height;
        EXPECT_FALSE(Overlap(panel, face))
            << "panel y " << panel.y << " portrait top " << face.y + face.height;
        // The settings panel, open, covers the bar: the bar is drawn before it.
        Transform* settings = level->startScreen->GetTransform().Find("SettingsPanel");
        ASSERT_NE(settings, nullptr);
        ASSERT_EQ(settings->Parent(), bar->GetTransform().Parent());
        EXPECT_LT(bar->GetTransform().SiblingIndex(), settings->SiblingIndex());
    }
}

TEST_F(ScreensPlay, TheAnnouncersPulsingBarKeepsItsPortraitAndArrowOnEveryScreenShape) {
    for (const ScreenShape& s : kScreens) {
        SCOPED_TRACE(s.shape);
        Fresh();
        SaveAt(0);  // the harbour's first level introduces a skin
        PlayRig rig;
        rig.stick->screen = s.size;
        ASSERT_TRUE(
            rig.Frames(600, [] { return PlayRig::Level() && PlayRig::Level()->StartSequenceDone(); }));
        auto* announcer = rig.GetWorld().FindObjectOfType<game::SkinUnlockAnnouncer>();
        ASSERT_NE(announcer, nullptr);
        game::SkinUnlockProgression* bar = announcer->skinUnlockProgression.Get();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->portrait && bar->tutorialArrow);
        rig.Frames(5);
        rig.Tap();  // the contract screen goes; the announcer comes
        ASSERT_TRUE(rig.Frames(60, [&] { return bar->tutorialArrow->ActiveInHierarchy(); }));
        // Over two of its pulses the bar swells to half again its size and back.
        float widest = 0;
        Rect faceAtWidest, arrowAtWidest;
        for (int i = 0; i < 120; ++i) {
            rig.Frames(1);
            const Rect track = bar->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
            if (track.width <= widest) continue;
            widest = track.width;
            faceAtWidest = bar->portrait->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
            arrowAtWidest = bar->tutorialArrow->GetComponent<RectTransform>()->ScreenRect();
        }
        const float rest = bar->GetGameObject().GetComponent<RectTransform>()->LocalRect().width *
                           bar->GetGameObject().GetComponent<RectTransform>()->ParentScale().x;
        EXPECT_GT(widest, rest * 1.4f) << "the bar pulses";
        EXPECT_TRUE(Inside(faceAtWidest, s.size)) << "portrait from x " << faceAtWidest.x;
        EXPECT_TRUE(Inside(arrowAtWidest, s.size))
            << "arrow to x " << arrowAtWidest.x + arrowAtWidest.width << " of " << s.size.x;
    }
}

}  // namespace
}  // namespace vantora::play
