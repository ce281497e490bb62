/*
 * Keeps named saved games as JSON files in a folder and answers sign-in, open, read and commit
 * requests through a ServiceQueue. A request settles its status when it is called, while the file
 * work happens in the completion that Answer posts or holds. The client must be activated and
 * signed in first; Open then yields the version id that Read and Commit require. Tests can plant
 * failures, delays, held answers and conflicting versions, and can inspect what was stored.
 */
#include "engine/services/LocalCloudSavedGames.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Base64.h"
#include "engine/app/Files.h"
#include "engine/core/Log.h"

namespace vantora {

LocalCloudSavedGames::LocalCloudSavedGames(std::filesystem::path folder, ServiceQueue& queue)
    : folder_(std::move(folder)), queue_(queue) {}

void LocalCloudSavedGames::Activate(bool debugLogging) {
    activated_ = true;
    Files::EnsureDirectory(folder_);
    if (debugLogging) Log::Info("Cloud saved games: activated, storing in " + folder_.string());
}

// Accepts 1 to 100 ASCII letters, digits, underscores, dots and hyphens. Path separators never
// pass, and the ban on a leading dot also refuses "..", while "slot.1" is fine.
bool LocalCloudSavedGames::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '-';
    });
}

// Uses up one planned failure per call. After FailNext with a count of 2, two calls return the
// failure and the third returns Success; a failCount of 0 means the failure lasts until it is
// changed.
ServiceStatus LocalCloudSavedGames::NextStatus(Operation op) {
    Behaviour& b = behaviour_[op];
    if (b.failure == ServiceStatus::Success) return ServiceStatus::Success;
    // Copied first, because the last planned failure resets b.failure on the next line and must
    // still be reported.
    const ServiceStatus status = b.failure;
    if (b.failCount > 0 && --b.failCount == 0) b.failure = ServiceStatus::Success;
    return status;
}

// While holding, completions pile up in the order of the requests and their delay is not used.
void LocalCloudSavedGames::Answer(Operation op, std::function<void()> completion) {
    if (hold_) {
        held_.push_back(std::move(completion));
        return;
    }
    queue_.Post(std::move(completion), behaviour_[op].delayFrames);
}

// Success needs Activate first, and an already signed-in player is not prompted again. With a
// player who declines, the first silent call counts a prompt and is canceled; a second silent call
// is canceled without a prompt.
void LocalCloudSavedGames::Authenticate(bool mayPrompt, std::function<void(ServiceStatus)> done) {
    ServiceStatus status = NextStatus(Operation::SignIn);
    if (status == ServiceStatus::Success && !activated_) status = ServiceStatus::InternalError;
    if (status == ServiceStatus::Success && !signedIn_) {
        // A silent sign-in may ask the player only the first time; an explicit one always may.
        if (mayPrompt || !prompted_) {
            prompted_ = true;
            ++prompts_;
            if (!playerAccepts_) status = ServiceStatus::Canceled;
        } else if (!playerAccepts_) {
            status = ServiceStatus::Canceled;
        }
    }
    Answer(Operation::SignIn, [this, status, done = std::move(done)] {
        // The signed-in state changes only when the answer arrives, so requests made before then
        // are still NotAuthenticated.
        signedIn_ = status == ServiceStatus::Success;
        if (done) done(status);
    });
}

void LocalCloudSavedGames::SignOut() {
    signedIn_ = false;
}

// A missing file gives an empty list without a warning, while an unusable document gives one with
// a warning. Single entries that cannot be used are skipped and the rest are kept.
std::vector<LocalCloudSavedGames::Version> LocalCloudSavedGames::LoadVersions(const std::string& name) const {
    std::vector<Version> versions;
    const auto text = Files::ReadAll(FileFor(name));
    if (!text) return versions;
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check catches.
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("versions") || !doc["versions"].is_array()) {
        Log::Warning("Cloud saved games: " + FileFor(name).string() + " is damaged; treating it as empty");
        return versions;
    }
    for (const auto& v : doc["versions"]) {
        if (!v.is_object()) continue;
        Version version;
        version.id = v.value("id", std::uint64_t{0});
        const auto data = Base64::Decode(v.value("data", std::string()));
        // Id 0 is what SavedGame uses for "not open", so an entry with it could never be opened.
        if (!data || version.id == 0) continue;
        version.data = *data;
        version.playedTimeSeconds = v.value("playedTimeSeconds", 0.0);
        version.description = v.value("description", std::string());
        versions.push_back(std::move(version));
    }
    return versions;
}

// Replaces the whole stored list. The data is Base64 because it may hold arbitrary bytes, while
// JSON strings must be UTF-8; the replace handler keeps a description with invalid UTF-8 from
// making dump throw.
bool LocalCloudSavedGames::StoreVersions(const std::string& name,
                                         const std::vector<Version>& versions) const {
    nlohmann::json list = nlohmann::json::array();
    for (const Version& v : versions) {
        list.push_back({{"id", v.id},
                        {"data", Base64::Encode(v.data)},
                        {"playedTimeSeconds", v.playedTimeSeconds},
                        {"description", v.description}});
    }
    Files::EnsureDirectory(folder_);
    return Files::WriteAtomic(FileFor(name), nlohmann::json{{"versions", list}}.dump(
                                                 2, ' ', false, nlohmann::json::error_handler_t::replace));
}

void LocalCloudSavedGames::Open(const std::string& name, std::function<void(ServiceStatus, SavedGame)> done) {
    ++opens_;
    // Taken before the other checks, so a planned failure is used up even when one of them
    // overrides it. The later check wins: BadInput over NotAuthenticated over the planned status.
    ServiceStatus status = NextStatus(Operation::Open);
    if (!signedIn_) status = ServiceStatus::NotAuthenticated;
    if (!IsValidName(name)) status = ServiceStatus::BadInput;
    // The name is captured by value because the caller's string may be gone when the answer runs.
    // The file is loaded then too, so the answer reflects what is stored at that time.
    Answer(Operation::Open, [this, status, name, done = std::move(done)] {
        SavedGame game;
        game.name = name;
        if (status != ServiceStatus::Success) {
            if (done) done(status, game);
            return;
        }
        std::vector<Version> versions = LoadVersions(name);
        if (versions.empty()) {
            // A saved game never written: open and empty.
            Version fresh;
            fresh.id = nextVersion_++;
            versions.push_back(fresh);
            StoreVersions(name, versions);
        }
        if (versions.size() > 1) {
            // Automatic conflict resolution: the version with the longest played time wins.
            const auto best = std::max_element(
                versions.begin(), versions.end(),
                [](const Version& a, const Version& b) { return a.playedTimeSeconds < b.playedTimeSeconds; });
            // Must be a copy, since assign overwrites the list that best points into.
            const Version winner = *best;
            versions.assign(1, winner);
            StoreVersions(name, versions);
        }
        game.version = versions.front().id;
        game.playedTimeSeconds = versions.front().playedTimeSeconds;
        game.description = versions.front().description;
        // Ids in the file may come from an earlier run. Opening version 7 raises the counter to at
        // least 8, so the next commit gets a new id.
        nextVersion_ = std::max(nextVersion_, game.version + 1);
        if (done) done(ServiceStatus::Success, game);
    });
}

void LocalCloudSavedGames::Read(const SavedGame& game, std::function<void(ServiceStatus, std::string)> done) {
    ++reads_;
    ServiceStatus status = NextStatus(Operation::Read);
    if (!signedIn_) status = ServiceStatus::NotAuthenticated;
    if (!game.IsOpen() || !IsValidName(game.name)) status = ServiceStatus::BadInput;
    Answer(Operation::Read, [this, status, game, done = std::move(done)] {
        std::string data;
        if (status == ServiceStatus::Success) {
            // Picks the data by the id that Open resolved to, not by position in the list.
            for (const Version& v : LoadVersions(game.name))
                if (v.id == game.version) data = v.data;
        }
        if (done) done(status, std::move(data));
    });
}

// A successful commit leaves exactly one version, under a new id, whatever was stored before. A
// failed write is answered with InternalError.
void LocalCloudSavedGames::Commit(const SavedGame& game, const SavedGameUpdate& update, std::string data,
                                  std::function<void(ServiceStatus)> done) {
    ServiceStatus status = NextStatus(Operation::Commit);
    if (!signedIn_) status = ServiceStatus::NotAuthenticated;
    if (!game.IsOpen() || !IsValidName(game.name)) status = ServiceStatus::BadInput;
    // Recorded at the time of the call, rejected commits included, with the status before any
    // write. It must come before data is moved into the completion below.
    commits_.push_back(CommitRecord{game.name, data, update, status});
    Answer(Operation::Commit, [this, status, game, update, data = std::move(data), done = std::move(done)] {
        ServiceStatus result = status;
        if (result == ServiceStatus::Success) {
            Version v;
            v.id = nextVersion_++;
            v.data = data;
            v.playedTimeSeconds = update.playedTimeSeconds;
            v.description = update.description;
            if (!StoreVersions(game.name, {v})) result = ServiceStatus::InternalError;
        }
        if (done) done(result);
    });
}

void LocalCloudSavedGames::IncrementEvent(const std::string& eventId, unsigned value) {
    // Increments made while signed out are dropped, not saved up.
    if (signedIn_) events_[eventId] += value;
}

unsigned LocalCloudSavedGames::EventCount(const std::string& eventId) const {
    // Uses find so that asking about an unknown event gives 0 without creating an entry.
    const auto it = events_.find(eventId);
    return it == events_.end() ? 0 : it->second;
}

// Lasts until it is changed, since a count of 0 never runs down in NextStatus; passing Success
// ends it.
void LocalCloudSavedGames::SetFailure(Operation op, ServiceStatus status) {
    behaviour_[op].failure = status;
    behaviour_[op].failCount = 0;
}

void LocalCloudSavedGames::FailNext(Operation op, ServiceStatus status, int count) {
    // A count of zero or less cancels the failure; stored as it is, it would be taken as lasting.
    behaviour_[op].failure = count > 0 ? status : ServiceStatus::Success;
    behaviour_[op].failCount = count;
}

void LocalCloudSavedGames::SetDelayFrames(Operation op, int frames) {
    // At least one frame, so a posted answer keeps its promise to arrive on a later frame.
    behaviour_[op].delayFrames = std::max(frames, 1);
}

// Holding affects only answers still to come; those already posted go on. Letting go posts the
// held ones in their original order, one frame out, whatever delay was set for their operation.
void LocalCloudSavedGames::SetHold(bool hold) {
    hold_ = hold;
    if (hold) return;
    auto held = std::move(held_);
    held_.clear();
    for (auto& h : held) queue_.Post(std::move(h), 1);
}

// Adds a version beside the stored ones, so that the next successful Open has a conflict to
// resolve. An invalid name is ignored.
void LocalCloudSavedGames::AddConflictingVersion(const std::string& name, const std::string& data,
                                                 double playedTimeSeconds) {
    if (!IsValidName(name)) return;
    std::vector<Version> versions = LoadVersions(name);
    // The new id must exceed every stored one: with ids 3 and 7 on disk it is at least 8.
    for (const Version& v : versions) nextVersion_ = std::max(nextVersion_, v.id + 1);
    Version v;
    v.id = nextVersion_++;
    v.data = data;
    v.playedTimeSeconds = playedTimeSeconds;
    v.description = "Planted by a test";
    versions.push_back(v);
    StoreVersions(name, versions);
}

// Picks the version that Open would choose but leaves the file alone. A game opened but never
// committed gives an empty string, while a name with no stored version gives nullopt.
std::optional<std::string> LocalCloudSavedGames::StoredData(const std::string& name) const {
    if (!IsValidName(name)) return std::nullopt;
    const auto versions = LoadVersions(name);
    if (versions.empty()) return std::nullopt;
    const auto best = std::max_element(
        versions.begin(), versions.end(),
        [](const Version& a, const Version& b) { return a.playedTimeSeconds < b.playedTimeSeconds; });
    return best->data;
}

// More than one means a conflict is waiting; a successful Open brings the count down to one.
std::size_t LocalCloudSavedGames::StoredVersionCount(const std::string& name) const {
    return IsValidName(name) ? LoadVersions(name).size() : 0;
}

}  // namespace vantora
