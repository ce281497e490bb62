#include "game/persistence/SaveState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>

#include "engine/app/App.h"
#include "engine/app/Base64.h"
#include "engine/app/Files.h"
#include "engine/app/SaveWriter.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/services/CloudSavedGames.h"
#include "game/core/GameContext.h"
#include "game/persistence/CloudSaveManager.h"
#include "game/persistence/SaveCatalogue.h"

namespace vantora::game {

// A save on its way to the disk: the record as it was when saved, copied on the frame and
// encoded on the save writer's thread into its file's bytes and `base64` (the cloud's text).
struct EncodedSave {
    SaveRecord record;
    std::filesystem::path path;
    std::string json, base64;
};

namespace {

// Spent saves come back here (from whichever thread lets go of them last), so the next save
// copies its record into strings that have their size already instead of allocating them.
struct SavePool {
    std::mutex mutex;
    std::vector<std::unique_ptr<EncodedSave>> spare;
    static SavePool& Get() {
        static SavePool* pool = new SavePool;  // never destroyed: the writer may return one at exit
        return *pool;
    }
    std::shared_ptr<EncodedSave> Take() {
        std::unique_ptr<EncodedSave> e;
        {
            std::lock_guard lock(mutex);
            if (!spare.empty()) e = std::move(spare.back()), spare.pop_back();
        }
        if (!e) e = std::make_unique<EncodedSave>();
        return std::shared_ptr<EncodedSave>(e.release(), [](EncodedSave* done) {
            SavePool& p = Get();
            std::lock_guard lock(p.mutex);
            if (p.spare.size() < 4)
                p.spare.emplace_back(done);
            else
                delete done;
        });
    }
};

// The Base64 text of a queued save: waits until its file is written. Empty when a later save
// of the same file replaced it before it was made.
const std::string& TextOf(SaveWriter& writer, const EncodedSave& e) {
    writer.FlushPath(e.path);
    return e.base64;
}

using Stage = SaveCodec::Stage;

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

// Why a decoded file cannot be used, for the log.
std::string DamageText(const SaveCodec::Result& decoded) {
    return decoded.failed != Stage::None ? decoded.detail : decoded.damage;
}

void LogDamage(const SaveCodec::Result& decoded, bool backup, const std::filesystem::path& path) {
    const std::string why = " (" + path.string() + ": " + DamageText(decoded) + ")";
    if (decoded.failed == Stage::None) {
        Log::Error(backup ? "Backup File is damaged" + why : "Savefile is damaged - Load backup" + why);
        return;
    }
    const std::string name = StageName(decoded.failed);
    if (backup)
        Log::Error("Backup File is corrupted, Coudln't read " + name + why);
    else
        Log::Error("Savefile is corrupted, Coudln't read " + name + " - Load backup" + why);
}

// Keeps a damaged main file for a later look instead of letting the next save replace it.
void KeepAside(const std::filesystem::path& path) {
    const std::filesystem::path aside = path.string() + ".damaged";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec)
        Log::Warning(path.string() + ": cannot keep the damaged file as " + aside.string() + ": " +
                     ec.message());
    else
        Log::Warning(path.string() + ": the damaged file is kept as " + aside.string());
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

SaveState::SaveState() : SaveState(SaveWriter::Shared()) {}

SaveState::SaveState(SaveWriter& writer) : writer_(writer), alive_(std::make_shared<SaveState*>(this)) {}

SaveState::~SaveState() {
    alive_.reset();   // answers still on their way find nobody
    writer_.Flush();  // the last record reaches its folder before anything else may read it
}

SaveState& SaveState::Of(World& world) {
    GameContext& context = GameContext::Of(world);
    if (!context.saveState) context.saveState = std::make_shared<SaveState>();
    return *context.saveState;
}

float SaveState::Now() const {
    if (clock_) return clock_();
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

void SaveState::MakeFreshCurrent() {
    current_ = SaveRecord::Fresh();
    current_->statistics.lastCheckedTime = Now();
    onRecordReplaced_.Invoke();
}

template <typename... Args>
std::function<void(Args...)> SaveState::WhileAlive(void (SaveState::*then)(Args...)) {
    return [alive = std::weak_ptr<SaveState*>(alive_), then](Args... args) {
        if (const std::shared_ptr<SaveState*> self = alive.lock()) ((**self).*then)(args...);
    };
}

SaveRecord& SaveState::Current() {
    if (!current_) Load(false, false);
    return *current_;
}

bool SaveState::HasCurrent() const {
    return current_.has_value();
}

void SaveState::Sanitize(State& r, std::string_view source) const {
    ClampField(r.playerHealth, 1, startPlayerHealth, startPlayerHealth, source, "playerHealth");
    ClampField(r.playerArmor, 0, std::numeric_limits<int>::max(), 0, source, "playerArmor");
    if (r.currency > State::maxCurrency) {
        Log::Warning(std::string(source) + ": field \"currency\" = " + std::to_string(r.currency) +
                     " is above the most coins a balance holds; using " + std::to_string(State::maxCurrency));
        r.currency = State::maxCurrency;
    }
    ClampField(r.currency, 0, State::maxCurrency, 0, source, "currency");
    ClampField(r.currentWorld, 0, std::numeric_limits<int>::max(), 0, source, "currentWorld");
    ClampField(r.currentContract, 0, std::numeric_limits<int>::max(), 0, source, "currentContract");
    ClampField(r.currentSubLevel, 0, std::numeric_limits<int>::max(), 0, source, "currentSubLevel");
    ClampField(r.finishedContracts, 0, std::numeric_limits<int>::max(), 0, source, "finishedContracts");
    auto& st = r.statistics;
    ClampField(st.totalPlayedHours, 0, 10'000'000, 0, source, "statistics.totalPlayedHours");
    ClampField(st.totalPlayedMinutes, 0, 59, 0, source, "statistics.totalPlayedMinutes");
    ClampField(st.totalPlayedSeconds, 0, 59, 0, source, "statistics.totalPlayedSeconds");
    if (!std::isfinite(st.lastCheckedTime)) st.lastCheckedTime = 0;

    const SaveCatalogue* cat = catalogue_;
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
    // A contract or sub-level beyond its list (content shortened by an update) becomes the
    // last entry, as the level load corrects it.
    const int contracts = cat->ContractCount(r.currentWorld);
    if (contracts > 0 && r.currentContract >= contracts) {
        Log::Warning(std::string(source) +
                     ": field \"currentContract\" = " + std::to_string(r.currentContract) +
                     " names no contract; using the world's last, " + std::to_string(contracts - 1));
        r.currentContract = contracts - 1;
    }
    const int subLevels = cat->SubLevelCount(r.currentWorld, r.currentContract);
    if (subLevels > 0 && r.currentSubLevel >= subLevels) {
        Log::Warning(std::string(source) +
                     ": field \"currentSubLevel\" = " + std::to_string(r.currentSubLevel) +
                     " names no sub-level; using the contract's last, " + std::to_string(subLevels - 1));
        r.currentSubLevel = subLevels - 1;
    }
    // Every contract before the position is finished (a record older than the count, or one
    // whose count was damaged); never more than the content holds.
    if (const int here = cat->ContractNumber(r.currentWorld, r.currentContract); here > r.finishedContracts)
        r.finishedContracts = here;
    if (const int all = cat->ContractsAfterTutorial(); all >= 0 && r.finishedContracts > all)
        r.finishedContracts = all;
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
    current_ = std::move(record);
    onRecordReplaced_.Invoke();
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
    if (!current_) return;
    State& r = *current_;
    r.gameVersion = App::Version();
    r.currency = std::min(r.currency, State::maxCurrency);
    CheckPlayedTime();
    totalPlayTime_ = PlayTime{r.statistics.totalPlayedHours, r.statistics.totalPlayedMinutes,
                              r.statistics.totalPlayedSeconds};
    // The frame only copies the record; the writer's thread encodes and writes it, in order,
    // whole or not at all (a crash mid-save leaves the previous file).
    EncodedRef save = SavePool::Get().Take();
    save->record = r;
    save->path = cloudBackup ? CloudBackupPath() : (backUp ? BackupPath() : Path());
    writer_.Write(save->path, [save](std::string& bytes) {
        SaveCodec::ToJsonTo(save->record, save->json);
        save->base64.clear();  // EncodeTo appends
        Base64::EncodeTo(save->json, save->base64);
        SaveCodec::ScrambleTo(save->base64, bytes);
    });
    if (backUp || cloudBackup) return;
    encoded_ = save;
    encodedString_.clear();
    QueueCloudCommit(std::move(save), totalPlayTime_);
}

bool SaveState::Load(bool backUp, bool cloudBackUp) {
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
    if (!decoded.Usable()) {
        LogDamage(decoded, isBackup, path);
        // The main file is kept aside so that the next save cannot bury what went wrong.
        if (!backUp && !cloudBackUp) KeepAside(path);
        if (!isBackup) return Load(true, false);
        MakeFreshCurrent();
        return true;
    }
    WarnVersion(decoded.record);
    Sanitize(decoded.record, path.string());
    Adopt(std::move(decoded.record));
    if (!backUp && !cloudBackUp && !usingCloudState_) Save(true, false);
    current_->cache = State::Cache{};
    return true;
}

void SaveState::LoadNewestLocal() {
    if (!current_) Load(false, false);
    const auto path = CloudBackupPath();
    const auto bytes = Files::ReadAll(path);
    if (!bytes) return;
    SaveCodec::Result decoded = SaveCodec::DecodeFile(*bytes, path.string());
    if (!decoded.Usable()) {
        Log::Warning(path.string() + ": the copy of the cloud save is damaged (" + DamageText(decoded) +
                     "); not used");
        return;
    }
    if (decoded.record.PlayedSeconds() <= current_->PlayedSeconds()) return;
    Log::Info(path.string() + ": the copy of the cloud save has more played time; using it");
    WarnVersion(decoded.record);
    Sanitize(decoded.record, path.string());
    Adopt(std::move(decoded.record));
}

void SaveState::RemoveStaleTemporaries() {
    for (const auto& p : {Path(), BackupPath(), CloudBackupPath()}) Files::RemoveStaleTemporaries(p);
}

std::optional<SaveState::State> SaveState::LoadFile() {
    const auto path = Path();
    const auto bytes = Files::ReadAll(path);
    if (!bytes) return std::nullopt;
    SaveCodec::Result decoded = SaveCodec::DecodeFile(*bytes, path.string());
    if (decoded.failed != Stage::None)
        throw SaveFileError(path.string() + ": cannot read " + StageName(decoded.failed) + " (" +
                            decoded.detail + ")");
    if (!decoded.damage.empty()) throw SaveFileError(path.string() + ": " + decoded.damage);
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
        r.currency = State::AddCoins(r.currency, r.cache.temporaryCurrency);
        r.cache.temporaryCurrency = 0;
    }
}

void SaveState::ClearItems() {
    State& r = Current();
    r.cache.temporaryItems.clear();
    r.currentItems.clear();
    r.ownsReviveBooster = false;
    onItemsCleared_.Invoke();
}

void SaveState::ResetGameplay() {
    State& r = Current();
    r.usedFreeReroll = false;
    r.usedFreeRevive = false;
    r.showWeapons = true;
    r.playerHealth = startPlayerHealth;
    r.playerArmor = 0;
    r.currentSelectedWeapon.clear();
    r.currency = State::AddCoins(r.currency, r.cache.temporaryCurrency);
    r.cache.temporaryCurrency = 0;
    onWeaponUpgradesCleared_.Invoke();
    ClearItems();
}

void SaveState::CompleteReset() {
    ResetGameplay();
    Delete();
    MakeFreshCurrent();
}

// ---- holder state ----

bool SaveState::Loaded() const {
    return loaded_;
}
void SaveState::SetLoaded(bool loaded) {
    loaded_ = loaded;
}
bool SaveState::UsingCloudState() const {
    return usingCloudState_;
}
bool SaveState::DoSave() const {
    return pendingCommit_.has_value();
}
const std::string& SaveState::EncodedString() {
    if (encoded_) encodedString_ = TextOf(writer_, *encoded_), encoded_.reset();
    return encodedString_;
}
SaveState::PlayTime SaveState::TotalPlayTime() const {
    return totalPlayTime_;
}
Event<>& SaveState::OnCloudSaveLoaded() {
    return onCloudSaveLoaded_;
}
Event<>& SaveState::OnRecordReplaced() {
    return onRecordReplaced_;
}
bool SaveState::HasPendingCloudRecord() const {
    return pendingCloud_.has_value();
}
Event<>& SaveState::OnItemsCleared() {
    return onItemsCleared_;
}
Event<>& SaveState::OnWeaponUpgradesCleared() {
    return onWeaponUpgradesCleared_;
}
void SaveState::SetCatalogue(const SaveCatalogue* catalogue) {
    catalogue_ = catalogue;
}
void SaveState::SetClock(std::function<float()> clock) {
    clock_ = std::move(clock);
}

// ---- cloud ----

void SaveState::LoadCloudState() {
    if (startup_ == Startup::Opening || startup_ == Startup::Reading) return;
    if (!CloudSaveManager::SignedIn()) return;  // no open, no answer: the start-up timeout decides
    startup_ = Startup::Opening;
    CloudSaveManager::OpenSavedGame(cloudSaveName, WhileAlive(&SaveState::OnCloudStateOpened));
}

void SaveState::IgnoreCloudState() {
    if (loaded_) return;
    if (!current_) Load(false, false);
    loaded_ = true;
}

void SaveState::OnCloudStateOpened(bool ok, const SavedGame& game) {
    if (!ok) {
        startup_ = Startup::Over;
        if (!loaded_) {
            LoadNewestLocal();
            loaded_ = true;
        }
        StartupCloudLoadEnded(false);
        return;
    }
    startup_ = Startup::Reading;
    CloudSaveManager::LoadGame(game, WhileAlive(&SaveState::OnCloudStateLoaded));
}

void SaveState::OnCloudStateLoaded(bool success, const std::string& data) {
    startup_ = Startup::Over;
    std::optional<State> cloud;
    if (!success) {
        Log::Warning("Cloud save could not be read; using the newest local record");
    } else {
        Log::Info("Loaded from google cloud");
        const bool ascii = std::all_of(data.begin(), data.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        SaveCodec::Result decoded;
        if (data.empty()) {
            decoded.failed = Stage::None;  // a saved game never written: nothing to adopt
        } else if (!ascii) {
            decoded.failed = Stage::Base64;
        } else {
            decoded = SaveCodec::DecodeBase64(data, "cloud saved game");
        }
        if (decoded.failed != Stage::None) {
            Log::Error(std::string("Cloud File is corrupted, Coudln't read ") + StageName(decoded.failed));
        } else if (!decoded.damage.empty()) {
            Log::Error("Cloud File is damaged (" + decoded.damage + "); using the newest local record");
        } else if (!data.empty()) {
            WarnVersion(decoded.record);
            Sanitize(decoded.record, "cloud saved game");
            cloud = std::move(decoded.record);
        }
    }
    if (loaded_) {
        // The start-up timeout already let the player in on the local record. A newer cloud
        // record waits for the next level load; it never replaces the record of a level in play.
        if (cloud && cloud->PlayedSeconds() > Current().PlayedSeconds()) {
            Log::Info(
                "Cloud save arrived after the local state was loaded; it is newer and is used "
                "from the next level on");
            pendingCloud_ = std::move(cloud);
        } else {
            Log::Info("Cloud save arrived after the local state was loaded; keeping the local state");
        }
        StartupCloudLoadEnded(false);
        return;
    }
    LoadNewestLocal();
    bool adopted = false;
    if (cloud && cloud->PlayedSeconds() >= current_->PlayedSeconds()) {
        Adopt(std::move(*cloud));
        usingCloudState_ = true;
        Save(false, true);
        adopted = true;
    } else if (cloud) {
        Log::Info("Cloud save has less played time than the local state; keeping the local state");
    }
    FinishCloudLoad();
    StartupCloudLoadEnded(adopted);
}

bool SaveState::AdoptPendingCloudRecord() {
    if (!pendingCloud_) return false;
    State record = std::move(*pendingCloud_);
    pendingCloud_.reset();
    if (record.PlayedSeconds() <= Current().PlayedSeconds()) {
        Log::Info("The cloud save that came late has less played time now; keeping the local state");
        return false;
    }
    Log::Info("Using the cloud save that came late: it has more played time");
    Adopt(std::move(record));
    usingCloudState_ = true;
    Save(false, true);
    return true;
}

void SaveState::FinishCloudLoad() {
    Current().cache = State::Cache{};
    onCloudSaveLoaded_.Invoke();
    loaded_ = true;
}

void SaveState::StartupCloudLoadEnded(bool adopted) {
    // A save made while the cloud record was being read was of the record the cloud one has
    // now replaced; committing it would throw the cloud progress away.
    if (adopted) pendingCommit_.reset();
    if (pendingCommit_) StartCommit();
}

void SaveState::QueueCloudCommit(std::shared_ptr<EncodedSave> save, PlayTime playTime) {
    if (!save) return;
    // Each save keeps its own text; only the newest one is committed.
    pendingCommit_.emplace(std::move(save), playTime);
    if (startup_ == Startup::Opening || startup_ == Startup::Reading) return;  // not before the read
    if (commitOpenInFlight_) return;  // the open under way commits the newest text
    StartCommit();
}

void SaveState::StartCommit() {
    if (!CloudSaveManager::SignedIn() || commitOpenInFlight_ || !pendingCommit_) return;
    commitOpenInFlight_ = true;
    CloudSaveManager::OpenSavedGame(cloudSaveName, WhileAlive(&SaveState::OnCommitOpened));
}

void SaveState::OnCommitOpened(bool ok, const SavedGame& game) {
    commitOpenInFlight_ = false;
    if (!ok) {
        // Keep the text for the next save; the record in memory (and the level's pending
        // gains) stay as they are.
        return;
    }
    if (!pendingCommit_ || !pendingCommit_->first) return;
    const std::string text = TextOf(writer_, *pendingCommit_->first);
    if (text.empty()) return;
    const PlayTime playTime = pendingCommit_->second;
    pendingCommit_.reset();
    Log::Info("Saved to google cloud");
    CloudSaveManager::SaveGame(game, text, playTime.TotalSeconds());
    encodedString_.clear();
    encoded_.reset();
}

}  // namespace vantora::game
