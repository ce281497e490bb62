/*
 * Keeps the sign-in state and the three events in one shared object and forwards requests to the
 * engine's cloud service. Initialize has to find a service before a sign-in can start, and a
 * sign-in has to succeed before saves are opened, read or committed. The SavedGame that an open
 * delivers is what LoadGame and SaveGame take. Answers to sign-in, open and load arrive in
 * callbacks that first compare generations, then update state or call the caller's function, and
 * raise the matching event.
 */
#include "game/persistence/CloudSaveManager.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {
namespace {

struct CloudState {
    bool initialized = false;
    bool signedIn = false;
    bool waitForLogin = false;
    // Bumped by Reset so answers to requests of an earlier session are dropped.
    unsigned generation = 0;
    vantora::Event<bool> onSignIn;
    vantora::Event<bool, SavedGame> onOpened;
    vantora::Event<bool, std::string> onLoaded;
};

// Built on first use, so code that runs during static initialisation in another source file can
// already reach it.
CloudState& S() {
    static CloudState state;
    return state;
}

std::string LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct, whereas localtime would share one static buffer
    // between threads.
    localtime_r(&now, &local);
    char buf[64];
    // %x and %X follow the current C locale, so the text is for display and has no fixed layout to
    // parse.
    std::strftime(buf, sizeof buf, "%x %X", &local);
    return buf;
}

}  // namespace

bool CloudSaveManager::Initialized() {
    return S().initialized;
}
bool CloudSaveManager::SignedIn() {
    return S().signedIn;
}
bool CloudSaveManager::WaitForLogin() {
    return S().waitForLogin;
}
vantora::Event<bool>& CloudSaveManager::OnSignIn() {
    return S().onSignIn;
}
vantora::Event<bool, SavedGame>& CloudSaveManager::OnSaveStateOpened() {
    return S().onOpened;
}
vantora::Event<bool, std::string>& CloudSaveManager::OnSaveStateLoaded() {
    return S().onLoaded;
}

void CloudSaveManager::Initialize() {
    if (S().initialized) return;
    CloudSavedGames* cloud = Services::Cloud();
    // Without a service the initialized flag stays false, so a later call tries again.
    if (!cloud) {
        Log::Warning("Cloud saved games: no service available");
        return;
    }
    cloud->Activate(true);
    S().initialized = true;
}

void CloudSaveManager::SignIn() {
    StartSignIn(false);
}
void CloudSaveManager::SignInWithUI() {
    StartSignIn(true);
}

void CloudSaveManager::StartSignIn(bool withUi) {
    CloudState& s = S();
    if (s.signedIn || s.waitForLogin) return;
    CloudSavedGames* cloud = Services::Cloud();
    if (!cloud || !s.initialized) {
        Log::Warning("Cloud saved games: sign-in requested before the service was initialised");
        return;
    }
    // Set before the request goes out: an answer given inside Authenticate would otherwise be
    // overwritten and leave the wait on for good.
    s.waitForLogin = true;
    const unsigned generation = s.generation;
    cloud->Authenticate(withUi, [withUi, generation](ServiceStatus status) {
        CloudState& st = S();
        // Reset has already cleared waitForLogin, so dropping a late answer leaves no wait
        // hanging.
        if (generation != st.generation) return;
        st.waitForLogin = false;
        if (status == ServiceStatus::Success) {
            // The flags are final before the event fires, so a handler that asks SignedIn or
            // WaitForLogin sees the outcome, and after a failure it can start another sign-in at
            // once.
            st.signedIn = true;
            st.onSignIn.Invoke(true);
            return;
        }
        st.signedIn = false;
        if (withUi) {
            Log::Warning(std::string("Couldnt UI sign into google play services: ") + StatusName(status));
        } else {
            // This changes the field in memory; it reaches the store with the next
            // PlayerPreferences::Save().
            PlayerPreferences::signIntoSocial = false;
            Log::Warning(std::string("Couldnt sign into google play services: ") + StatusName(status));
        }
        st.onSignIn.Invoke(false);
    });
}

void CloudSaveManager::SignOut() {
    if (!S().signedIn) return;
    S().signedIn = false;
    if (CloudSavedGames* cloud = Services::Cloud()) cloud->SignOut();
}

void CloudSaveManager::OpenSavedGame(const std::string& name,
                                     std::function<void(bool, const SavedGame&)> done) {
    CloudSavedGames* cloud = Services::Cloud();
    if (!S().signedIn || !cloud) return;
    const unsigned generation = S().generation;
    cloud->Open(name, [generation, done = std::move(done)](ServiceStatus status, SavedGame game) {
        if (generation != S().generation) return;
        const bool ok = status == ServiceStatus::Success;
        if (!ok)
            Log::Error(std::string("Couldn't open savestate via google play services ") + StatusName(status));
        // The caller's own function runs before the event's listeners, and both get the failed
        // result too, so they must check the flag before using the game.
        if (done) done(ok, game);
        S().onOpened.Invoke(ok, game);
    });
}

void CloudSaveManager::LoadGame(const SavedGame& game, std::function<void(bool, const std::string&)> done) {
    CloudSavedGames* cloud = Services::Cloud();
    if (!S().signedIn || !cloud) return;
    const unsigned generation = S().generation;
    cloud->Read(game, [generation, done = std::move(done)](ServiceStatus status, std::string data) {
        if (generation != S().generation) return;
        const bool ok = status == ServiceStatus::Success;
        if (done) done(ok, data);
        S().onLoaded.Invoke(ok, data);
    });
}

void CloudSaveManager::SaveGame(const SavedGame& game, const std::string& data, double playedTimeSeconds) {
    CloudSavedGames* cloud = Services::Cloud();
    if (!S().signedIn || !cloud) return;
    SavedGameUpdate update;
    update.playedTimeSeconds = playedTimeSeconds;
    update.description = "Saved game at " + LocalDateTime();
    // The callback captures nothing and touches no shared state, so it needs no generation check
    // and still logs after a Reset.
    cloud->Commit(game, update, data, [](ServiceStatus status) {
        if (status == ServiceStatus::Success)
            Log::Info("Savestate successfully sent to google play services");
        else
            Log::Error(std::string("Couldn't send savestate to google play services ") + StatusName(status));
    });
}

void CloudSaveManager::Event(const std::string& eventId, unsigned value) {
    CloudSavedGames* cloud = Services::Cloud();
    if (S().initialized && S().signedIn && cloud) cloud->IncrementEvent(eventId, value);
}

std::string CloudSaveManager::GetUserName() {
    CloudSavedGames* cloud = Services::Cloud();
    if (S().initialized && S().signedIn && cloud) return cloud->UserName();
    return "---";
}

void CloudSaveManager::Reset() {
    CloudState& s = S();
    s.initialized = s.signedIn = s.waitForLogin = false;
    // Counts on instead of returning to 0, because a repeated number would let old answers
    // through. A request sent at generation 0 is dropped once this makes it 1.
    ++s.generation;
    s.onSignIn.Clear();
    s.onOpened.Clear();
    s.onLoaded.Clear();
}

}  // namespace vantora::game
