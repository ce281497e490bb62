#include "game/persistence/StartupLoad.h"

#include "game/persistence/CloudSaveManager.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"

namespace vantora::game {

StartupLoad::~StartupLoad() {
    if (signInToken_) CloudSaveManager::OnSignIn().Unsubscribe(signInToken_);
}

void StartupLoad::Begin(SaveState& save) {
    save_ = &save;
    // A save killed half-way leaves its temporary file; nothing will ever finish it.
    SaveState::RemoveStaleTemporaries();
    if (!PlayerPreferences::signIntoSocial) {
        save_->IgnoreCloudState();
        return;
    }
    CloudSaveManager::Initialize();
    if (!CloudSaveManager::Initialized()) {
        save_->IgnoreCloudState();  // no cloud service on this device
        return;
    }
    // Listen to one sign-in result only.
    signInToken_ = CloudSaveManager::OnSignIn().Subscribe([this](bool ok) {
        CloudSaveManager::OnSignIn().Unsubscribe(signInToken_);
        signInToken_ = 0;
        if (!ok) {
            save_->IgnoreCloudState();
            return;
        }
        save_->LoadCloudState();
        waitingForCloud_ = true;
        elapsed_ = 0;
    });
    CloudSaveManager::SignIn();
    if (CloudSaveManager::SignedIn()) {
        // Already signed in: no sign-in result will come.
        CloudSaveManager::OnSignIn().Unsubscribe(signInToken_);
        signInToken_ = 0;
        save_->LoadCloudState();
        waitingForCloud_ = true;
    }
}

void StartupLoad::Update(float unscaledDeltaTime) {
    if (!waitingForCloud_) return;
    if (save_->Loaded()) {
        waitingForCloud_ = false;
        return;
    }
    elapsed_ += unscaledDeltaTime;
    if (elapsed_ >= cloudLoadTimeout) {
        waitingForCloud_ = false;
        save_->IgnoreCloudState();
    }
}

bool StartupLoad::Done() const {
    return save_ && save_->Loaded();
}

}  // namespace vantora::game
