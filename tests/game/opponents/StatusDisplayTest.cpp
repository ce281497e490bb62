// The guard's head icon: which picture each state shows, the shrink / grow / endless pulse, and
// the guard wiring; and the analytics event of a guard's death.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/Services.h"
#include "game/opponents/AlarmBell.h"
#include "game/opponents/AlarmController.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/StatusDisplay.h"
#include "tests/game/opponents/OpponentsFixture.h"
#include "tests/support/CountingAllocator.h"

namespace vantora::game::testing {
namespace {

using S = Enemy::State;

// Keeps every event it is sent.
struct RecordingAnalytics : AnalyticsService {
    struct Sent {
        std::string name;
        EventParameters parameters;
    };
    // In order of arrival. App-open events land here too, so a check on the list's size also
    // catches events of other kinds.
    std::vector<Sent> sent;
    void LogEvent(const std::string& name, const EventParameters& parameters) override {
        sent.push_back({name, parameters});
    }
    void LogAppOpen() override { sent.push_back({"app_open", {}}); }
};

class StatusDisplayTest : public OpponentsTest {
  protected:
    void SetUp() override {
        OpponentsTest::SetUp();
        // Only the analytics service is replaced. The installed set points at this fixture's
        // member, so it has to be cleared in TearDown before the fixture goes away.
        Services::Install(Services::Set{.analytics = &analytics});
    }
    void TearDown() override {
        Services::Clear();
        OpponentsTest::TearDown();
    }
    // An icon object of local scale 0.5 with a sprite and the display, placed `active` or not.
    StatusDisplay& AddIcon(bool active, Transform* parent = nullptr) {
        GameObject& icon = world->CreateGameObject("StatusIcon", parent);
        icon.GetTransform().SetLocalScale(Vector3{0.5f});
        icon.AddComponent<SpriteRenderer>();
        StatusDisplay& d = icon.AddComponent<StatusDisplay>();
        icon.SetActive(active);
        return d;
    }
    // A level alarm with a bell, so that alarm events run.
    AlarmController& AddAlarm() {
        AlarmController& alarm = world->CreateGameObject("alarm").AddComponent<AlarmController>();
        world->CreateGameObject("bell").AddComponent<AlarmBell>();
        // One frame for the new alarm and bell to start before a test uses them.
        Step();
        return alarm;
    }
    // The icon is scaled evenly, so x stands for all three axes.
    static float Scale(const StatusDisplay& d) { return d.GetTransform().LocalScale().x; }
    static UiTextureId Shown(const StatusDisplay& d) { return d.spriteRenderer->texture; }
    static UiTextureId Alarmed(const StatusDisplay& d) {
        // Derived from the display's own sprite and colour, so the tests can compare texture ids
        // instead of pixels.
        return StatusDisplay::BadgeTexture(d.alarmedSprite, d.alarmedColor);
    }
    static UiTextureId Investigate(const StatusDisplay& d) {
        return StatusDisplay::BadgeTexture(d.investigateSprite, d.investigateColor);
    }

    RecordingAnalytics analytics;
};

TEST_F(StatusDisplayTest, EachStateShowsItsPictureOrHidesTheIcon) {
    struct Case {
        S state;
        bool alarmRuns;
        bool shown;
        bool alarmedPicture;  // else the investigating one (hidden states keep the last picture)
    };
    // The two investigating rows differ only in the alarm: while one runs, an investigating guard
    // shows the alarmed picture.
    for (const Case& c :
         {Case{S::alarmed, false, true, true}, Case{S::attacking, false, true, true},
          Case{S::investigating, false, true, false}, Case{S::investigating, true, true, true},
          Case{S::patrolling, false, false, false}, Case{S::dead, false, false, false}}) {
        // Restarting the fixture for each row keeps an alarm or icon from one case out of the
        // next.
        TearDown();
        SetUp();
        // The alarm has to be running before the state is set, since it decides which picture is
        // picked.
        if (c.alarmRuns) AddAlarm().StartAlarm({0, 0, 0});
        // The icon starts inactive, so for the shown states SetState itself has to switch it on.
        StatusDisplay& d = AddIcon(false);
        const std::string what = "state " + std::to_string(static_cast<int>(c.state));
        if (!c.shown) {
            // Hiding shows from a shown state; the picture before it stays.
            d.SetState(S::investigating);
            StepSeconds(0.5f);
            ASSERT_TRUE(d.GetGameObject().ActiveSelf()) << what;
        }
        d.SetState(c.state);
        EXPECT_TRUE(d.GetGameObject().ActiveSelf()) << what << ": visible while it shrinks";
        // Longer than the shrink and the growth together, 0.1 s each, so the icon has settled as
        // either shown or hidden.
        StepSeconds(0.3f);
        EXPECT_EQ(d.GetGameObject().ActiveSelf(), c.shown) << what;
        EXPECT_EQ(Shown(d), c.alarmedPicture ? Alarmed(d) : Investigate(d)) << what;
        EXPECT_EQ(d.CurrentState(), c.state) << what;
    }
}

TEST_F(StatusDisplayTest, ShrinksThenGrowsBackThenPulsesWithoutEnd) {
    StatusDisplay& d = AddIcon(true);
    d.SetState(S::alarmed);
    // A step is 0.02 s, so five of them cover the 0.1 s exactly.
    Step(5);  // fadeOutDuration 0.1
    EXPECT_LT(Scale(d), 0.02f);
    Step(5);  // fadeInDuration 0.1
    EXPECT_NEAR(Scale(d), 0.5f, 0.05f);
    // Each pulse: a punch of 0.3 s, then 0.2 s resting at full size. Watch four of them, late on.
    StepSeconds(5.0f);
    // A pulse takes 0.5 s, or 25 frames, and the 5 s before this loop hold ten whole pulses, so
    // each pass starts where a punch starts.
    for (int pulse = 0; pulse < 4; ++pulse) {
        float biggest = 0;
        for (int f = 0; f < 15; ++f) {
            Step();
            biggest = std::max(biggest, Scale(d));
        }
        // At rest the scale is 0.5, so the punch must swell the icon by more than 30 percent.
        EXPECT_GT(biggest, 0.65f) << "pulse " << pulse;
        for (int f = 0; f < 10; ++f) {
            Step();
            // The first two frames and the last are left out, because rounding of the frame times
            // may let a punch spill over the edges of the pause.
            if (f > 1 && f < 9) {
                EXPECT_NEAR(Scale(d), 0.5f, 1e-3f) << "pause of pulse " << pulse;
            }
        }
    }
    EXPECT_TRUE(d.RunningAnimation().IsActive());
    // The remembered size must still be the placed one after many pulses; if it were taken again
    // in mid-punch, the icon would drift in size.
    EXPECT_EQ(d.InitialSize(), Vector3{0.5f});
}

TEST_F(StatusDisplayTest, PulsingIconsAllocateNothingFromFrameToFrame) {
    std::vector<StatusDisplay*> icons;
    for (int i = 0; i < 10; ++i) icons.push_back(&AddIcon(false));
    for (std::size_t i = 0; i < icons.size(); ++i) icons[i]->SetState(i % 2 ? S::alarmed : S::investigating);
    // Lets the icons get through their entry into the pulse, so that whatever setup allocates
    // falls before the count is taken.
    StepSeconds(0.5f);
    const long before = vantora::test::AllocationCount();
    StepSeconds(2.0f);
    EXPECT_EQ(vantora::test::AllocationCount() - before, 0);
    // Proves that the pulse was still playing, since icons that had stopped would allocate nothing
    // either.
    EXPECT_TRUE(icons[0]->RunningAnimation().IsActive());
}

TEST_F(StatusDisplayTest, TheSameStateAgainChangesNothing) {
    // The guard's first SetState(patrolling) leaves the icon as the level placed it.
    StatusDisplay& placed = AddIcon(true);
    placed.SetState(S::patrolling);
    Step(10);
    EXPECT_TRUE(placed.GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Scale(placed), 0.5f);
    EXPECT_FALSE(placed.RunningAnimation().IsActive());

    placed.SetState(S::attacking);
    StepSeconds(0.3f);
    // The core's address identifies the running animation: if it is unchanged after the repeated
    // call, no new animation replaced it.
    const auto* running = placed.RunningAnimation().Core().get();
    ASSERT_NE(running, nullptr);
    placed.SetState(S::attacking);
    EXPECT_EQ(placed.RunningAnimation().Core().get(), running);
    Step();
    EXPECT_GT(Scale(placed), 0.05f) << "no shrink started";
}

TEST_F(StatusDisplayTest, TheBadgesAreReadable) {
    StatusDisplay& d = AddIcon(false);
    const UiTexture* bang = UiTextures::Get(Alarmed(d));
    const UiTexture* query = UiTextures::Get(Investigate(d));
    // Either lookup may give null, so both are checked before anything is read through them.
    ASSERT_TRUE(bang && query);
    ASSERT_EQ(bang->width, query->width);
    // White ink in the middle column, where both symbols have their stroke, on an opaque disc.
    auto whiteInMiddle = [](const UiTexture& t) {
        int white = 0;
        for (int y = 0; y < t.height; ++y) {
            // Four bytes per pixel, rows one after another: in a picture 64 wide, the middle of
            // row 2 starts at (2 * 64 + 32) * 4 = 640.
            const std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * t.width + t.width / 2) * 4];
            // The comparison adds 1 only when red, green, blue and alpha are all above 240.
            white += p[0] > 240 && p[1] > 240 && p[2] > 240 && p[3] > 240;
        }
        return white;
    };
    // Skips only if neither badge has any ink; if just one is blank, the checks below fail.
    if (whiteInMiddle(*bang) == 0 && whiteInMiddle(*query) == 0) GTEST_SKIP() << "no system font";
    EXPECT_GT(whiteInMiddle(*bang), 10);
    EXPECT_GT(whiteInMiddle(*query), 3);
    EXPECT_NE(bang->pixels, query->pixels);
    // Byte 3 is the alpha of the first pixel, which lies in the corner of the picture.
    const std::uint8_t* corner = &bang->pixels[3];
    EXPECT_EQ(*corner, 0) << "outside the disc is clear";
}

// A guard with its head icon below it and a ragdoll-less body, ready after one frame.
Enemy& AddGuard(World& world, const std::string& name, int hp) {
    GameObject& g = world.CreateGameObjectDeferred(name);
    GameObject& icon = world.CreateGameObject("StatusIcon", &g.GetTransform());
    icon.AddComponent<SpriteRenderer>();
    icon.AddComponent<StatusDisplay>();
    // The icon isn't created deferred, so it is switched off by hand; it is already the guard's
    // child when the guard is activated below.
    icon.SetActive(false);
    Enemy& e = g.AddComponent<Enemy>();
    e.healthPoints = hp;
    world.ActivateDeferred(g);
    return e;
}

TEST_F(StatusDisplayTest, AGuardFindsItsIconAndShowsWhatItDoes) {
    Enemy& e = AddGuard(*world, "guard", 1);
    Step();
    // The test never assigns this reference, so a value here means that the guard found the icon
    // among its children.
    StatusDisplay* d = e.statusDisplay.Get();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->GetGameObject().ActiveSelf());
    e.OnNoise({0, 0, 2});
    EXPECT_EQ(e.CurrentState(), S::investigating);
    StepSeconds(0.3f);
    EXPECT_TRUE(d->GetGameObject().ActiveSelf());
    EXPECT_EQ(Shown(*d), Investigate(*d));
    // The guard has one health point, so this hit kills it and the icon has to go from shown to
    // hidden.
    e.Damage(1, {0, 0, 2}, 10, false);
    StepSeconds(0.3f);
    EXPECT_EQ(d->CurrentState(), S::dead);
    EXPECT_FALSE(d->GetGameObject().ActiveSelf());
}

TEST_F(StatusDisplayTest, ADeathLogsOneKillEventWithTheGuardsName) {
    Enemy& e = AddGuard(*world, "Harbour Guard 3", 2);
    Step();
    auto kills = [&] {
        return std::count_if(analytics.sent.begin(), analytics.sent.end(),
                             [](const RecordingAnalytics::Sent& s) { return s.name == "enemy_killed"; });
    };
    // Two health points less one leave the guard alive, so no kill may be logged yet.
    e.Damage(1, {0, 0, 2}, 10, false);
    EXPECT_EQ(kills(), 0) << "a hit it survives";
    StepSeconds(0.5f);  // past the invincibility
    e.Damage(1, {0, 0, 2}, 10, false);
    // Checks the whole list, not only the kills, so a stray event of another name fails as well.
    ASSERT_EQ(analytics.sent.size(), 1u);
    EXPECT_EQ(analytics.sent[0].name, "enemy_killed");
    EXPECT_EQ(analytics.sent[0].parameters,
              (EventParameters{{"enemy_name", std::string("Harbour Guard 3")}}));
    // Hits on the fallen guard log nothing more.
    e.Damage(5, {0, 0, 2}, 10, false);
    e.OnExplosion({0, 0, 1}, 4);
    // Waits as long as before the killing hit, so invincibility can't be the reason that the next
    // hit logs nothing.
    StepSeconds(0.5f);
    e.Damage(1, {0, 0, 2}, 10, false);
    EXPECT_EQ(analytics.sent.size(), 1u);
}

}  // namespace
}  // namespace vantora::game::testing
