#pragma once
// The process-wide save record and its three files in the data folder: the main file, the
// backup of the last main file that loaded, and the copy of the last record from the cloud.
// Also the cloud hand-off: every main save is committed to the cloud saved game.
// Owned by the process, not by a world: one record outlives every level and world, loaded by the
// game manager's start-up load and read by every world of the process through Current(). The
// save writer's thread and the cloud service's answers, which have no world, work on it too;
// tests start from a fresh record with Reset().
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Event.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveRecord.h"

namespace vantora {
struct SavedGame;
enum class ServiceStatus;
}  // namespace vantora

namespace vantora::game {

class SaveCatalogue;
struct EncodedSave;  // a save queued for the writer's thread

// LoadFile's error for a damaged main file.
class SaveFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class SaveState {
  public:
    using State = SaveRecord;
    static constexpr std::int32_t K = SaveCodec::K;
    static constexpr int startPlayerHealth = SaveRecord::startPlayerHealth;
    // Name of the cloud saved game.
    static constexpr const char* cloudSaveName = "VantoraState";

    // Played time of the record last saved.
    struct PlayTime {
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
        double TotalSeconds() const { return hours * 3600.0 + minutes * 60.0 + seconds; }
    };

    // The current record; loads it (Load(false, false)) when there is none.
    static State& Current();
    static State::Statistics& Stats() { return Current().statistics; }
    static State::Cache& Cache() { return Current().cache; }
    static bool HasCurrent();
    static bool IsFirstSubLevel() { return Current().currentSubLevel == 0; }
    // Needs the sub-level count of the loaded contract.
    static bool IsLastSubLevel(int subLevelCount) { return Current().currentSubLevel + 1 == subLevelCount; }
    static bool IsTutorial() { return Current().currentWorld == 0; }

    // Writes the current record: the cloud copy if `cloudBackup`, else the backup if `backUp`,
    // else the main file, which is also handed to the cloud.
    static void Save(bool backUp = false, bool cloudBackup = false);
    // Reads a record into Current() with the fallbacks main -> backup -> fresh record.
    static bool Load(bool backUp = false, bool cloudBackUp = false);
    // Reads the main file without making it current; nothing when it does not exist.
    // Throws SaveFileError when it is damaged.
    static std::optional<State> LoadFile();
    // Adds the time since the last accepted update to the play-time counters.
    static void CheckPlayedTime();
    static void AddItem(const std::string& guid);
    // Confirms the level's items (and coins when `validateCurrency`); does not save.
    static void ValidateItems(bool validateCurrency);
    static void ClearItems();
    // Ends the run; does not save.
    static void ResetGameplay();
    // Deletes the three files.
    static void Delete();
    // ResetGameplay, Delete, and a fresh record; does not save.
    static void CompleteReset();

    // Start-up load from the cloud saved game (after a successful sign-in).
    static void LoadCloudState();
    // Loads the local files (unless the record is already loaded) and marks the start-up load
    // finished. Once the start-up load has finished it does nothing: a running game's record
    // is never reloaded under it.
    static void IgnoreCloudState();
    // A cloud record that arrived after the start-up load had finished and is newer (longer
    // played time) than the record in play waits here; the game manager adopts it at the next
    // level load. True when it was adopted (and written to the cloud copy).
    static bool AdoptPendingCloudRecord();
    static bool HasPendingCloudRecord();
    // Removes the temporary files a killed save left beside any of the three files.
    static void RemoveStaleTemporaries();
    // The start-up load has taken a record (local or cloud).
    static bool Loaded();
    static void SetLoaded(bool loaded);
    static bool UsingCloudState();
    // A main save is waiting to be committed to the cloud.
    static bool DoSave();
    // The Base64 text of the last save until its cloud hand-off ends.
    static const std::string& EncodedString();
    static PlayTime TotalPlayTime();
    // Raised when the start-up cloud load has finished.
    static Event<>& OnCloudSaveLoaded();
    // Raised whenever another record becomes current (loaded, adopted from the cloud, fresh).
    static Event<>& OnRecordReplaced();
    // Raised by ClearItems, for the item catalogue's run state.
    static Event<>& OnItemsCleared();
    // Raised by ResetGameplay where the player's weapon copy loses its upgrade flags.
    static Event<>& OnWeaponUpgradesCleared();

    static std::filesystem::path Path();
    static std::filesystem::path BackupPath();
    static std::filesystem::path CloudBackupPath();

    // GUIDs and indices of loaded records are checked against this (null: not checked).
    static void SetCatalogue(const SaveCatalogue* catalogue);
    // Engine seconds since start, for the play-time counters (default: a monotonic clock).
    static void SetClock(std::function<float()> clock);
    // Forgets the current record and all holder state (not the files); for tests.
    static void Reset();

    // Checks an untrusted record: clamps absurd numbers, drops unknown GUIDs. `source` names
    // the file in the warnings.
    static void Sanitize(State& record, std::string_view source);

  private:
    static void OnCloudStateOpened(ServiceStatus status, const SavedGame& game);
    static void OnCloudStateLoaded(bool success, const std::string& data);
    static void FinishCloudLoad();
    static void StartupCloudLoadEnded(bool adopted);
    static void QueueCloudCommit(std::shared_ptr<EncodedSave> save, PlayTime playTime);
    static void StartCommit();
    static void Adopt(State record);
    // The newest valid local record: the main file (with its fallbacks), or the cloud copy
    // when that holds more played time. A damaged copy never wins.
    static void LoadNewestLocal();
};

}  // namespace vantora::game
