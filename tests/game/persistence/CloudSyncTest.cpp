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
    ServiceQueue queue;
    std::unique_ptr<LocalCloudSavedGames> cloud;

    void SetUp() override {
        PersistenceTest::SetUp();
        cloud = std::make_unique<LocalCloudSavedGames>(dir / "cloud", queue);
        Services::Set set;
        set.cloud = cloud.get();
        Services::Install(set);
    }
    void TearDown() override {
        queue.Clear();
        PersistenceTest::TearDown();
    }
    void Pump(int frames = 1) {
        for (int i = 0; i < frames; ++i) queue.Pump();
    }
    void SignIn() {
        CloudSaveManager::Initialize();
        CloudSaveManager::SignIn();
        Pump();
        ASSERT_TRUE(CloudSaveManager::SignedIn());
    }
    // The start-up path the game manager takes with the opt-in set.
    void StartUp() {
        CloudSaveManager::Initialize();
        CloudSaveManager::OnSignIn().Subscribe([](bool ok) {
            if (ok)
                SaveState::LoadCloudState();
            else
                SaveState::IgnoreCloudState();
        });
        CloudSaveManager::SignIn();
    }
    // Puts `record` in the cloud saved game, as another device would have.
    void PlantCloudRecord(const SaveRecord& record, double playedTime = 100) {
        cloud->AddConflictingVersion(SaveState::cloudSaveName, SaveCodec::ToBase64(record), playedTime);
    }
    int SuccessfulCommits() const {
        int n = 0;
        for (const auto& c : cloud->Commits()) n += c.status == ServiceStatus::Success;
        return n;
    }
};

TEST_F(CloudSyncTest, DeclinedSignInFallsBackToLocalFilesAndIsNotAskedAgain) {
    Write(SaveState::Path(), FileBytes(Sample(4)));
    cloud->SetPlayerAcceptsSignIn(false);
    StartUp();
    EXPECT_FALSE(SaveState::Loaded());
    Pump();
    EXPECT_TRUE(SaveState::Loaded());
    EXPECT_EQ(SaveState::Current().currency, Sample(4).currency);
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
    remote.gameVersion = "0.0.9";
    PlantCloudRecord(remote);
    int loadedEvents = 0;
    SaveState::OnCloudSaveLoaded().Subscribe([&] { ++loadedEvents; });
    StartUp();
    Pump(3);  // sign-in, open, read
    ASSERT_TRUE(SaveState::Loaded());
    EXPECT_TRUE(SaveState::UsingCloudState());
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(SaveState::Current().currency, remote.currency);
    EXPECT_TRUE(log.Contains("Loaded from google cloud"));
    EXPECT_TRUE(log.Contains("Savestate version is different from current version! Trying to load"));
    const auto copy = SaveCodec::DecodeFile(*Files::ReadAll(SaveState::CloudBackupPath()), "copy");
    ASSERT_EQ(copy.failed, SaveCodec::Stage::None);
    EXPECT_EQ(copy.record.currency, remote.currency);
    EXPECT_FALSE(Files::Exists(SaveState::Path()));
    EXPECT_EQ(SuccessfulCommits(), 0) << "adopting the cloud record must not write it back";

    SaveState::Save();
    EXPECT_EQ(SaveState::LoadFile()->currency, remote.currency);
    // While the record came from the cloud, loading the main file leaves the backup alone.
    SaveState::Load();
    EXPECT_FALSE(Files::Exists(SaveState::BackupPath()));
}

TEST_F(CloudSyncTest, ConflictingVersionsResolveToTheLongestPlayTime) {
    PlantCloudRecord(Sample(1), 500);
    PlantCloudRecord(Sample(2), 9000);
    PlantCloudRecord(Sample(3), 20);
    StartUp();
    Pump(3);
    ASSERT_TRUE(SaveState::Loaded());
    EXPECT_EQ(SaveState::Current().currency, Sample(2).currency);
    EXPECT_EQ(cloud->StoredVersionCount(SaveState::cloudSaveName), 1u);
}

TEST_F(CloudSyncTest, TwoSavesBeforeOneOpenResultCommitOnceWithTheNewestRecord) {
    SignIn();
    SaveState::Current() = Sample(1);
    cloud->SetDelayFrames(Op::Open, 3);
    SaveState::Save();
    SaveState::Current().currency = 4242;
    SaveState::Save();
    Pump(5);
    ASSERT_EQ(cloud->Commits().size(), 1u);
    EXPECT_FALSE(cloud->Commits()[0].data.empty());
    const auto committed = SaveCodec::DecodeBase64(cloud->Commits()[0].data, "commit");
    ASSERT_EQ(committed.failed, SaveCodec::Stage::None);
    EXPECT_EQ(committed.record.currency, 4242);
    EXPECT_EQ(cloud->Commits()[0].update.playedTimeSeconds, SaveState::TotalPlayTime().TotalSeconds());
    EXPECT_EQ(cloud->Commits()[0].update.description.rfind("Saved game at ", 0), 0u);
    EXPECT_TRUE(log.Contains("Saved to google cloud"));
    EXPECT_TRUE(log.Contains("Savestate successfully sent to google play services"));
    EXPECT_EQ(cloud->StoredData(SaveState::cloudSaveName), cloud->Commits()[0].data);
    EXPECT_TRUE(SaveState::EncodedString().empty());
    EXPECT_FALSE(SaveState::DoSave());

    // A later save opens and commits again.
    SaveState::Save();
    Pump(5);
    EXPECT_EQ(cloud->Commits().size(), 2u);
}

TEST_F(CloudSyncTest, SaveDuringTheStartUpLoadDoesNotOverwriteTheCloudRecordBeforeItIsRead) {
    const SaveRecord remote = Sample(9);
    PlantCloudRecord(remote);
    cloud->SetDelayFrames(Op::Read, 4);
    StartUp();
    Pump(2);                            // signed in, opened; the read is on its way
    SaveState::Current().currency = 1;  // the local fresh record
    SaveState::Save();
    Pump(1);
    EXPECT_EQ(cloud->Commits().size(), 0u);
    EXPECT_EQ(cloud->StoredData(SaveState::cloudSaveName), SaveCodec::ToBase64(remote));
    Pump(5);
    ASSERT_TRUE(SaveState::Loaded());
    EXPECT_EQ(SaveState::Current().currency, remote.currency) << "the cloud record was adopted";
    EXPECT_EQ(cloud->Commits().size(), 0u) << "the stale local save was not committed";
    SaveState::Save();
    Pump(3);
    ASSERT_EQ(cloud->Commits().size(), 1u);
    EXPECT_EQ(SaveCodec::DecodeBase64(cloud->Commits()[0].data, "c").record.currency, remote.currency);
}

TEST_F(CloudSyncTest, FailedOpenDuringASaveKeepsTheLevelsPendingGains) {
    SignIn();
    SaveState::Current() = Sample(1);
    SaveState::SetLoaded(true);
    SaveState::Save();  // main file on disk holds the record without this level's gains
    Pump(3);
    SaveState::AddItem("item-new");
    SaveState::Cache().temporaryCurrency = 35;
    SaveState::Current().currentSubLevel = 2;
    cloud->FailNext(Op::Open, ServiceStatus::NetworkError);
    SaveState::Save();
    Pump(3);
    EXPECT_TRUE(log.Contains("Couldn't open savestate via google play services NetworkError"));
    EXPECT_EQ(SaveState::Cache().temporaryItems, (std::vector<std::string>{"item-new"}));
    EXPECT_EQ(SaveState::Cache().temporaryCurrency, 35);
    EXPECT_EQ(SaveState::Current().currentSubLevel, 2);
    EXPECT_EQ(SuccessfulCommits(), 1);
    EXPECT_TRUE(SaveState::DoSave()) << "the text waits for the next save";
    SaveState::Save();
    Pump(3);
    EXPECT_EQ(SuccessfulCommits(), 2);
    EXPECT_EQ(SaveCodec::DecodeBase64(cloud->Commits().back().data, "c").record.currentSubLevel, 2);
}

TEST_F(CloudSyncTest, ReadFailureUsesTheCloudCopyFile) {
    Write(SaveState::CloudBackupPath(), FileBytes(Sample(5)));
    PlantCloudRecord(Sample(6));
    cloud->FailNext(Op::Read, ServiceStatus::NetworkError);
    StartUp();
    Pump(3);
    ASSERT_TRUE(SaveState::Loaded());
    EXPECT_FALSE(SaveState::UsingCloudState());
    EXPECT_EQ(SaveState::Current().currency, Sample(5).currency);
}

TEST_F(CloudSyncTest, EmptyOrDamagedCloudDataKeepsTheLocalRecordAndFinishesAtOnce) {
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
        SaveState::Delete();
        SaveState::Reset();
        SaveState::SetClock([this] { return now; });
        CloudSaveManager::Reset();
        cloud = std::make_unique<LocalCloudSavedGames>(dir / ("cloud-" + std::to_string(++round)), queue);
        Services::Set set;
        set.cloud = cloud.get();
        Services::Install(set);
        if (!data.empty()) cloud->AddConflictingVersion(SaveState::cloudSaveName, data, 1);
        Write(SaveState::Path(), FileBytes(Sample(8)));
        log.Clear();
        StartUp();
        Pump(3);
        EXPECT_TRUE(SaveState::Loaded()) << "nothing is left to wait for";
        EXPECT_FALSE(SaveState::UsingCloudState());
        if (line) {
            EXPECT_TRUE(log.Contains(line)) << line;
        }
        EXPECT_EQ(SaveState::Current().currency, Sample(8).currency);
        EXPECT_EQ(SaveCodec::DecodeFile(*Files::ReadAll(SaveState::Path()), "main").record.currency,
                  Sample(8).currency)
            << "the main file is left as it was";
    }
}

TEST_F(CloudSyncTest, FailedReadKeepsTheNewestValidLocalRecord) {
    // main, cloud copy -> which currency the start-up keeps
    SaveRecord older = Sample(5);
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
        SaveState::Reset();
        SaveState::SetClock([this] { return now; });
        CloudSaveManager::Reset();
        queue.Clear();
        Services::Set set;
        set.cloud = cloud.get();
        Services::Install(set);
        if (c.main) Write(SaveState::Path(), FileBytes(*c.main));
        if (!c.cloudCopy.empty()) Write(SaveState::CloudBackupPath(), c.cloudCopy);
        PlantCloudRecord(Sample(7));
        cloud->FailNext(Op::Read, ServiceStatus::NetworkError);
        StartUp();
        Pump(3);
        ASSERT_TRUE(SaveState::Loaded());
        EXPECT_EQ(SaveState::Current().currency, c.currency);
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
    Pump(2);
    SaveState::IgnoreCloudState();  // the 7-second timeout
    SaveState::Cache().temporaryCurrency = 12;
    SaveState::Save();
    EXPECT_EQ(cloud->Commits().size(), 0u);
    Pump(12);
    EXPECT_EQ(SaveState::Current().currency, Sample(1).currency);
    EXPECT_EQ(SaveState::Cache().temporaryCurrency, 12);
    EXPECT_FALSE(SaveState::UsingCloudState());
    // The save held back during the read goes out once the read has ended.
    Pump(3);
    ASSERT_EQ(cloud->Commits().size(), 1u);
    EXPECT_EQ(SaveCodec::DecodeBase64(cloud->Commits()[0].data, "c").record.currency, Sample(1).currency);
}

TEST_F(CloudSyncTest, FailedStartUpOpenLoadsTheLocalFiles) {
    Write(SaveState::Path(), FileBytes(Sample(3)));
    cloud->FailNext(Op::Open, ServiceStatus::Timeout);
    StartUp();
    Pump(2);
    ASSERT_TRUE(SaveState::Loaded());
    EXPECT_EQ(SaveState::Current().currency, Sample(3).currency);
    EXPECT_TRUE(log.Contains("Couldn't open savestate via google play services Timeout"));
}

TEST_F(CloudSyncTest, NothingIsSentWhileSignedOut) {
    SaveState::Current() = Sample();
    SaveState::Save();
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
        StartupLoad startup;
        startup.Begin();
        for (int i = 0; i < 3 && !startup.Done(); ++i) {
            Pump();
            startup.Update(1.0f / 60);
        }
        ASSERT_TRUE(startup.Done());
        EXPECT_EQ(SaveState::Current().currency, Sample(2).currency);
    }

    // The cloud never answers the open: after 7 s of real time the local files are used.
    SaveState::Reset();
    SaveState::SetClock([this] { return now; });
    cloud->SetHold(true);
    StartupLoad startup;
    startup.Begin();
    float waited = 0;
    while (!startup.Done() && waited < 10) {
        Pump();
        startup.Update(0.5f);
        waited += 0.5f;
    }
    EXPECT_TRUE(startup.Done());
    EXPECT_FLOAT_EQ(waited, 7.0f);
    EXPECT_EQ(SaveState::Current().currency, Sample(1).currency);
}

TEST_F(CloudSyncTest, StartUpLoadWithoutTheOptInUsesTheLocalFilesAtOnce) {
    Write(SaveState::Path(), FileBytes(Sample(3)));
    PlayerPreferences::signIntoSocial = false;
    StartupLoad startup;
    startup.Begin();
    EXPECT_TRUE(startup.Done());
    EXPECT_EQ(SaveState::Current().currency, Sample(3).currency);
    EXPECT_EQ(cloud->OpenCount(), 0);
}
