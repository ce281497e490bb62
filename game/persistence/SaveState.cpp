#include "game/persistence/SaveState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/app/App.h"
#include "engine/app/Base64.h"
#include "engine/app/Files.h"
#include "engine/app/SaveWriter.h"
#include "engine/core/Log.h"
#include "engine/services/CloudSavedGames.h"
#include "game/persistence/CloudSaveManager.h"
#include "game/persistence/SaveCatalogue.h"

namespace vantora::game {
namespace {

using Stage = SaveCodec::Stage;

// Where the start-up cloud load stands.
enum class Startup { Idle, Opening, Reading, Over };

struct Holder {
    std::optional<SaveRecord> current;
    bool loaded = false;
    bool usingCloudState = false;
    std::string encodedString;
    SaveState::PlayTime totalPlayTime;
    Startup startup = Startup::Idle;
    // The newest main save not yet committed to the cloud, with its played time.
    std::optional<std::pair<std::string, SaveState::PlayTime>> pendingCommit;
    bool commitOpenInFlight = false;
    const SaveCatalogue* catalogue = nullptr;
    std::function<float()> clock;
    Event<> onCloudSaveLoaded;
    Event<> onItemsCleared;
    Event<> onWeaponUpgradesCleared;
    // Reused buffers so a save allocates nothing once they have grown.
    std::string json, base64, file;
};

Holder& H() {
    static Holder holder;
    return holder;
}

float Now() {
    Holder& h = H();
    if (h.clock) return h.clock();
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

const char* StageName(Stage stage) {
    switch (stage) {
        case Stage::Base64:
            return "Base64";
        case Stage::Text:
            return "Text";
        case Stage::Json:
            return "JSON";
        case Stage::None:
            break;
    }
    return "";
}

void LogStageError(Stage stage, bool backup) {
    const std::string name = StageName(stage);
    if (backup)
        Log::Error("Backup File is corrupted, Coudln't read " + name);
    else
        Log::Error("Savefile is corrupted, Coudln't read " + name + " - Load backup");
}

void MakeFreshCurrent() {
    H().current = SaveRecord::Fresh();
    H().current->statistics.lastCheckedTime = Now();
}

void WarnVersion(const SaveRecord& r) {
    if (r.gameVersion.empty() || r.gameVersion != App::Version())
        Log::Info("Savestate version is different from current version! Trying to load");
}

void FilterGuids(std::vector<std::string>& list, bool items, const SaveCatalogue& cat,
                 std::string_view source, const char* field) {
    std::erase_if(list, [&](const std::string& guid) {
        const bool known = items ? cat.HasItem(guid) : cat.HasSkin(guid);
        if (!known)
            Log::Warning(std::string(source) + ": unknown " + (items ? "item" : "skin") + " \"" + guid +
                         "\" in " + field + "; ignored");
        return !known;
    });
}

void ClampField(int& value, int low, int high, int replacement, std::string_view source, const char* field) {
    if (value >= low && value <= high) return;
    Log::Warning(std::string(source) + ": field \"" + field + "\" = " + std::to_string(value) +
                 " is out of range; using " + std::to_string(replacement));
    value = replacement;
}

}  // namespace

// ---- the record ----

SaveRecord& SaveState::Current() {
    if (!H().current) Load(false, false);
    return *H().current;
}

bool SaveState::HasCurrent() {
    return H().current.has_value();
}

void SaveState::Sanitize(State& r, std::string_view source) {
    ClampField(r.playerHealth, 1, startPlayerHealth, startPlayerHealth, source, "playerHealth");
    ClampField(r.playerArmor, 0, std::numeric_limits<int>::max(), 0, source, "playerArmor");
    ClampField(r.currency, 0, std::numeric_limits<int>::max(), 0, source, "currency");
    ClampField(r.currentWorld, 0, std::numeric_limits<int>::max(), 0, source, "currentWorld");
    ClampField(r.currentContract, 0, std::numeric_limits<int>::max(), 0, source, "currentContract");
    ClampField(r.currentSubLevel, 0, std::numeric_limits<int>::max(), 0, source, "currentSubLevel");
    auto& st = r.statistics;
    ClampField(st.totalPlayedHours, 0, 10'000'000, 0, source, "statistics.totalPlayedHours");
    ClampField(st.totalPlayedMinutes, 0, 59, 0, source, "statistics.totalPlayedMinutes");
    ClampField(st.totalPlayedSeconds, 0, 59, 0, source, "statistics.totalPlayedSeconds");
    if (!std::isfinite(st.lastCheckedTime)) st.lastCheckedTime = 0;

    const SaveCatalogue* cat = H().catalogue;
    if (!cat) return;
    // Position: each index must name an existing world, contract and sub-level.
    const int worlds = cat->WorldCount();
    if (worlds > 0 && r.currentWorld >= worlds) {
        const int world = worlds > 1 ? 1 : 0;
        Log::Warning(std::string(source) + ": field \"currentWorld\" = " + std::to_string(r.currentWorld) +
                     " names no world; starting world " + std::to_string(world) + " from its beginning");
        r.currentWorld = world;
        r.currentContract = r.currentSubLevel = 0;
    }
    const int contracts = cat->ContractCount(r.currentWorld);
    if (contracts > 0 && r.currentContract >= contracts) {
        Log::Warning(std::string(source) +
                     ": field \"currentContract\" = " + std::to_string(r.currentContract) +
                     " names no contract; starting the world's first contract");
        r.currentContract = r.currentSubLevel = 0;
    }
    const int subLevels = cat->SubLevelCount(r.currentWorld, r.currentContract);
    if (subLevels > 0 && r.currentSubLevel >= subLevels) {
        Log::Warning(std::string(source) +
                     ": field \"currentSubLevel\" = " + std::to_string(r.currentSubLevel) +
                     " names no sub-level; starting the contract from its beginning");
        r.currentSubLevel = 0;
    }
    if (!r.selectedSkin.empty() && !cat->HasSkin(r.selectedSkin)) {
        Log::Warning(std::string(source) + ": unknown skin \"" + r.selectedSkin +
                     "\" in selectedSkin; ignored");
        r.selectedSkin.clear();
    }
    if (!r.currentSelectedWeapon.empty() && !cat->HasItem(r.currentSelectedWeapon)) {
        Log::Warning(std::string(source) + ": unknown item \"" + r.currentSelectedWeapon +
                     "\" in currentSelectedWeapon; ignored");
        r.currentSelectedWeapon.clear();
    }
    FilterGuids(r.unlockedSkins, false, *cat, source, "unlockedSkins");
    FilterGuids(r.unlockedItems, true, *cat, source, "unlockedItems");
    FilterGuids(r.forceItems, true, *cat, source, "forceItems");
    FilterGuids(r.currentItems, true, *cat, source, "currentItems");
}

void SaveState::Adopt(State record) {
    record.cache = State::Cache{};
    // The stored clock value belongs to the run that wrote it; measure from now on.
    record.statistics.lastCheckedTime = Now();
    H().current = std::move(record);
}

// ---- files ----

std::filesystem::path SaveState::Path() {
    return App::DataDir() / "state.nvs";
}
std::filesystem::path SaveState::BackupPath() {
    return App::DataDir() / "state-prev.nvs";
}
std::filesystem::path SaveState::CloudBackupPath() {
    return App::DataDir() / "state-cl.nvs";
}

void SaveState::Save(bool backUp, bool cloudBackup) {
    Holder& h = H();
    if (!h.current) return;
    State& r = *h.current;
    r.gameVersion = App::Version();
    CheckPlayedTime();
    h.totalPlayTime = PlayTime{r.statistics.totalPlayedHours, r.statistics.totalPlayedMinutes,
                               r.statistics.totalPlayedSeconds};
    SaveCodec::ToJsonTo(r, h.json);
    h.base64.clear();

    Base64::EncodeTo(h.json, h.base64);
    h.encodedString.assign(h.base64);
    SaveCodec::ScrambleTo(h.base64, h.file);
    const auto path = cloudBackup ? CloudBackupPath() : (backUp ? BackupPath() : Path());
    // Written whole or not at all, off the frame: a crash mid-save leaves the previous file.
    SaveWriter::Shared().Write(path, h.file);
    if (!backUp && !cloudBackup) QueueCloudCommit(h.encodedString, h.totalPlayTime);
}

bool SaveState::Load(bool backUp, bool cloudBackUp) {
    Holder& h = H();
    const auto path = cloudBackUp ? CloudBackupPath() : (backUp ? BackupPath() : Path());
    const bool isBackup = backUp && !cloudBackUp;
    Files::RemoveStaleTemporaries(path);
    const auto bytes = Files::ReadAll(path);
    if (!bytes) {
        if (cloudBackUp) {
            Log::Info("Cloud save not found - Load local state");
            Load(false, false);
            return false;
        }
        if (!backUp) {
            Log::Info("Savefile not found - Load backup");
            return Load(true, false);
        }
        Log::Info("No Savefile found");
        MakeFreshCurrent();
        return false;
    }
    SaveCodec::Result decoded = SaveCodec::DecodeFile(*bytes, path.string());
    if (decoded.failed != Stage::None) {
        LogStageError(decoded.failed, isBackup);
        if (!isBackup) return Load(true, false);
        MakeFreshCurrent();
        return true;
    }
    WarnVersion(decoded.record);
    Sanitize(decoded.record, path.string());
    Adopt(std::move(decoded.record));
    if (!backUp && !cloudBackUp && !h.usingCloudState) Save(true, false);
    h.current->cache = State::Cache{};
    return true;
}

std::optional<SaveState::State> SaveState::LoadFile() {
    const auto path = Path();
    const auto bytes = Files::ReadAll(path);
    if (!bytes) return std::nullopt;
    SaveCodec::Result decoded = SaveCodec::DecodeFile(*bytes, path.string());
    if (decoded.failed != Stage::None)
        throw SaveFileError(path.string() + ": cannot read " + StageName(decoded.failed) + " (" +
                            decoded.detail + ")");
    Sanitize(decoded.record, path.string());
    decoded.record.cache = State::Cache{};
    return std::move(decoded.record);
}

void SaveState::Delete() {
    for (const auto& p : {Path(), BackupPath(), CloudBackupPath()})
        if (Files::Exists(p)) Files::Remove(p);
}

// ---- play time and the run ----

void SaveState::CheckPlayedTime() {
    auto& st = Current().statistics;
    const float now = Now();
    const float elapsed = now - st.lastCheckedTime;
    if (!(elapsed >= 0)) {
        // The clock restarted (a record from an earlier run): measure from now, never subtract.
        st.lastCheckedTime = now;
        return;
    }
    if (elapsed <= 1) return;
    const auto whole = static_cast<long long>(elapsed);
    // Move the reference by the whole seconds counted so fractions are not lost save by save.
    st.lastCheckedTime += static_cast<float>(whole);
    if (st.lastCheckedTime > now) st.lastCheckedTime = now;
    long long seconds = static_cast<long long>(st.totalPlayedSeconds) + whole;
    long long minutes = st.totalPlayedMinutes + seconds / 60;
    long long hours = st.totalPlayedHours + minutes / 60;
    st.totalPlayedSeconds = static_cast<int>(seconds % 60);
    st.totalPlayedMinutes = static_cast<int>(minutes % 60);
    st.totalPlayedHours = static_cast<int>(std::min<long long>(hours, std::numeric_limits<int>::max()));
}

void SaveState::AddItem(const std::string& guid) {
    Cache().temporaryItems.push_back(guid);
}

void SaveState::ValidateItems(bool validateCurrency) {
    State& r = Current();
    r.currentItems.insert(r.currentItems.end(), r.cache.temporaryItems.begin(), r.cache.temporaryItems.end());
    r.cache.temporaryItems.clear();
    if (validateCurrency) {
        r.currency += r.cache.temporaryCurrency;
        r.cache.temporaryCurrency = 0;
    }
}

void SaveState::ClearItems() {
    State& r = Current();
    r.cache.temporaryItems.clear();
    r.currentItems.clear();
    r.ownsReviveBooster = false;
    H().onItemsCleared.Invoke();
}

void SaveState::ResetGameplay() {
    State& r = Current();
    r.usedFreeReroll = false;
    r.usedFreeRevive = false;
    r.showWeapons = true;
    r.playerHealth = startPlayerHealth;
    r.playerArmor = 0;
    r.currentSelectedWeapon.clear();
    r.currency += r.cache.temporaryCurrency;
    r.cache.temporaryCurrency = 0;
    H().onWeaponUpgradesCleared.Invoke();
    ClearItems();
}

void SaveState::CompleteReset() {
    ResetGameplay();
    Delete();
    MakeFreshCurrent();
}

// ---- holder state ----

bool SaveState::Loaded() {
    return H().loaded;
}
void SaveState::SetLoaded(bool loaded) {
    H().loaded = loaded;
}
bool SaveState::UsingCloudState() {
    return H().usingCloudState;
}
bool SaveState::DoSave() {
    return H().pendingCommit.has_value();
}
const std::string& SaveState::EncodedString() {
    return H().encodedString;
}
SaveState::PlayTime SaveState::TotalPlayTime() {
    return H().totalPlayTime;
}
Event<>& SaveState::OnCloudSaveLoaded() {
    return H().onCloudSaveLoaded;
}
Event<>& SaveState::OnItemsCleared() {
    return H().onItemsCleared;
}
Event<>& SaveState::OnWeaponUpgradesCleared() {
    return H().onWeaponUpgradesCleared;
}
void SaveState::SetCatalogue(const SaveCatalogue* catalogue) {
    H().catalogue = catalogue;
}
void SaveState::SetClock(std::function<float()> clock) {
    H().clock = std::move(clock);
}

void SaveState::Reset() {
    SaveWriter::Shared().Flush();  // the last record reaches its folder before anything changes
    Holder& h = H();
    h.current.reset();
    h.loaded = h.usingCloudState = false;
    h.encodedString.clear();
    h.totalPlayTime = {};
    h.startup = Startup::Idle;
    h.pendingCommit.reset();
    h.commitOpenInFlight = false;
    h.catalogue = nullptr;
    h.clock = {};
    h.onCloudSaveLoaded.Clear();
    h.onItemsCleared.Clear();
    h.onWeaponUpgradesCleared.Clear();
}

// ---- cloud ----

void SaveState::LoadCloudState() {
    Holder& h = H();
    if (h.startup == Startup::Opening || h.startup == Startup::Reading) return;
    if (!CloudSaveManager::SignedIn()) return;  // no open, no answer: the start-up timeout decides
    h.startup = Startup::Opening;
    CloudSaveManager::OpenSavedGame(cloudSaveName, [](bool ok, const SavedGame& game) {
        OnCloudStateOpened(ok ? ServiceStatus::Success : ServiceStatus::InternalError, game);
    });
}

void SaveState::IgnoreCloudState() {
    Load(false, false);
    H().loaded = true;
}

void SaveState::OnCloudStateOpened(ServiceStatus status, const SavedGame& game) {
    Holder& h = H();
    if (status != ServiceStatus::Success) {
        h.startup = Startup::Over;
        if (!h.loaded) IgnoreCloudState();
        StartupCloudLoadEnded(false);
        return;
    }
    h.startup = Startup::Reading;
    CloudSaveManager::LoadGame(game, [](bool ok, const std::string& data) { OnCloudStateLoaded(ok, data); });
}

void SaveState::OnCloudStateLoaded(bool success, const std::string& data) {
    Holder& h = H();
    h.startup = Startup::Over;
    if (h.loaded) {
        // The start-up timeout already loaded the local files and play went on; adopting the
        // cloud record now would pull the record out from under the running game.
        Log::Info("Cloud save arrived after the local state was loaded; keeping the local state");
        StartupCloudLoadEnded(false);
        return;
    }
    if (!success) {
        Load(false, true);
        FinishCloudLoad();
        StartupCloudLoadEnded(false);
        return;
    }
    Log::Info("Loaded from google cloud");
    if (data.empty()) {
        Load(false, true);
        StartupCloudLoadEnded(false);
        return;
    }
    const bool ascii =
        std::all_of(data.begin(), data.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    SaveCodec::Result decoded;
    if (!ascii)
        decoded.failed = Stage::Base64;
    else
        decoded = SaveCodec::DecodeBase64(data, "cloud saved game");
    if (decoded.failed != Stage::None) {
        Log::Error(std::string("Cloud File is corrupted, Coudln't read ") + StageName(decoded.failed));
        Load(false, true);
        StartupCloudLoadEnded(false);
        return;
    }
    WarnVersion(decoded.record);
    Sanitize(decoded.record, "cloud saved game");
    Adopt(std::move(decoded.record));
    h.usingCloudState = true;
    Save(false, true);
    FinishCloudLoad();
    StartupCloudLoadEnded(true);
}

void SaveState::FinishCloudLoad() {
    Holder& h = H();
    Current().cache = State::Cache{};
    h.onCloudSaveLoaded.Invoke();
    h.loaded = true;
}

void SaveState::StartupCloudLoadEnded(bool adopted) {
    Holder& h = H();
    // A save made while the cloud record was being read was of the record the cloud one has
    // now replaced; committing it would throw the cloud progress away.
    if (adopted) h.pendingCommit.reset();
    if (h.pendingCommit) StartCommit();
}

void SaveState::QueueCloudCommit(std::string base64, PlayTime playTime) {
    Holder& h = H();
    if (base64.empty()) return;
    // Each save keeps its own text; only the newest one is committed.
    h.pendingCommit.emplace(std::move(base64), playTime);
    if (h.startup == Startup::Opening || h.startup == Startup::Reading) return;  // not before the read
    if (h.commitOpenInFlight) return;  // the open under way commits the newest text
    StartCommit();
}

void SaveState::StartCommit() {
    Holder& h = H();
    if (!CloudSaveManager::SignedIn() || h.commitOpenInFlight || !h.pendingCommit) return;
    h.commitOpenInFlight = true;
    CloudSaveManager::OpenSavedGame(cloudSaveName, [](bool ok, const SavedGame& game) {
        Holder& hh = H();
        hh.commitOpenInFlight = false;
        if (!ok) {
            // Keep the text for the next save; the record in memory (and the level's pending
            // gains) stay as they are.
            return;
        }
        if (!hh.pendingCommit || hh.pendingCommit->first.empty()) return;
        auto [text, playTime] = std::move(*hh.pendingCommit);
        hh.pendingCommit.reset();
        Log::Info("Saved to google cloud");
        CloudSaveManager::SaveGame(game, text, playTime.TotalSeconds());
        hh.encodedString.clear();
    });
}

}  // namespace vantora::game
