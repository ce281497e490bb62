// The automatic player: its report line, its reading of the cones, a run that replays bit for
// bit from the same seed, and the coin ledger that books every change of the balance.
#include <gtest/gtest.h>

#include <filesystem>

#include "apps/vantora/BotSession.h"
#include "apps/vantora/HeadlessGame.h"
#include "engine/app/SaveWriter.h"
#include "engine/core/Random.h"
#include "game/bot/BotPilot.h"
#include "game/bot/BotReport.h"
#include "game/flow/LevelController.h"
#include "game/persistence/SaveState.h"
#include "tests/support/TempPath.h"

using namespace vantora;
using namespace vantora::game;

TEST(BotReport, TheLineHasItsExactFormAndReadsBack) {
    BotLevelResult r{"levels/w1-2", true, 31.5f, 1, 3, 24};
    EXPECT_EQ(FormatBotLine(r), "bot level=levels/w1-2 result=won seconds=31.50 deaths=1 kills=3 coins=24");
    const auto back = ParseBotLine(FormatBotLine(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->level, r.level);
    EXPECT_TRUE(back->won);
    EXPECT_FLOAT_EQ(back->seconds, 31.5f);
    EXPECT_EQ(back->deaths, 1);
    EXPECT_EQ(back->kills, 3);
    EXPECT_EQ(back->coins, 24);
    for (const char* bad : {"", "bot", "vantora level=x result=won seconds=1 deaths=0 kills=0 coins=0",
                            "bot level=x result=draw seconds=1 deaths=0 kills=0 coins=0",
                            "bot level=x result=won seconds=1 deaths=0 kills=0",
                            "bot level=x result=won seconds=a deaths=0 kills=0 coins=0"})
        EXPECT_FALSE(ParseBotLine(bad)) << bad;
}

TEST(BotPilot, AConeCoversWhatItsGuardSeesAndNoMore) {
    // A guard at the origin looking north (+z), 5 m and 60 degrees wide.
    BotPilot::Cone cone{{0, 0, 0}, {0, 0, 1}, 5, 30, nullptr};
    struct Case {
        Vector3 p;
        bool in;
    } cases[] = {
        {{0, 0, 3}, true},         // straight ahead
        {{0, 0, 5.9f}, true},      // within the margin beyond the range
        {{0, 0, 6.5f}, false},     // beyond it
        {{2, 0, 3}, true},         // 34 degrees off: inside the 10-degree grace
        {{3, 0, 3}, false},        // 45 degrees off
        {{0, 0, -2}, false},       // behind the guard
        {{0.2f, 0, -0.2f}, true},  // touching it
    };
    for (const Case& c : cases) EXPECT_EQ(BotPilot::InCone(cone, c.p, 1.0f), c.in) << c.p.x << ", " << c.p.z;
    BotPilot::Cone circle{{0, 0, 0}, {0, 0, 1}, 3, 180, nullptr};
    EXPECT_TRUE(BotPilot::InCone(circle, {0, 0, -3.5f}, 1.0f));
    EXPECT_FALSE(BotPilot::InCone(circle, {0, 0, -4.5f}, 1.0f));
}

namespace {
class BotPlay : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = test::TempPath("vantora-bot-" +
                             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        app::ResetForHeadlessGame(dir, false);  // as a new player: the consent screen first
        Random::Global().Seed(1);
    }
    void TearDown() override {
        // Saves are written off the frame: let the last one land before the folder goes.
        SaveWriter::Shared().Flush();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    struct Run {
        std::vector<BotLevelResult> results;
        std::uint64_t hash = 0;
        std::uint64_t frames = 0;
        std::vector<std::string> problems;
        std::size_t entries = 0;
    };
    Run Play(std::uint64_t seed, std::uint64_t levels) {
        app::BotRunSettings s;
        s.seed = seed;
        s.levels = levels;
        s.frames = levels * 3 * 60 * 60;
        s.ledger = true;
        s.assetsRoot = VANTORA_SOURCE_DIR "/assets";
        app::BotSession session(std::move(s));
        EXPECT_TRUE(session.Valid());
        session.Run();
        return {session.GetBot().Results(), session.GetBot().StateHash(), session.Frames(),
                session.GetBot().Ledger().Problems(), session.GetBot().Ledger().Entries().size()};
    }
};
}  // namespace

TEST_F(BotPlay, ANewPlayerAcceptsTheTermsAndPlaysTheTutorialThroughWithItsCoinsBooked) {
    const Run run = Play(1, 3);
    ASSERT_EQ(run.results.size(), 3u) << "in " << run.frames << " frames";
    EXPECT_EQ(run.results[0].level, "levels/tutorial-1");
    EXPECT_EQ(run.results[1].level, "levels/tutorial-2");
    for (const BotLevelResult& r : run.results) {
        EXPECT_TRUE(r.won) << FormatBotLine(r);
        EXPECT_GT(r.seconds, 0.5f) << FormatBotLine(r);
    }
    EXPECT_TRUE(run.problems.empty()) << run.problems.front();
    EXPECT_GT(run.entries, 0u) << "coins were picked up or rewarded on the way";
    // The record on disk has moved on past the three levels.
    ASSERT_TRUE(SaveState().LoadFile());
}

TEST_F(BotPlay, TheSameSeedPlaysTheSameRunBitForBit) {
    const Run first = Play(5, 2);
    TearDown();
    SetUp();
    const Run second = Play(5, 2);
    ASSERT_EQ(first.results.size(), 2u);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.hash, first.hash);
    ASSERT_EQ(second.results.size(), first.results.size());
    for (std::size_t i = 0; i < first.results.size(); ++i)
        EXPECT_EQ(FormatBotLine(second.results[i]), FormatBotLine(first.results[i]));
}

TEST_F(BotPlay, TheLedgerReportsCoinsThatComeFromNowhere) {
    app::BotRunSettings s;
    s.levels = 1;
    s.ledger = true;
    s.assetsRoot = VANTORA_SOURCE_DIR "/assets";
    app::BotSession session(std::move(s));
    ASSERT_TRUE(session.Valid());
    // Into the first level's play, then seven coins appear with no pick-up, reward or offer.
    for (int i = 0; i < 1200; ++i) {
        session.Step();
        const LevelController* level = session.Level();
        if (level && level->LevelStarted() && !level->LevelEnded()) break;
    }
    ASSERT_TRUE(session.Level() && session.Level()->LevelStarted());
    session.Step();
    ASSERT_TRUE(session.GetBot().Ledger().Problems().empty()) << session.GetBot().Ledger().Problems().front();
    SaveState::Of(session.GetRuntime().GetWorld()).Current().currency += 7;
    session.Step();
    session.Step();
    ASSERT_EQ(session.GetBot().Ledger().Problems().size(), 1u);
    EXPECT_NE(session.GetBot().Ledger().Problems()[0].find("changed by 7"), std::string::npos)
        << session.GetBot().Ledger().Problems()[0];
}
