/*
 * Shows the key icon and, when the key is used, plays sound and animation before a routine hides
 * it. Activate can interrupt that routine, so the icon can be shown again at any moment.
 */
#include "game/player/KeyDisplay.h"

#include "engine/assets/Registry.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/scene/Time.h"
#include "game/combat/FightSound.h"

namespace vantora::game {

VANTORA_COMPONENT(KeyDisplay) {
    f.Field("myAnimation", &KeyDisplay::myAnimation);
    f.Field("unlockSound", &KeyDisplay::unlockSoundAddress, AssetKind::Sound);
    f.Field("unlockSeconds", &KeyDisplay::unlockSeconds);
}

void KeyDisplay::Awake() {
    // A clip assigned beforehand is kept.
    if (!unlockSound && !unlockSoundAddress.Empty())
        unlockSound =
            SoundLibrary::Of(GetWorld())
                .Clip(unlockSoundAddress, "KeyDisplay '" + GetGameObject().Name() + "'", "unlockSound");
}

void KeyDisplay::Activate() {
    if (Animation* a = myAnimation.Get()) a->Stop();
    // A hide still pending from the last unlock would otherwise switch off the newly shown icon.
    StopRoutine(turnOff);
    GetTransform().SetLocalScale(Vector3{1.0f});
    GetGameObject().SetActive(true);
}

void KeyDisplay::Deactivate() {
    PlayFightSound(GetWorld(), unlockSound, 1);
    if (Animation* a = myAnimation.Get()) a->Play();
    // An inactive icon is already out of sight, so no routine is started.
    if (GetGameObject().ActiveInHierarchy()) turnOff = StartRoutine(TurnOffLater(unlockSeconds));
}

void KeyDisplay::TurnOff() {
    GetGameObject().SetActive(false);
}

Routine KeyDisplay::TurnOffLater(float seconds) {
    if (myAnimation.Get() || seconds <= 0) {
        co_await Wait::Seconds(seconds);
    } else {
        // Without an authored animation the icon swells as it unlocks, then goes.
        for (float t = 0; t < seconds; t += Time::DeltaTime()) {
            // Halfway through 0.5 seconds the scale is 1 + 0.6 * 0.5 = 1.3.
            GetTransform().SetLocalScale(Vector3{1.0f + 0.6f * (t / seconds)});
            co_await Wait::NextFrame();
        }
    }
    GetTransform().SetLocalScale(Vector3{1.0f});
    TurnOff();
}

}  // namespace vantora::game
