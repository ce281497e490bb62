#pragma once
// The cloud saved-games service as the game sees it: sign-in, then open a named saved game
// (conflicts between devices resolved by the longest played time), read it, commit to it.
// Every answer arrives on a later frame through the service queue.
#include <functional>
#include <string>

#include "engine/services/ServiceQueue.h"

namespace vantora {

// An opened saved game; valid for reads and commits until the next open of the same name.
struct SavedGame {
    std::string name;
    std::uint64_t version = 0;     // which stored version the open resolved to
    double playedTimeSeconds = 0;  // metadata of that version
    std::string description;
    bool IsOpen() const { return version != 0; }
};

// Metadata committed with the data.
struct SavedGameUpdate {
    double playedTimeSeconds = 0;
    std::string description;
};

class CloudSavedGames {
  public:
    virtual ~CloudSavedGames() = default;
    // Configures the client (saved games on, debug logging as given) and activates it.
    virtual void Activate(bool debugLogging) = 0;
    // `mayPrompt` false: the player is asked at most once ever; true: may always ask.
    virtual void Authenticate(bool mayPrompt, std::function<void(ServiceStatus)> done) = 0;
    virtual void SignOut() = 0;
    virtual bool Authenticated() const = 0;
    virtual std::string UserName() const = 0;
    virtual void Open(const std::string& name, std::function<void(ServiceStatus, SavedGame)> done) = 0;
    virtual void Read(const SavedGame& game, std::function<void(ServiceStatus, std::string)> done) = 0;
    virtual void Commit(const SavedGame& game, const SavedGameUpdate& update, std::string data,
                        std::function<void(ServiceStatus)> done) = 0;
    // Adds `value` to the service's event counter `eventId`.
    virtual void IncrementEvent(const std::string& eventId, unsigned value) = 0;
};

}  // namespace vantora
