#include <optional>

#include "engine/services/LocalCloudSavedGames.h"
#include "game/persistence/StartupLoad.h"
#include "tests/game/persistence/PersistenceFixture.h"

using namespace vantora;
using namespace vantora::game;
using vantora::game::testing::PersistenceTest;
using Op = LocalCloudSavedGames::Operation;

class CloudSyncTest : public PersistenceTest {
  protected:
    // Declared before cloud, which is built on it: members are destroyed in reverse order, so the
    // cloud goes first.
    ServiceQueue queue;
    std::unique_ptr<LocalCloudSavedGames> cloud;

    void SetUp() override {
        PersistenceTest::SetUp();
        cloud = std::make_unique<LocalCloudSavedGames>(dir / "cloud", queue);
        Services::Set set;
        set.cloud = cloud.get();
        // The set holds a plain pointer and cloud keeps the ownership, so a test that replaces
        // cloud must install the services again.
        Services::Install(set);
    }
    void TearDown() override {
        // Answers still queued are dropped before the base destroys save, as the sign-in handler
        // from StartUp reaches save through this fixture.
        queue.Clear();
        PersistenceTest::TearDown();
    }
    void Pump(int frames = 1) {
        for (int i = 0; i < frames; ++i) queue.Pump();
    }
    // Signs in without the handler that StartUp adds, so no cloud load begins and the test's own
    // record stays current. A failed ASSERT here leaves this helper but not the test that called
    // it.
    void SignIn() {
        CloudSaveManager::Initialize();
        CloudSaveManager::SignIn();
        Pump();
        ASSERT_TRUE(CloudSaveManager::SignedIn());
    }
    // The start-up path the game manager takes with the opt-in set.
    void StartUp() {
        CloudSaveManager::Initialize();
        // Subscribed before SignIn so that the result finds a handler. The lambda captures the
        // fixture and looks save up when it runs, so after a Restart it would act on the new save
        // state.
        CloudSaveManager::OnSignIn().Subscribe([this](bool ok) {
            if (ok)
                save->LoadCloudState();
            else
                save->IgnoreCloudState();
        });
        CloudSaveManager::SignIn();
    }
    // Puts `record` in the cloud saved game, as another device would have.
    void PlantCloudRecord(const SaveRecord& record, double playedTime = 100) {
        // The cloud holds the plain Base64 text, without the scrambling that FileBytes adds for
        // local files. Each call adds one more version, so several calls build a conflict.
        cloud->AddConflictingVersion(SaveState::cloudSaveName, SaveCodec::ToBase64(record), playedTime);
    }
    int SuccessfulCommits() const {
        int n = 0;
        // Commits() is filtered by status, so a recorded attempt that did not succeed is not
        // counted.
        for (const auto& c : cloud->Commits()) n += c.status == ServiceStatus::Success;
        return n;
    }
};

TEST_F(CloudSyncTest, DeclinedSignInFallsBackToLocalFilesAndIsNotAskedAgain) {
    Write(SaveState::Path(), FileBytes(Sample(4)));
    cloud->SetPlayerAcceptsSignIn(false);
    StartUp();
    // The sign-in result comes through the queue, so nothing is loaded until the first pump.
    EXPECT_FALSE(save->Loaded());
    Pump();
    EXPECT_TRUE(save->Loaded());
    EXPECT_EQ(save->Current().currency, Sample(4).currency);
    // Declining also clears the opt-in, the flag that sends a later StartupLoad straight to the
    // local files.
    EXPECT_FALSE(PlayerPreferences::signIntoSocial);
    EXPECT_TRUE(log.Contains("Couldnt sign into google play services: Canceled"));
    EXPECT_EQ(cloud->SignInPromptCount(), 1);
    // A later silent attempt does not prompt again.
    CloudSaveManager::SignIn();
    Pump();
    EXPECT_EQ(cloud->SignInPromptCount(), 1);
}

TEST_F(CloudSyncTest, CloudRecordIsAdoptedWrittenToTheCloudCopyAndToMainAtTheNextSave) {
    SaveRecord remote = Sample(7);
    // Sample fills in the running version, so this differing one brings out the version message.
    // The record must be adopted all the same.
    remote.gameVersion = "0.0.9";
    PlantCloudRecord(remote);
    int loadedEvents = 0;
    save->OnCloudSaveLoaded().Subscribe([&] { ++loadedEvents; });
    StartUp();
    Pump(3);  // sign-in, open, read
    ASSERT_TRUE(save->Loaded());
    EXPECT_TRUE(save->UsingCloudState());
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(save->Current().currency, remote.currency);
    EXPECT_TRUE(log.Contains("Loaded from google cloud"));
    EXPECT_TRUE(log.Contains("Savestate version is different from current version! Trying to load"));
    const auto copy = SaveCodec::DecodeFile(*Files::ReadAll(SaveState::CloudBackupPath()), "copy");
    ASSERT_EQ(copy.failed, SaveCodec::Stage::None);
    EXPECT_EQ(copy.record.currency, remote.currency);
    // Adoption writes the cloud copy but not the main file, which first appears with the Save
    // below.
    EXPECT_FALSE(Files::Exists(SaveState::Path()));
    EXPECT_EQ(SuccessfulCommits(), 0) << "adopting the cloud record must not write it back";

    save->Save();
    EXPECT_EQ(save->LoadFile()->currency, remote.currency);
    // While the record came from the cloud, loading the main file leaves the backup alone.
    save->Load();
    EXPECT_FALSE(Files::Exists(SaveState::BackupPath()));
}

// A game that ends while its cloud read is under way: the answer finds no save state and is
// dropped, and the next game on the same folder starts from nothing of it.
TEST_F(CloudSyncTest, AnAnswerThatComesAfterItsSaveStateIsGoneIsDropped) {
    PlantCloudRecord(Sample(7));
    StartUp();
    Pump();  // signed in: the open of the saved game is on its way
    // The queue is not cleared here, so the open requested for the destroyed save state still gets
    // its answer during the pumps that follow.
    Restart();
    Pump(3);
    EXPECT_FALSE(save->Loaded()) << "the new game's start-up load has not run";
    EXPECT_FALSE(save->HasCurrent());
    EXPECT_FALSE(Files::Exists(SaveState::CloudBackupPath())) << "nothing adopted the late answer";
}

TEST_F(CloudSyncTest, ConflictingVersionsResolveToTheLongestPlayTime) {
    // The longest time stands in the middle: 9000 lies between 500 and 20, so picking the first or
    // the last version would give currency 1001 or 1003 instead of 1002.
    PlantCloudRecord(Sample(1), 500);
    PlantCloudRecord(Sample(2), 9000);
    PlantCloudRecord(Sample(3), 20);
    StartUp();
    Pump(3);
    ASSERT_TRUE(save->Loaded());
    EXPECT_EQ(save->Current().currency, Sample(2).currency);
    // Resolving the conflict also leaves a single version in the cloud, so the next open has
    // nothing to resolve.
    EXPECT_EQ(cloud->StoredVersionCount(SaveState::cloudSaveName), 1u);
}

TEST_F(CloudSyncTest, TwoSavesBeforeOneOpenResultCommitOnceWithTheNewestRecord) {
    SignIn();
    save->Current() = Sample(1);
    // The open takes three frames, which lets both saves happen while it is still unanswered. The
    // second must replace the waiting text rather than start a commit of its own.
    cloud->SetDelayFrames(Op::Open, 3);
    save->Save();
    save->Current().currency = 4242;
    save->Save();
    Pump(5);
    ASSERT_EQ(cloud->Commits().size(), 1u);
    EXPECT_FALSE(cloud->Commits()[0].data.empty());
    const auto committed = SaveCodec::DecodeBase64(cloud->Commits()[0].data, "commit");
    ASSERT_EQ(committed.failed, SaveCodec::Stage::None);
    EXPECT_EQ(committed.record.currency, 4242);
    EXPECT_EQ(cloud->Commits()[0].update.playedTimeSeconds, save->TotalPlayTime().TotalSeconds());
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the description open.
    EXPECT_EQ(cloud->Commits()[0].update.description.rfind("Saved game at ", 0), 0u);
    EXPECT_TRUE(log.Contains("Saved to google cloud"));
    EXPECT_TRUE(log.Contains("Savestate successfully sent to google play services"));
    EXPECT_EQ(cloud->StoredData(SaveState::cloudSaveName), cloud->Commits()[0].data);
    // A successful commit uses up the waiting text and clears the flag. If either stayed set, the
    // same record would look as if it still had to be sent.
    EXPECT_TRUE(save->EncodedString().empty());
    EXPECT_FALSE(save->DoSave());

    // A later save opens and commits again.
    save->Save();
    Pump(5);
    EXPECT_EQ(cloud->Commits().size(), 2u);
}

TEST_F(CloudSyncTest, SaveDuringTheStartUpLoadDoesNotOverwriteTheCloudRecordBeforeItIsRead) {
    const SaveRecord remote = Sample(9);
    PlantCloudRecord(remote);
    // The long read opens a gap between the open and the adoption, and the save below falls into
    // it.
    cloud->SetDelayFrames(Op::Read, 4);
    StartUp();
    Pump(2);                       // signed in, opened; the read is on its way
    save->Current().currency = 1;  // the local fresh record
    save->Save();
    // One frame into the four-frame read, the save must still be held back: a commit now would
    // replace currency 1009 with the local 1.
    Pump(1);
    EXPECT_EQ(cloud->Commits().size(), 0u);
    EXPECT_EQ(cloud->StoredData(SaveState::cloudSaveName), SaveCodec::ToBase64(remote));
    Pump(5);
    ASSERT_TRUE(save->Loaded());
    EXPECT_EQ(save->Current().currency, remote.currency) << "the cloud record was adopted";
    EXPECT_EQ(cloud->Commits().size(), 0u) << "the stale local save was not committed";
    // With the read over and the record adopted, saving works normally again, and what goes out is
    // the adopted currency 1009.
    save->Save();
    Pump(3);
    ASSERT_EQ(cloud->Commits().size(), 1u);
    EXPECT_EQ(SaveCodec::DecodeBase64(cloud->Commits()[0].data, "c").record.currency, remote.currency);
}

TEST_F(CloudSyncTest, FailedOpenDuringASaveKeepsTheLevelsPendingGains) {
    SignIn();
    save->Current() = Sample(1);
    // No start-up load runs in this test, so the state is marked as loaded by hand.
    save->SetLoaded(true);
    save->Save();  // main file on disk holds the record without this level's gains
    Pump(3);
    // These gains sit in the cache, apart from the stored record. A failed save must not empty it,
    // or the player would lose them.
    save->AddItem("item-new");
    save->Cache().temporaryCurrency = 35;
    save->Current().currentSubLevel = 2;
    // Armed after the first save has been pumped through, so it is the second save's open that
    // fails.
    cloud->FailNext(Op::Open, ServiceStatus::NetworkError);
    save->Save();
    Pump(3);
    EXPECT_TRUE(log.Contains("Couldn't open savestate via google play services NetworkError"));
    EXPECT_EQ(save->Cache().temporaryItems, (std::vector<std::string>{"item-new"}));
    EXPECT_EQ(save->Cache().temporaryCurrency, 35);
    EXPECT_EQ(save->Current().currentSubLevel, 2);
    EXPECT_EQ(SuccessfulCommits(), 1);
    EXPECT_TRUE(save->DoSave()) << "the text waits for the next save";
    // The failure was armed for one open, so this retry gets through and brings the successful
    // commits from 1 to 2.
    save->Save();
    Pump(3);
    EXPECT_EQ(SuccessfulCommits(), 2);
    EXPECT_EQ(SaveCodec::DecodeBase64(cloud->Commits().back().data, "c").record.currentSubLevel, 2);
}

TEST_F(CloudSyncTest, ReadFailureUsesTheCloudCopyFile) {
    // There is no main file, so currency 1005 can come only from the cloud copy, and 1006 would
    // mean that the failed read was used after all.
    Write(SaveState::CloudBackupPath(), FileBytes(Sample(5)));
    PlantCloudRecord(Sample(6));
    cloud->FailNext(Op::Read, ServiceStatus::NetworkError);
    StartUp();
    Pump(3);
    ASSERT_TRUE(save->Loaded());
    // A record from the copy file counts as local, even though that file holds what once came from
    // the cloud.
    EXPECT_FALSE(save->UsingCloudState());
    EXPECT_EQ(save->Current().currency, Sample(5).currency);
}

TEST_F(CloudSyncTest, EmptyOrDamagedCloudDataKeepsTheLocalRecordAndFinishesAtOnce) {
    // Each pair is the text stored in the cloud and the log line it must cause. With nullptr no
    // line is checked, as an empty saved game is not an error.
    const std::pair<std::string, const char*> cases[] = {
        {"", nullptr},
        {"not base64!", "Cloud File is corrupted, Coudln't read Base64"},
        {"w6k=", "Cloud File is corrupted, Coudln't read Text"},  // Base64 of a non-ASCII byte pair
        {"e30K", "Cloud File is damaged"},                        // "{}\n": no record in it
        {"eyJjdXJyZW5jeSI6", "Cloud File is corrupted, Coudln't read JSON"},
    };
    int round = 0;
    for (const auto& [data, line] : cases) {
        SCOPED_TRACE(data);
        // Files, save state, manager and cloud are all renewed in each round, so no case can pass
        // or fail on what the one before it left behind.
        SaveState::Delete();
        Restart();
        CloudSaveManager::Reset();
        // The round number gives each cloud its own folder, which keeps the data stored by an
        // earlier case out of this one.
        cloud = std::make_unique<LocalCloudSavedGames>(dir / ("cloud-" + std::to_string(++round)), queue);
        Services::Set set;
        set.cloud = cloud.get();
        Services::Install(set);
        // For the empty text nothing is planted, so the start-up meets a saved game without any
        // version.
        if (!data.empty()) cloud->AddConflictingVersion(SaveState::cloudSaveName, data, 1);
        Write(SaveState::Path(), FileBytes(Sample(8)));
        // Cleared so that a message from an earlier round cannot satisfy this round's check.
        log.Clear();
        StartUp();
        Pump(3);
        EXPECT_TRUE(save->Loaded()) << "nothing is left to wait for";
        EXPECT_FALSE(save->UsingCloudState());
        if (line) {
            EXPECT_TRUE(log.Contains(line)) << line;
        }
        EXPECT_EQ(save->Current().currency, Sample(8).currency);
        EXPECT_EQ(SaveCodec::DecodeFile(*Files::ReadAll(SaveState::Path()), "main").record.currency,
                  Sample(8).currency)
            << "the main file is left as it was";
    }
}

TEST_F(CloudSyncTest, FailedReadKeepsTheNewestValidLocalRecord) {
    // main, cloud copy -> which currency the start-up keeps
    SaveRecord older = Sample(5);
    // Both samples carry the same lastPlayed date, so the played hours, 1 against 9, are what
    // makes one record newer.
    older.statistics.totalPlayedHours = 1;
    SaveRecord newer = Sample(6);
    newer.statistics.totalPlayedHours = 9;
    const struct {
        const char* what;
        std::optional<SaveRecord> main;
        std::string cloudCopy;  // file bytes; empty: no file
        int currency;
    } cases[] = {
        {"main newer than the cloud copy", newer, FileBytes(older), newer.currency},
        {"cloud copy newer than main", older, FileBytes(newer), newer.currency},
        {"damaged cloud copy", older, "garbage", older.currency},
        {"only a cloud copy", std::nullopt, FileBytes(older), older.currency},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveState::Delete();
        Restart();
        CloudSaveManager::Reset();
        // Unlike the test above, this one keeps the same cloud object in all rounds, so requests
        // left from the last round are dropped here.
        queue.Clear();
        Services::Set set;
        set.cloud = cloud.get();
        Services::Install(set);
        if (c.main) Write(SaveState::Path(), FileBytes(*c.main));
        if (!c.cloudCopy.empty()) Write(SaveState::CloudBackupPath(), c.cloudCopy);
        PlantCloudRecord(Sample(7));
        // The planted record has currency 1007, which no case expects: if the read went through,
        // every round would fail.
        cloud->FailNext(Op::Read, ServiceStatus::NetworkError);
        StartUp();
        Pump(3);
        ASSERT_TRUE(save->Loaded());
        EXPECT_EQ(save->Current().currency, c.currency);
        // In the second case the game runs on 1006 from the cloud copy while the main file must
        // still hold 1005.
        if (c.main) {
            EXPECT_EQ(SaveCodec::DecodeFile(*Files::ReadAll(SaveState::Path()), "main").record.currency,
                      c.main->currency)
                << "loading rewrites no main file";
        }
    }
}

TEST_F(CloudSyncTest, LateCloudAnswerAfterTheTimeoutDoesNotReplaceTheRunningRecord) {
    PlantCloudRecord(Sample(2));
    Write(SaveState::Path(), FileBytes(Sample(1)));
    cloud->SetDelayFrames(Op::Read, 10);
    StartUp();
    // Two frames cover the sign-in and the open, which leaves the ten-frame read outstanding.
    Pump(2);
    save->IgnoreCloudState();  // the 7-second timeout
    // A late adoption would replace the running record and its cache, so this value shows whether
    // the level's gains survive.
    save->Cache().temporaryCurrency = 12;
    save->Save();
    EXPECT_EQ(cloud->Commits().size(), 0u);
    // Twelve frames outlast the read's ten, so the late answer has certainly arrived before the
    // checks: 1001 must stay and 1002 must be ignored.
    Pump(12);
    EXPECT_EQ(save->Current().currency, Sample(1).currency);
    EXPECT_EQ(save->Cache().temporaryCurrency, 12);
    EXPECT_FALSE(save->UsingCloudState());
    // The save held back during the read goes out once the read has ended.
    Pump(3);
    ASSERT_EQ(cloud->Commits().size(), 1u);
    EXPECT_EQ(SaveCodec::DecodeBase64(cloud->Commits()[0].data, "c").record.currency, Sample(1).currency);
}

TEST_F(CloudSyncTest, FailedStartUpOpenLoadsTheLocalFiles) {
    Write(SaveState::Path(), FileBytes(Sample(3)));
    // The failure comes one step earlier than a failed read, so two frames, sign-in and open, are
    // enough to reach the local files.
    cloud->FailNext(Op::Open, ServiceStatus::Timeout);
    StartUp();
    Pump(2);
    ASSERT_TRUE(save->Loaded());
    EXPECT_EQ(save->Current().currency, Sample(3).currency);
    EXPECT_TRUE(log.Contains("Couldn't open savestate via google play services Timeout"));
}

TEST_F(CloudSyncTest, NothingIsSentWhileSignedOut) {
    // Signed out, a save must not even open the saved game, whatever the number of frames pumped.
    save->Current() = Sample();
    save->Save();
    Pump(3);
    EXPECT_EQ(cloud->OpenCount(), 0);
    EXPECT_EQ(CloudSaveManager::GetUserName(), "---");
    SignIn();
    EXPECT_EQ(CloudSaveManager::GetUserName(), "Player");
    CloudSaveManager::Event("kills", 3);
    EXPECT_EQ(cloud->EventCount("kills"), 3u);
}

TEST_F(CloudSyncTest, StartUpLoadTakesTheCloudRecordOrTheLocalFilesAfterTheTimeout) {
    Write(SaveState::Path(), FileBytes(Sample(1)));
    PlantCloudRecord(Sample(2));
    {
        // The inner block ends this StartupLoad before Restart destroys the save state that was
        // passed to Begin.
        StartupLoad startup;
        startup.Begin(*save);
        // Three frames are enough for sign-in, open and read. At 1/60 s each they stay far below
        // the timeout, so finishing here means that the cloud answered.
        for (int i = 0; i < 3 && !startup.Done(); ++i) {
            Pump();
            startup.Update(1.0f / 60);
        }
        ASSERT_TRUE(startup.Done());
        EXPECT_EQ(save->Current().currency, Sample(2).currency);
    }

    // The cloud never answers the open: after 7 s of real time the local files are used.
    Restart();
    cloud->SetHold(true);
    StartupLoad startup;
    startup.Begin(*save);
    float waited = 0;
    // Done must turn true on the 14th step, as 14 × 0.5 = 7.0. The limit of 10 ends the loop if
    // the timeout never fires.
    while (!startup.Done() && waited < 10) {
        Pump();
        startup.Update(0.5f);
        waited += 0.5f;
    }
    EXPECT_TRUE(startup.Done());
    EXPECT_FLOAT_EQ(waited, 7.0f);
    EXPECT_EQ(save->Current().currency, Sample(1).currency);
}

TEST_F(CloudSyncTest, StartUpLoadWithoutTheOptInUsesTheLocalFilesAtOnce) {
    Write(SaveState::Path(), FileBytes(Sample(3)));
    // Must be cleared before Begin, which decides on the path. Without a single pump the load is
    // then done and the cloud has seen no open.
    PlayerPreferences::signIntoSocial = false;
    StartupLoad startup;
    startup.Begin(*save);
    EXPECT_TRUE(startup.Done());
    EXPECT_EQ(save->Current().currency, Sample(3).currency);
    EXPECT_EQ(cloud->OpenCount(), 0);
}
