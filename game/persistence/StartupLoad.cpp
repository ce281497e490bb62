#include "game/persistence/StartupLoad.h"

#include "game/persistence/CloudSaveManager.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

StartupLoad::~StartupLoad() {
    if (signInToken_) CloudSaveManager::OnSignIn().Unsubscribe(signInToken_);
}

void StartupLoad::Begin() {
    // A save killed half-way leaves its temporary file; nothing will ever finish it.
    SaveState::RemoveStaleTemporaries();
    if (!PlayerPreferences::signIntoSocial) {
        SaveState::IgnoreCloudState();
        return;
    }
    CloudSaveManager::Initialize();
    if (!CloudSaveManager::Initialized()) {
        SaveState::IgnoreCloudState();  // no cloud service on this device
        return;
    }
    // Listen to one sign-in result only.
    signInToken_ = CloudSaveManager::OnSignIn().Subscribe([this](bool ok) {
        CloudSaveManager::OnSignIn().Unsubscribe(signInToken_);
        signInToken_ = 0;
        if (!ok) {
            SaveState::IgnoreCloudState();
            return;
        }
        SaveState::LoadCloudState();
        waitingForCloud_ = true;
        elapsed_ = 0;
    });
    CloudSaveManager::SignIn();
    if (CloudSaveManager::SignedIn()) {
        // Already signed in: no sign-in result will come.
        CloudSaveManager::OnSignIn().Unsubscribe(signInToken_);
        signInToken_ = 0;
        SaveState::LoadCloudState();
        waitingForCloud_ = true;
    }
}

void StartupLoad::Update(float unscaledDeltaTime) {
    if (!waitingForCloud_) return;
    if (SaveState::Loaded()) {
        waitingForCloud_ = false;
        return;
    }
    elapsed_ += unscaledDeltaTime;
    if (elapsed_ >= cloudLoadTimeout) {
        waitingForCloud_ = false;
        SaveState::IgnoreCloudState();
    }
}

bool StartupLoad::Done() const {
    return SaveState::Loaded();
}

}  // namespace vantora::game
