/*
 * Drives the save state against real files and a settable clock, and reads the log to see which
 * way a load went. A load takes the main file, falls back to the backup and ends with a fresh
 * record; a cloud load starts from the cloud copy instead. Current loads on first use, while Save
 * copies the record and leaves encoding and writing to SaveWriter's thread, which Flush waits for.
 * Further tests follow play time, level gains, resets and the limits that a catalogue sets on
 * loaded values.
 */
#include "engine/app/Base64.h"
#include "engine/app/SaveWriter.h"
#include "engine/scene/World.h"
#include "game/core/GameContext.h"
#include "game/persistence/SaveCatalogue.h"
#include "tests/game/persistence/PersistenceFixture.h"

using namespace vantora;
using namespace vantora::game;
using vantora::game::testing::PersistenceTest;

namespace {

// What a file holds for the fallback table.
enum class FileState { Missing, BadBase64, BadText, BadJson, Empty, WrongType, Good };

const char* StageWord(FileState s) {
    switch (s) {
        case FileState::BadBase64:
            return "Base64";
        case FileState::BadText:
            return "Text";
        case FileState::BadJson:
            return "JSON";
        case FileState::Empty:
        case FileState::WrongType:
            return "damaged";
        default:
            return "";
    }
}

// Builds contents that get exactly as far as the chosen state: a damaged one passes the earlier
// decoding steps and fails at its own. Missing gives an empty string, and the caller writes no
// file for it.
std::string Bytes(FileState s, const SaveRecord& good) {
    switch (s) {
        case FileState::BadBase64:
            return "\xE5\xA8\xB7 definitely not scrambled Base64";
        case FileState::BadText:
            return SaveCodec::Scramble(Base64::Encode("{\"currency\":\"\xC3\xA9\"}"));
        case FileState::BadJson:
            return SaveCodec::Scramble(Base64::Encode("{\"currency\":12"));
        case FileState::Empty:
            return SaveCodec::Scramble(Base64::Encode("{}"));
        case FileState::WrongType: {
            std::string json = SaveCodec::ToJson(good);
            // The replaced text is 16 characters long: 14 for the quoted name, then the colon and
            // the digit 2. The sample must therefore be in world 2; otherwise find returns npos
            // and replace throws std::out_of_range.
            json.replace(json.find("\"currentWorld\":2"), 16, "\"currentWorld\":\"2\"");
            return SaveCodec::Scramble(Base64::Encode(json));
        }
        case FileState::Good:
            return SaveCodec::Scramble(SaveCodec::ToBase64(good));
        case FileState::Missing:
            break;
    }
    return {};
}

}  // namespace

using SaveStateTest = PersistenceTest;

// Runs all 49 pairs of main and backup state and works out the expected log lines, record and
// result for each pair.
TEST_F(SaveStateTest, FallbackFromMainToBackupToFreshRecord) {
    const FileState states[] = {FileState::Missing, FileState::BadBase64, FileState::BadText,
                                FileState::BadJson, FileState::Empty,     FileState::WrongType,
                                FileState::Good};
    const SaveRecord mainRecord = Sample(1);
    const SaveRecord backupRecord = Sample(2);
    for (const FileState main : states) {
        for (const FileState backup : states) {
            SCOPED_TRACE(::testing::Message()
                         << "main " << static_cast<int>(main) << ", backup " << static_cast<int>(backup));
            SaveState::Delete();
            Restart();
            if (main != FileState::Missing) Write(SaveState::Path(), Bytes(main, mainRecord));
            if (backup != FileState::Missing) Write(SaveState::BackupPath(), Bytes(backup, backupRecord));
            log.Clear();

            const bool result = save->Load(false, false);

            // Each expected line starts so; damage lines go on with the path and the reason.
            std::vector<std::string> expected;
            auto damaged = [](FileState f) { return f != FileState::Missing && f != FileState::Good; };
            // Two kinds of damage read differently: contents that decode but lack fields or have a
            // wrong type are "damaged", while a failed stage is "corrupted" and named. A main file
            // with cut JSON gives "Savefile is corrupted, Coudln't read JSON - Load backup"; the
            // spelling has to match the log's.
            auto damageLine = [](FileState f, bool backupFile) {
                if (f == FileState::Empty || f == FileState::WrongType)
                    return std::string(backupFile ? "Backup File is damaged"
                                                  : "Savefile is damaged - Load backup");
                return std::string(backupFile ? "Backup File is corrupted, Coudln't read "
                                              : "Savefile is corrupted, Coudln't read ") +
                       StageWord(f) + (backupFile ? "" : " - Load backup");
            };
            SaveRecord expectedRecord = SaveRecord::Fresh();
            // Load returns false only when the main file cannot be used and the backup is missing.
            // A damaged backup still gives true, although the record is then a fresh one.
            bool expectedResult = true;
            if (main == FileState::Good) {
                expectedRecord = mainRecord;
            } else {
                if (main == FileState::Missing) {
                    expected.push_back("Savefile not found - Load backup");
                } else {
                    // A damaged main file logs two lines, the damage and the name of the copy kept
                    // aside, before the backup is tried. With BadJson and no backup, three lines
                    // are expected in all.
                    expected.push_back(damageLine(main, false));
                    expected.push_back(SaveState::Path().string() + ": the damaged file is kept as ");
                }
                if (backup == FileState::Missing) {
                    expected.push_back("No Savefile found");
                    expectedResult = false;
                } else if (backup == FileState::Good) {
                    expectedRecord = backupRecord;
                } else {
                    expected.push_back(damageLine(backup, true));
                }
            }
            const auto lines = Lines();
            ASSERT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_TRUE(lines[i].starts_with(expected[i])) << lines[i] << "\nexpected: " << expected[i];
                // The expected beginnings of damage lines stop before the path, so the file name's
                // ending is searched for separately.
                if (lines[i].find("damaged (") != std::string::npos ||
                    lines[i].find("Coudln't") != std::string::npos) {
                    EXPECT_NE(lines[i].find(".nvs"), std::string::npos) << "names the file: " << lines[i];
                }
            }
            // A damaged main file is kept aside, never overwritten by the next save.
            EXPECT_EQ(Files::Exists(SaveState::Path().string() + ".damaged"), damaged(main));
            if (damaged(main)) {
                EXPECT_EQ(*Files::ReadAll(SaveState::Path().string() + ".damaged"), Bytes(main, mainRecord));
            }
            // Removed so that a copy made for this pair is not mistaken for one made by the next.
            std::filesystem::remove(SaveState::Path().string() + ".damaged");
            EXPECT_EQ(result, expectedResult);
            SaveRecord got = save->Current();
            // The clock reference restarts at the load; everything else is the file's.
            EXPECT_EQ(got.statistics.lastCheckedTime, now);
            got.statistics.lastCheckedTime = expectedRecord.statistics.lastCheckedTime;
            // No fixed date can be expected in a fresh record, so lastPlayed is taken from the
            // result; the other fields still have to match.
            if (expectedRecord == SaveRecord::Fresh()) expectedRecord.lastPlayed = got.lastPlayed;
            EXPECT_EQ(got, expectedRecord);
            // Only a good main file refreshes the backup, with the same record.
            if (main == FileState::Good) {
                const auto backupNow =
                    SaveCodec::DecodeFile(*Files::ReadAll(SaveState::BackupPath()), "backup");
                ASSERT_EQ(backupNow.failed, SaveCodec::Stage::None);
                EXPECT_EQ(backupNow.record.currency, mainRecord.currency);
            } else if (backup != FileState::Missing) {
                // After a fallback the backup must still hold its old bytes, damaged or not, since
                // the main file had nothing good to replace them with.
                EXPECT_EQ(Files::ReadAll(SaveState::BackupPath()), Bytes(backup, backupRecord));
            }
        }
    }
}

TEST_F(SaveStateTest, FirstAccessWithNoFilesGivesAFreshRecord) {
    // Load is not called here: the first Current does the loading, as the two log lines show, and
    // hands out the fresh record.
    const SaveRecord& r = save->Current();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Savefile not found - Load backup", "No Savefile found"}));
    EXPECT_EQ(r.currentWorld, 0);
    EXPECT_EQ(r.currentContract, 0);
    EXPECT_EQ(r.currentSubLevel, 0);
    EXPECT_EQ(r.playerHealth, 100);
    EXPECT_EQ(r.playerArmor, 0);
    EXPECT_EQ(r.currency, 0);
    EXPECT_TRUE(r.showWeapons);
    EXPECT_EQ(r.lastPlayed.size(), 8u);
    EXPECT_TRUE(save->IsTutorial());
    EXPECT_TRUE(save->IsFirstSubLevel());
}

// A save is of the record as it is when Save is called: the frame only copies it, and changes
// made afterwards (while the writer's thread encodes and writes it) reach only later saves.
TEST_F(SaveStateTest, EachFileHoldsTheRecordAsItWasWhenSaved) {
    save->Current() = Sample();
    auto decode = [](const std::filesystem::path& path) {
        const auto bytes = Files::ReadAll(path);
        EXPECT_TRUE(bytes.has_value()) << path;
        return SaveCodec::DecodeFile(bytes.value_or(""), path.string()).record;
    };
    for (int round = 0; round < 3; ++round) {  // the snapshots are reused from round to round
        SCOPED_TRACE(round);
        // In round 1 the backup must hold 101 and the main file 201, while the record in memory
        // already says 301. A save that kept a reference in place of a copy could write a later
        // value.
        save->Current().currency = 100 + round;
        save->Save(true, false);
        save->Current().currency = 200 + round;
        save->Current().unlockedItems.push_back("after-the-backup");
        save->Save();
        // Copied after Save, so that anything Save itself changes in the record, such as the play
        // time, is part of what is expected.
        const SaveRecord mainRecord = save->Current();
        save->Current().currency = 300 + round;
        save->Current().unlockedItems.clear();
        SaveWriter::Shared().Flush();
        EXPECT_EQ(decode(SaveState::BackupPath()).currency, 100 + round);
        const SaveRecord written = decode(SaveState::Path());
        EXPECT_EQ(written.currency, 200 + round);
        EXPECT_EQ(written.unlockedItems, mainRecord.unlockedItems);
        // EncodedString gives the text of the last save, not of the record in memory, whose
        // currency and items have moved on.
        EXPECT_EQ(save->EncodedString(), SaveCodec::ToBase64(mainRecord)) << "the cloud's text";
    }
}

TEST_F(SaveStateTest, SaveThenLoadKeepsTheRecordAndEmptiesTheCache) {
    save->Current() = Sample();
    save->Cache().temporaryCurrency = 40;
    save->Cache().temporaryItems = {"pending"};
    save->Save();
    const SaveRecord saved = save->Current();
    ASSERT_TRUE(Files::Exists(SaveState::Path()));
    EXPECT_EQ(save->EncodedString(), SaveCodec::ToBase64(saved));

    Restart();
    log.Clear();
    ASSERT_TRUE(save->Load());
    // The message is evaluated only when the check fails, so front is not called on an empty list.
    EXPECT_TRUE(Lines().empty()) << Lines().front();
    SaveRecord expected = saved;
    expected.cache = {};
    expected.statistics.lastCheckedTime = now;  // the clock reference restarts at a load
    EXPECT_EQ(save->Current(), expected);
}

TEST_F(SaveStateTest, RecordOfAnotherVersionIsUsedUnchangedAfterTheVersionLine) {
    // An empty version counts as different too; in both cases one line is logged and the load
    // succeeds.
    for (const char* version : {"0.0.1", ""}) {
        SaveRecord r = Sample();
        r.gameVersion = version;
        Write(SaveState::Path(), FileBytes(r));
        Restart();
        log.Clear();
        ASSERT_TRUE(save->Load());
        EXPECT_EQ(Lines(), (std::vector<std::string>{
                               "Savestate version is different from current version! Trying to load"}));
        EXPECT_EQ(save->Current().currency, r.currency);
    }
}

TEST_F(SaveStateTest, CloudCopyFallsBackToTheLocalFiles) {
    Write(SaveState::Path(), FileBytes(Sample(1)));
    // The result is false because no cloud copy was found, even though the main file has been
    // loaded in its place.
    EXPECT_FALSE(save->Load(false, true));
    EXPECT_EQ(Lines().front(), "Cloud save not found - Load local state");
    EXPECT_EQ(save->Current().currency, Sample(1).currency);

    // A damaged cloud copy goes to the backup copy, not the main file.
    Write(SaveState::CloudBackupPath(), "garbage");
    // The main file still holds Sample(1), so getting the currency of Sample(2) shows that the
    // backup was read.
    Write(SaveState::BackupPath(), FileBytes(Sample(2)));
    log.Clear();
    EXPECT_TRUE(save->Load(false, true));
    EXPECT_TRUE(Lines().front().starts_with("Savefile is corrupted, Coudln't read Base64 - Load backup"));
    EXPECT_NE(Lines().front().find(SaveState::CloudBackupPath().string()), std::string::npos);
    EXPECT_EQ(save->Current().currency, Sample(2).currency);
}

// LoadFile tells its outcomes apart by form: an empty optional for no file, a record for a good
// one and a SaveFileError for a damaged one. Reading a good file leaves the save state without a
// current record.
TEST_F(SaveStateTest, LoadFileReturnsTheMainRecordWithoutAdoptingIt) {
    EXPECT_FALSE(save->LoadFile().has_value());
    Write(SaveState::Path(), FileBytes(Sample(3)));
    const auto r = save->LoadFile();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->currency, Sample(3).currency);
    EXPECT_FALSE(save->HasCurrent());
    Write(SaveState::Path(), "damaged");
    EXPECT_THROW(save->LoadFile(), SaveFileError);
}

TEST_F(SaveStateTest, PlayedTimeCarriesAndNeverRunsBackwards) {
    save->Current();  // fresh record, reference = now
    auto& st = save->Stats();
    st = {0, 59, 59, now};
    // One whole second carries 0:59:59 over to 1:00:00; the remaining half is not counted yet.
    now += 1.5f;
    save->CheckPlayedTime();
    EXPECT_EQ(st.totalPlayedHours, 1);
    EXPECT_EQ(st.totalPlayedMinutes, 0);
    EXPECT_EQ(st.totalPlayedSeconds, 0);

    // Calls less than a second apart add nothing and leave the reference alone.
    // The reference moved by the whole second counted (the half second is kept).
    const float reference = st.lastCheckedTime;
    EXPECT_EQ(reference, now - 0.5f);
    // The kept half second and these 0.4 s make 0.9 s, still short of a whole second.
    now += 0.4f;
    save->CheckPlayedTime();
    EXPECT_EQ(st.lastCheckedTime, reference);
    EXPECT_EQ(st.totalPlayedSeconds, 0);
    now += 0.3f;  // 1.2 s since the reference
    save->CheckPlayedTime();
    EXPECT_EQ(st.totalPlayedSeconds, 1);

    // A reference from a longer earlier run (clock restarted): nothing is taken away.
    st.lastCheckedTime = now + 5000;
    save->CheckPlayedTime();
    EXPECT_EQ(st.totalPlayedHours, 1);
    EXPECT_EQ(st.totalPlayedSeconds, 1);
    EXPECT_EQ(st.lastCheckedTime, now);
    // The reference was moved back to now, so these ten seconds count: 1 + 10 = 11. Had it stayed
    // 5000 s ahead, the difference would still be negative.
    now += 10;
    save->CheckPlayedTime();
    EXPECT_EQ(st.totalPlayedSeconds, 11);
}

TEST_F(SaveStateTest, PlayedTimeAfterARestartCountsOnlyThisRun) {
    // Saved by a run whose clock had reached 5000 s.
    SaveRecord r = Sample();
    r.statistics = {1, 0, 0, 5000};
    Write(SaveState::Path(), FileBytes(r));
    // Load sets the reference to 3 and Save counts the play time up to 63, which adds 60 s: one
    // hour becomes 1:01:00, or 3660 s. Measured from the stored 5000, the difference would be
    // negative and the minute would be lost.
    now = 3;  // the new run has just started
    save->Load();
    now = 63;
    save->Save();
    EXPECT_EQ(save->Stats().totalPlayedHours, 1);
    EXPECT_EQ(save->Stats().totalPlayedMinutes, 1);
    EXPECT_EQ(save->Stats().totalPlayedSeconds, 0);
    EXPECT_EQ(save->TotalPlayTime().TotalSeconds(), 3660);
}

TEST_F(SaveStateTest, LevelGainsAreConfirmedOrKeptAsAsked) {
    save->Current().currentItems = {"a"};
    save->AddItem("b");
    save->AddItem("c");
    save->Cache().temporaryCurrency = 30;
    // With false only the items are confirmed: b and c follow a in the list, and the 30 coins stay
    // in the cache. With true the coins are added as well, here 0 + 30.
    save->ValidateItems(false);
    EXPECT_EQ(save->Current().currentItems, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(save->Cache().temporaryItems.empty());
    EXPECT_EQ(save->Cache().temporaryCurrency, 30);
    EXPECT_EQ(save->Current().currency, 0);
    save->ValidateItems(true);
    EXPECT_EQ(save->Cache().temporaryCurrency, 0);
    EXPECT_EQ(save->Current().currency, 30);
}

TEST_F(SaveStateTest, ResetGameplayEndsTheRunButKeepsTheCoins) {
    save->Current() = Sample();
    save->Cache().temporaryCurrency = 7;
    save->Cache().temporaryItems = {"t"};
    int itemsCleared = 0, upgradesCleared = 0;
    save->OnItemsCleared().Subscribe([&] { ++itemsCleared; });
    save->OnWeaponUpgradesCleared().Subscribe([&] { ++upgradesCleared; });
    save->ResetGameplay();
    const SaveRecord& r = save->Current();
    EXPECT_FALSE(r.usedFreeReroll);
    EXPECT_FALSE(r.usedFreeRevive);
    EXPECT_TRUE(r.showWeapons);
    EXPECT_EQ(r.playerHealth, 100);
    EXPECT_EQ(r.playerArmor, 0);
    EXPECT_TRUE(r.currentSelectedWeapon.empty());
    // Coins still in the cache are added to the currency, not dropped with the run: 1001 + 7 =
    // 1008.
    EXPECT_EQ(r.currency, Sample().currency + 7);
    EXPECT_EQ(r.cache.temporaryCurrency, 0);
    EXPECT_TRUE(r.currentItems.empty());
    EXPECT_TRUE(r.cache.temporaryItems.empty());
    EXPECT_FALSE(r.ownsReviveBooster);
    EXPECT_EQ(itemsCleared, 1);
    EXPECT_EQ(upgradesCleared, 1);
    // Progress outside the run stays.
    EXPECT_EQ(r.unlockedItems, Sample().unlockedItems);
    EXPECT_EQ(r.currentWorld, Sample().currentWorld);
}

TEST_F(SaveStateTest, CompleteResetDeletesTheFilesAndTheNextSaveWritesAFreshRecord) {
    save->Current() = Sample();
    // Three saves fill the three places in turn: main file, backup and cloud copy.
    save->Save();
    save->Save(true, false);
    save->Save(false, true);
    ASSERT_TRUE(Files::Exists(SaveState::BackupPath()) && Files::Exists(SaveState::CloudBackupPath()));
    save->CompleteReset();
    EXPECT_FALSE(Files::Exists(SaveState::Path()));
    EXPECT_FALSE(Files::Exists(SaveState::BackupPath()));
    EXPECT_FALSE(Files::Exists(SaveState::CloudBackupPath()));
    EXPECT_EQ(save->Current().currency, 0);
    // The reset leaves a fresh record in memory, and saving it creates the main file again with
    // currency 0, not the sample's 1001.
    save->Save();
    EXPECT_EQ(save->LoadFile()->currency, 0);
}

namespace {

// A small fixed content: worlds 0 to 2, contracts 0 and 1 in each world, and sub-levels 0 to 3 in
// each contract. Names are accepted by their prefix, with weapon-bow as the one item outside the
// item- pattern.
struct Catalogue : SaveCatalogue {
    bool HasItem(std::string_view g) const override { return g.starts_with("item-") || g == "weapon-bow"; }
    bool HasSkin(std::string_view g) const override { return g.starts_with("skin-"); }
    int WorldCount() const override { return 3; }
    int ContractCount(int) const override { return 2; }
    int SubLevelCount(int, int) const override { return 4; }
};

}  // namespace

TEST_F(SaveStateTest, UntrustedRecordIsCheckedAgainstTheCatalogue) {
    Catalogue catalogue;
    // Set before Load, because the values are checked against the catalogue as the record is
    // loaded.
    save->SetCatalogue(&catalogue);
    SaveRecord r = Sample();
    r.selectedSkin = "../../etc/passwd";
    r.unlockedSkins = {"skin-0", "hat"};
    r.currentItems = {"item-a", "gone", "item-c"};
    r.currentSelectedWeapon = "laser";
    r.currentSubLevel = 9;
    r.playerHealth = 5000;
    r.playerArmor = -3;
    r.currency = -100;
    r.statistics.totalPlayedSeconds = 75;
    Write(SaveState::Path(), FileBytes(r));
    ASSERT_TRUE(save->Load());
    const SaveRecord& got = save->Current();
    // An unknown single name becomes empty, while a list loses only its unknown entries and keeps
    // the order of the others.
    EXPECT_TRUE(got.selectedSkin.empty());
    EXPECT_EQ(got.unlockedSkins, (std::vector<std::string>{"skin-0"}));
    EXPECT_EQ(got.currentItems, (std::vector<std::string>{"item-a", "item-c"}));
    EXPECT_TRUE(got.currentSelectedWeapon.empty());
    EXPECT_EQ(got.currentWorld, 2);
    EXPECT_EQ(got.currentContract, 1);
    EXPECT_EQ(got.currentSubLevel, 3) << "beyond the list: the last sub-level";
    // These numbers are brought to the nearest limit: health 5000 to 100, armour -3 and currency
    // -100 to 0. The seconds differ: 75 is reset to 0, not cut to 59.
    EXPECT_EQ(got.playerHealth, 100);
    EXPECT_EQ(got.playerArmor, 0);
    EXPECT_EQ(got.currency, 0);
    EXPECT_EQ(got.statistics.totalPlayedSeconds, 0);
    for (const char* what : {"unknown skin \"../../etc/passwd\"", "unknown skin \"hat\" in unlockedSkins",
                             "unknown item \"gone\" in currentItems", "unknown item \"laser\"",
                             "\"currentSubLevel\"", "\"playerHealth\"", "\"playerArmor\"", "\"currency\""})
        EXPECT_TRUE(log.Contains(what)) << what;

    // A world beyond the list restarts at world 1 (world 0 is the tutorial).
    r = Sample();
    // The contract and sub-level only had meaning in the stored world, so both go back to 0 and
    // the sample's 1 and 3 are not kept.
    r.currentWorld = 7;
    Write(SaveState::Path(), FileBytes(r));
    save->Load();
    EXPECT_EQ(save->Current().currentWorld, 1);
    EXPECT_EQ(save->Current().currentContract, 0);
    EXPECT_EQ(save->Current().currentSubLevel, 0);
}

// Contracts finished count the contracts after the tutorial (two per world in this catalogue):
// a record older than the count, or one with a damaged count, gets at least every contract
// before its position, and never more than the content holds.
TEST_F(SaveStateTest, FinishedContractsAreAtLeastThoseBeforeThePositionAndAtMostAllOfThem) {
    Catalogue catalogue;
    save->SetCatalogue(&catalogue);
    // A contract's number counts from the first one in world 1. With two per world, contract 1 of
    // world 2 is (2 - 1) * 2 + 1 = 3, and worlds 1 and 2 hold 4 in all.
    EXPECT_EQ(catalogue.ContractNumber(0, 1), -1) << "the tutorial is not counted";
    EXPECT_EQ(catalogue.ContractNumber(2, 1), 3);
    EXPECT_EQ(catalogue.ContractsAfterTutorial(), 4);
    // A row gives the position, the count in the file and the count after the load. The stored
    // count is raised to the position's number, kept at 0 or more and capped at 4: at world 2,
    // contract 1, a stored 0 becomes 3, and the stored 99 becomes 4.
    const struct {
        int world, contract, stored, loaded;
    } cases[] = {
        {0, 0, 0, 0},   // the tutorial
        {1, 1, 0, 1},   // an older record: the first harbour contract is behind it
        {2, 1, 0, 3},   //
        {1, 0, 4, 4},   // every contract finished, replaying the first
        {2, 0, 99, 4},  // more than the content holds
        {1, 0, -5, 0},  // damaged
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.world) + "/" + std::to_string(c.contract) + " " +
                     std::to_string(c.stored));
        SaveRecord r = Sample();
        r.currentWorld = c.world;
        r.currentContract = c.contract;
        r.currentSubLevel = 0;
        r.finishedContracts = c.stored;
        Write(SaveState::Path(), FileBytes(r));
        ASSERT_TRUE(save->Load());
        EXPECT_EQ(save->Current().finishedContracts, c.loaded);
    }
}

TEST_F(SaveStateTest, UnwritableDataFolderKeepsTheRecordInMemory) {
    // Makes a folder with something in it at the save file's own path, so that no file can be
    // written there.
    std::filesystem::create_directories(SaveState::Path() / "blocker");
    save->Current() = Sample();
    save->Save();
    SaveWriter::Shared().Flush();  // saves are written off the frame; the failure is told after
    EXPECT_EQ(save->Current().currency, Sample().currency);
    EXPECT_TRUE(log.Contains("state.nvs"));
}

// A world's game has its own record, made on first use and loaded from the folder: a world made
// after another has changed its record in memory starts from what is on disk, not from that.
TEST_F(SaveStateTest, EachWorldsGameHasItsOwnRecordLoadedOnFirstUse) {
    Write(SaveState::Path(), FileBytes(Sample(3)));
    World first;
    EXPECT_EQ(GameContext::Of(first).saveState, nullptr) << "made on first use only";
    SaveState& a = SaveState::Of(first);
    EXPECT_EQ(&SaveState::Of(first), &a);
    // Changed in memory only and not saved, so the second world must still see the currency from
    // the file.
    a.Current().currency = 5;
    World second;
    SaveState& b = SaveState::Of(second);
    EXPECT_NE(&a, &b);
    EXPECT_EQ(b.Current().currency, Sample(3).currency);
    EXPECT_EQ(a.Current().currency, 5);
}
