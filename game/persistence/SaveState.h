#pragma once
// One game's save record and its three files in the data folder: the main file, the backup of
// the last main file that loaded, and the copy of the last record from the cloud. Also the cloud
// hand-off: every main save is committed to the cloud saved game.
// Owned by the game's context (GameContext::saveState) of the runtime's world, the one world
// every level loads into, so one record outlives every level; Of(world) reaches it and makes a
// fresh one (nothing loaded yet) for a world that has none, so a test that builds a fresh world
// starts from a fresh record. A save copies the record on the frame and hands the copy to the
// writer this object was given, whose thread encodes and writes it; the cloud service's answers
// come back to the object that asked and are dropped once it is gone. Its destructor waits for
// its last write.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Event.h"
#include "game/persistence/SaveCodec.h"
#include "game/persistence/SaveRecord.h"

namespace vantora {
class SaveWriter;
class World;
struct SavedGame;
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

    // A record not loaded yet, saved through the process's writer or `writer`.
    SaveState();
    explicit SaveState(SaveWriter& writer);
    ~SaveState();
    SaveState(const SaveState&) = delete;
    SaveState& operator=(const SaveState&) = delete;

    // The save state of the world's game, made (not loaded) on first use.
    static SaveState& Of(World& world);

    // The current record; loads it (Load(false, false)) when there is none.
    State& Current();
    State::Statistics& Stats() { return Current().statistics; }
    State::Cache& Cache() { return Current().cache; }
    bool HasCurrent() const;
    bool IsFirstSubLevel() { return Current().currentSubLevel == 0; }
    // Needs the sub-level count of the loaded contract.
    bool IsLastSubLevel(int subLevelCount) { return Current().currentSubLevel + 1 == subLevelCount; }
    bool IsTutorial() { return Current().currentWorld == 0; }

    // Writes the current record: the cloud copy if `cloudBackup`, else the backup if `backUp`,
    // else the main file, which is also handed to the cloud.
    void Save(bool backUp = false, bool cloudBackup = false);
    // Reads a record into Current() with the fallbacks main -> backup -> fresh record.
    bool Load(bool backUp = false, bool cloudBackUp = false);
    // Reads the main file without making it current; nothing when it does not exist.
    // Throws SaveFileError when it is damaged.
    std::optional<State> LoadFile();
    // Adds the time since the last accepted update to the play-time counters.
    void CheckPlayedTime();
    void AddItem(const std::string& guid);
    // Confirms the level's items (and coins when `validateCurrency`); does not save.
    void ValidateItems(bool validateCurrency);
    void ClearItems();
    // Ends the run; does not save.
    void ResetGameplay();
    // Deletes the three files.
    static void Delete();
    // ResetGameplay, Delete, and a fresh record; does not save.
    void CompleteReset();

    // Start-up load from the cloud saved game (after a successful sign-in).
    void LoadCloudState();
    // Loads the local files (unless the record is already loaded) and marks the start-up load
    // finished. Once the start-up load has finished it does nothing: a running game's record
    // is never reloaded under it.
    void IgnoreCloudState();
    // A cloud record that arrived after the start-up load had finished and is newer (longer
    // played time) than the record in play waits here; the game manager adopts it at the next
    // level load. True when it was adopted (and written to the cloud copy).
    bool AdoptPendingCloudRecord();
    bool HasPendingCloudRecord() const;
    // Removes the temporary files a killed save left beside any of the three files.
    static void RemoveStaleTemporaries();
    // The start-up load has taken a record (local or cloud).
    bool Loaded() const;
    void SetLoaded(bool loaded);
    bool UsingCloudState() const;
    // A main save is waiting to be committed to the cloud.
    bool DoSave() const;
    // The Base64 text of the last save until its cloud hand-off ends.
    const std::string& EncodedString();
    PlayTime TotalPlayTime() const;
    // Raised when the start-up cloud load has finished.
    Event<>& OnCloudSaveLoaded();
    // Raised whenever another record becomes current (loaded, adopted from the cloud, fresh).
    Event<>& OnRecordReplaced();
    // Raised by ClearItems, for the item catalogue's run state.
    Event<>& OnItemsCleared();
    // Raised by ResetGameplay where the player's weapon copy loses its upgrade flags.
    Event<>& OnWeaponUpgradesCleared();

    static std::filesystem::path Path();
    static std::filesystem::path BackupPath();
    static std::filesystem::path CloudBackupPath();

    // GUIDs and indices of loaded records are checked against this (null: not checked).
    void SetCatalogue(const SaveCatalogue* catalogue);
    // Engine seconds since start, for the play-time counters (default: a monotonic clock).
    void SetClock(std::function<float()> clock);
    // Checks an untrusted record: clamps absurd numbers, drops unknown GUIDs. `source` names
    // the file in the warnings.
    void Sanitize(State& record, std::string_view source) const;

  private:
    // Where the start-up cloud load stands.
    enum class Startup { Idle, Opening, Reading, Over };
    using EncodedRef = std::shared_ptr<EncodedSave>;

    // Engine seconds for the play-time counters.
    float Now() const;
    void MakeFreshCurrent();
    // A cloud answer's callback that runs `then` on this object only while it lives.
    template <typename... Args>
    std::function<void(Args...)> WhileAlive(void (SaveState::*then)(Args...));
    void OnCommitOpened(bool ok, const SavedGame& game);
    void OnCloudStateOpened(bool ok, const SavedGame& game);
    void OnCloudStateLoaded(bool success, const std::string& data);
    void FinishCloudLoad();
    void StartupCloudLoadEnded(bool adopted);
    void QueueCloudCommit(std::shared_ptr<EncodedSave> save, PlayTime playTime);
    void StartCommit();
    void Adopt(State record);
    // The newest valid local record: the main file (with its fallbacks), or the cloud copy
    // when that holds more played time. A damaged copy never wins.
    void LoadNewestLocal();

    SaveWriter& writer_;
    std::optional<SaveRecord> current_;
    bool loaded_ = false;
    bool usingCloudState_ = false;
    std::string encodedString_;  // the last save's text, once taken from `encoded_`
    EncodedRef encoded_;         // the last main save, while its text is not taken yet
    PlayTime totalPlayTime_;
    Startup startup_ = Startup::Idle;
    // The newest main save not yet committed to the cloud, with its played time.
    std::optional<std::pair<EncodedRef, PlayTime>> pendingCommit_;
    bool commitOpenInFlight_ = false;
    const SaveCatalogue* catalogue_ = nullptr;
    std::function<float()> clock_;
    // A newer cloud record that came after the start-up load; adopted at the next level load.
    std::optional<SaveRecord> pendingCloud_;
    Event<> onCloudSaveLoaded_;
    Event<> onRecordReplaced_;
    Event<> onItemsCleared_;
    Event<> onWeaponUpgradesCleared_;
    // Held by this object only; the cloud answers keep a weak copy and are dropped once it goes.
    std::shared_ptr<SaveState*> alive_;
};

}  // namespace vantora::game
