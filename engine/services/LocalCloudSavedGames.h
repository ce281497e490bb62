#pragma once
// A cloud saved-games stand-in that keeps its saved games in a folder of its own (one JSON
// file per name holding every stored version). Tests can make sign-in or any operation fail,
// slow answers down, hold them back, plant a conflicting version, and read what was committed.
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "engine/services/CloudSavedGames.h"

namespace vantora {

class LocalCloudSavedGames : public CloudSavedGames {
  public:
    enum class Operation { SignIn, Open, Read, Commit };

    // What one commit carried.
    struct CommitRecord {
        std::string name;
        std::string data;
        SavedGameUpdate update;
        ServiceStatus status = ServiceStatus::Success;
    };

    LocalCloudSavedGames(std::filesystem::path folder, ServiceQueue& queue);

    void Activate(bool debugLogging) override;
    void Authenticate(bool mayPrompt, std::function<void(ServiceStatus)> done) override;
    void SignOut() override;
    bool Authenticated() const override { return signedIn_; }
    std::string UserName() const override { return signedIn_ ? userName_ : std::string(); }
    void Open(const std::string& name, std::function<void(ServiceStatus, SavedGame)> done) override;
    void Read(const SavedGame& game, std::function<void(ServiceStatus, std::string)> done) override;
    void Commit(const SavedGame& game, const SavedGameUpdate& update, std::string data,
                std::function<void(ServiceStatus)> done) override;
    void IncrementEvent(const std::string& eventId, unsigned value) override;

    // --- test controls ---
    // Every later request of `op` fails with `status` (Success restores normal answers).
    void SetFailure(Operation op, ServiceStatus status);
    // Only the next `count` requests of `op` fail.
    void FailNext(Operation op, ServiceStatus status, int count = 1);
    // Answers of `op` arrive this many frames after the request (default 1).
    void SetDelayFrames(Operation op, int frames);
    // While held, answers wait; releasing posts them (in request order) for the next frame.
    void SetHold(bool hold);
    // Stores another version of `name`, as another device would; the next open resolves it.
    void AddConflictingVersion(const std::string& name, const std::string& data, double playedTimeSeconds);
    // The data of the version an open would resolve to now, if any.
    std::optional<std::string> StoredData(const std::string& name) const;
    std::size_t StoredVersionCount(const std::string& name) const;

    const std::vector<CommitRecord>& Commits() const { return commits_; }
    int OpenCount() const { return opens_; }
    int ReadCount() const { return reads_; }
    int SignInPromptCount() const { return prompts_; }
    unsigned EventCount(const std::string& eventId) const;
    // The player's answer when prompted to sign in (default: accepts).
    void SetPlayerAcceptsSignIn(bool accepts) { playerAccepts_ = accepts; }
    // Names are restricted to [A-Za-z0-9_.-] and never start with "."; they become file names.
    static bool IsValidName(const std::string& name);

  private:
    struct Version {
        std::uint64_t id = 0;
        std::string data;
        double playedTimeSeconds = 0;
        std::string description;
    };
    struct Behaviour {
        ServiceStatus failure = ServiceStatus::Success;
        int failCount = 0;  // > 0: only that many more failures; 0 with a failure set: always
        int delayFrames = 1;
    };

    // The status the next request of `op` gets, consuming a one-shot failure.
    ServiceStatus NextStatus(Operation op);
    void Answer(Operation op, std::function<void()> completion);
    std::vector<Version> LoadVersions(const std::string& name) const;
    bool StoreVersions(const std::string& name, const std::vector<Version>& versions) const;
    std::filesystem::path FileFor(const std::string& name) const { return folder_ / (name + ".json"); }

    std::filesystem::path folder_;
    ServiceQueue& queue_;
    std::map<Operation, Behaviour> behaviour_;
    std::vector<std::function<void()>> held_;
    bool hold_ = false;
    bool activated_ = false;
    bool signedIn_ = false;
    bool prompted_ = false;
    bool playerAccepts_ = true;
    std::string userName_ = "Player";
    std::uint64_t nextVersion_ = 1;
    std::vector<CommitRecord> commits_;
    std::map<std::string, unsigned> events_;
    int opens_ = 0;
    int reads_ = 0;
    int prompts_ = 0;
};

}  // namespace vantora
