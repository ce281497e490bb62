/*
 * Tests what the player sees during a level: kill streak banner, enemy counter, coins, flying
 * text, screen flash, music cues and the bonus time format. The HUD tests share a fixture that
 * builds a level and starts play before the body runs. They then call the HUD directly and let
 * frames pass, often checking just before and just after a time limit. The time format is a static
 * function and needs no level.
 */
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/items/CurrencyDisplay.h"
#include "game/menus/PlayMusicOnEnableForTime.h"
#include "tests/support/LevelFixture.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::game::testing;

namespace {
class HudTest : public LevelTest {
  protected:
    // The order matters: the base SetUp prepares the fixture, Build creates the level whose HUD
    // gets the strings, and the tap starts play. The four strings stand for streaks of 2, 3, 4 and
    // 5 or more.
    void SetUp() override {
        LevelTest::SetUp();
        Build(LevelSetup{});
        level->hud.killstreakStrings = {{"s.double"}, {"s.triple"}, {"s.quad"}, {"s.more"}};
        Tap();
    }
    Label& Banner() { return *level->hud.killstreakText; }
};
}  // namespace

TEST_F(HudTest, StreakContinuesWithinTheIntervalAndRestartsAfterIt) {
    level->hud.AddEnemyKill();  // 0.0 s
    EXPECT_FALSE(Banner().GetGameObject().ActiveSelf()) << "one kill is no streak";
    Seconds(0.4f);
    level->hud.AddEnemyKill();
    EXPECT_EQ(level->hud.killedEnemyStreak, 2);
    EXPECT_EQ(Banner().GetText(), "s.double");
    EXPECT_TRUE(Banner().GetGameObject().ActiveSelf());
    // The interval runs from the latest kill, not the first: this third kill comes at 0.8 s and
    // still continues the streak, being 0.4 s after the second.
    Seconds(0.4f);
    level->hud.AddEnemyKill();
    EXPECT_EQ(level->hud.killedEnemyStreak, 3);
    EXPECT_EQ(Banner().GetText(), "s.triple");
    Seconds(0.6f);
    level->hud.AddEnemyKill();
    EXPECT_EQ(level->hud.killedEnemyStreak, 1) << "0.6 s is too late";
    EXPECT_EQ(Banner().GetText(), "s.triple") << "a new streak shows nothing";
    Seconds(1.5f);
    EXPECT_FALSE(Banner().GetGameObject().ActiveSelf()) << "the banner goes away after its hold";
}

TEST_F(HudTest, BannerEntryAndSizeGrowWithTheStreakAndStopAtTheLast) {
    // The entry is streak - 2, held at the last index 3, and the size is 1 + entry / 3. A streak
    // of 4 gives entry 2 and size 5/3; streaks of 5 and 6 both give entry 3 and size 2.
    const struct {
        int streak;
        const char* text;
        float size;
    } cases[] = {{2, "s.double", 1},
                 {3, "s.triple", 4.0f / 3},
                 {4, "s.quad", 5.0f / 3},
                 {5, "s.more", 2},
                 {6, "s.more", 2}};
    // Makes the streak 1, which shows no banner, so the first row's kill brings it to 2.
    level->hud.AddEnemyKill();
    for (const auto& c : cases) {
        level->hud.AddEnemyKill();
        ASSERT_EQ(level->hud.killedEnemyStreak, c.streak);
        EXPECT_EQ(Banner().GetText(), c.text) << c.streak;
        EXPECT_NEAR(Banner().GetTransform().LocalScale().x, c.size, 1e-5f) << c.streak;
        Frames(1);
    }
}

TEST_F(HudTest, CounterShowsKilledOverTotal) {
    for (int i = 0; i < 7; ++i) level->hud.AddEnemyCounter();
    EXPECT_EQ(level->hud.enemyCounter->GetText(), "0/7");
    // Six of seven killed leaves one, which is what makes IsLastEnemy true.
    for (int i = 0; i < 6; ++i) level->hud.AddEnemyKill();
    EXPECT_EQ(level->hud.enemyCounter->GetText(), "6/7");
    EXPECT_TRUE(level->hud.IsLastEnemy());
    EXPECT_FALSE(level->hud.KilledAllEnemies());
    level->hud.AddEnemyKill();
    EXPECT_EQ(level->hud.enemyCounter->GetText(), "7/7");
    EXPECT_TRUE(level->hud.KilledAllEnemies());
}

TEST_F(HudTest, ACoinCountsDoubleInThePendingCoinsTheDisplayAndTheNinjasCounter) {
    // The display adds the pending coins to these 100: 100 + 5 x 2 = 110. Removal is not doubled,
    // so taking 4 leaves 106.
    Record().Current().currency = 100;
    level->hud.AddCurrency(5);
    EXPECT_EQ(Record().Cache().temporaryCurrency, 10);
    EXPECT_EQ(level->hud.currencyDisplay->amountText->GetText(), "110");
    EXPECT_EQ(coinCounter->targetAmount, 10);
    EXPECT_TRUE(coinCounter->GetGameObject().ActiveSelf());
    level->hud.RemoveCurrency(4);
    EXPECT_EQ(level->hud.currencyDisplay->amountText->GetText(), "106");
}

TEST_F(HudTest, FlyingTextStaysWithoutATimeAndGoesAfterOne) {
    // A negative time means no limit, so the text stays until HideFlyingText is called.
    level->hud.ShowFlyingText("The Boss", -1);
    Seconds(5);
    EXPECT_TRUE(level->hud.flyingText->GetGameObject().ActiveSelf());
    level->hud.HideFlyingText();
    EXPECT_FALSE(level->hud.flyingText->GetGameObject().ActiveSelf());
    level->hud.ShowFlyingText("Again", 1);
    Seconds(0.9f);
    EXPECT_TRUE(level->hud.flyingText->GetGameObject().ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(level->hud.flyingText->GetGameObject().ActiveSelf());
}

TEST_F(HudTest, FlashFadesOutAndAZeroTimeLeavesNoNaN) {
    Image& flash = *level->hud.flashImage;
    level->hud.FlashScreen(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(flash.Alpha(), 0.5f);
    Seconds(0.25f);
    EXPECT_GT(flash.Alpha(), 0.0f);
    EXPECT_LT(flash.Alpha(), 0.5f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(flash.Alpha(), 0.0f);
    // The first argument is the fade time. With zero, dividing by it could give NaN, so alpha must
    // simply end at 0.
    level->hud.FlashScreen(0, 0.5f);
    Frames(2);
    EXPECT_TRUE(std::isfinite(flash.Alpha()));
    EXPECT_FLOAT_EQ(flash.Alpha(), 0.0f);
}

TEST_F(HudTest, AMusicCuePlaysItsClipAndTheLevelMusicReturnsFourSecondsLater) {
    auto& music = world->CreateGameObject("Music").AddComponent<AudioSource>();
    gm->musicSource = &music;
    level->levelMusic = AudioClip::CreateSilent("level-theme", 60);
    // Created deferred so that the clip is set and the object switched off before it goes live;
    // otherwise the cue could start while being set up.
    GameObject& screen = world->CreateGameObjectDeferred("ContractScreen");
    auto& cue = screen.AddComponent<PlayMusicOnEnableForTime>();
    cue.clip = AudioClip::CreateSilent("contract-theme", 60);
    screen.SetActive(false);
    world->ActivateDeferred(screen);
    EXPECT_EQ(music.Clip(), nullptr) << "nothing while the screen is hidden";
    screen.SetActive(true);
    EXPECT_EQ(music.Clip(), cue.clip);
    // 3.9 s and then 4.1 s lie on either side of the four seconds.
    Seconds(3.9f);
    EXPECT_EQ(music.Clip(), cue.clip);
    Seconds(0.2f);
    EXPECT_EQ(music.Clip(), level->levelMusic);
}

TEST(LevelTimeFormat, TwoIntegerAndTwoDecimalDigits) {
    const struct {
        // Short values are padded to two digits, negative ones and NaN show as zero, and 123.5
        // simply takes a third digit.
        float seconds;
        const char* text;
    } cases[] = {{30, "30.00"},    {5.25f, "05.25"}, {0.004f, "00.00"},
                 {-0.3f, "00.00"}, {NAN, "00.00"},   {123.5f, "123.50"}};
    for (const auto& c : cases) {
        char out[16];
        BonusTimer::FormatLevelTime(c.seconds, out);
        EXPECT_STREQ(out, c.text) << c.seconds;
    }
}
