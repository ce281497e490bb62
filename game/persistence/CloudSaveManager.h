#pragma once
// A thin static wrapper around the cloud saved-games service: sign-in, open, read, commit,
// event counters. Answers arrive on later frames; without a service nothing happens.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/services/CloudSavedGames.h"

namespace vantora::game {

class CloudSaveManager {
  public:
    static bool Initialized();
    static bool SignedIn();
    // A sign-in is under way; further sign-in requests are ignored meanwhile.
    static bool WaitForLogin();

    // Once: activates the service with debug logging.
    static void Initialize();
    // Silent sign-in (the player is prompted at most once ever); a failure clears the
    // preference signIntoSocial.
    static void SignIn();
    // Sign-in that may always prompt; a failure leaves the preference alone.
    static void SignInWithUI();
    static void SignOut();
    // When signed in: opens `name` with conflicts resolved by the longest played time. `done`
    // (and OnSaveStateOpened) get the result; when not signed in nothing happens at all.
    static void OpenSavedGame(const std::string& name, std::function<void(bool, const SavedGame&)> done = {});
    // When signed in: reads the game's data; `done` and OnSaveStateLoaded get the result.
    static void LoadGame(const SavedGame& game, std::function<void(bool, const std::string&)> done = {});
    // When signed in: commits `data` with the played time; the result is only logged.
    static void SaveGame(const SavedGame& game, const std::string& data, double playedTimeSeconds);
    static void Event(const std::string& eventId, unsigned value);
    // The player's display name, or "---".
    static std::string GetUserName();

    static vantora::Event<bool>& OnSignIn();
    static vantora::Event<bool, SavedGame>& OnSaveStateOpened();
    static vantora::Event<bool, std::string>& OnSaveStateLoaded();

    // Forgets all state (tests).
    static void Reset();

  private:
    static void StartSignIn(bool withUi);
};

}  // namespace vantora::game
