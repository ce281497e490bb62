#include "game/player/KeyDisplay.h"

#include "game/player/FightSound.h"

namespace vantora::game {

void KeyDisplay::Awake() {
    if (!unlockSound && !unlockSoundAddress.Empty())
        unlockSound =
            LoadFightSound(unlockSoundAddress, "KeyDisplay '" + GetGameObject().Name() + "'", "unlockSound");
}

void KeyDisplay::Activate() {
    if (Animation* a = myAnimation.Get()) a->Stop();
    StopRoutine(turnOff);
    GetTransform().SetLocalScale(Vector3{1.0f});
    GetGameObject().SetActive(true);
}

void KeyDisplay::Deactivate() {
    PlayFightSound(unlockSound, 1);
    if (Animation* a = myAnimation.Get()) a->Play();
    if (GetGameObject().ActiveInHierarchy()) turnOff = StartRoutine(TurnOffLater(unlockSeconds));
}

void KeyDisplay::TurnOff() {
    GetGameObject().SetActive(false);
}

Routine KeyDisplay::TurnOffLater(float seconds) {
    co_await Wait::Seconds(seconds);
    TurnOff();
}

}  // namespace vantora::game
