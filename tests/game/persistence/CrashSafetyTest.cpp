// A process saving in a loop is killed at random moments; every time, what is on disk must
// load and be a record that was written whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "engine/app/SaveWriter.h"
#include "tests/game/persistence/PersistenceFixture.h"

using namespace vantora;
using namespace vantora::game;
using vantora::game::testing::PersistenceTest;

namespace {

// Every field derives from the counter, so a record mixed from two saves is detectable.
void Stamp(SaveRecord& r, int i) {
    r.currency = i;
    r.playerArmor = i % 997;
    r.currentSubLevel = i % 7;
    r.selectedSkin = "skin-" + std::to_string(i);
    r.unlockedItems.assign(static_cast<std::size_t>(i % 50), "item-" + std::to_string(i));
}

bool Consistent(const SaveRecord& r) {
    const int i = r.currency;
    return i > 0 && r.playerArmor == i % 997 && r.currentSubLevel == i % 7 &&
           r.selectedSkin == "skin-" + std::to_string(i) &&
           r.unlockedItems ==
               std::vector<std::string>(static_cast<std::size_t>(i % 50), "item-" + std::to_string(i));
}

[[noreturn]] void SaveForever(int writeFd, int start) {
    SaveState save;
    save.Current() = SaveRecord::Fresh();
    for (int i = start;; ++i) {
        Stamp(save.Current(), i);
        save.Save();
        if (i == start) {
            SaveWriter::Shared().Flush();  // saves are written off the frame
            const char ready = 1;
            (void)!write(writeFd, &ready, 1);  // at least one whole save exists now
        }
    }
}

}  // namespace

using CrashSafetyTest = PersistenceTest;

TEST_F(CrashSafetyTest, KilledWhileSavingTheRecordOnDiskIsAlwaysWhole) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> pause(0, 4000);  // microseconds
    int lastSeen = 0;
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int start = (round + 1) * 100000;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Log::SetConsoleEnabled(false);
            SaveForever(fds[1], start);
        }
        close(fds[1]);
        char ready = 0;
        ASSERT_EQ(read(fds[0], &ready, 1), 1);
        close(fds[0]);
        usleep(static_cast<useconds_t>(pause(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        // The main file itself must decode: the backup is only a second line of defence.
        const auto bytes = Files::ReadAll(SaveState::Path());
        ASSERT_TRUE(bytes.has_value()) << "round " << round;
        const auto decoded = SaveCodec::DecodeFile(*bytes, "main");
        ASSERT_EQ(decoded.failed, SaveCodec::Stage::None) << "round " << round << ": " << decoded.detail;
        ASSERT_TRUE(Consistent(decoded.record)) << "round " << round;
        EXPECT_GE(decoded.record.currency, start);

        Restart();
        log.Clear();
        ASSERT_TRUE(save->Load());
        EXPECT_TRUE(log.AtLeast(Log::Level::Warning).empty()) << log.AtLeast(Log::Level::Warning).front();
        ASSERT_TRUE(Consistent(save->Current())) << "round " << round;
        EXPECT_GT(save->Current().currency, lastSeen);
        SaveWriter::Shared().Flush();  // Load's own backup write, off the frame, is done
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << "stale temporary file " << entry.path();
        lastSeen = save->Current().currency;
    }
}
