/*
 * Runs a door that opens once. Awake fills in missing clips and components, Update polls the
 * ninja's key and distance, and the first success starts the Open routine, which plays out the
 * delays, gate, animation and sounds. isOpen ends the polling.
 */
#include "game/mechanisms/Door.h"

#include "engine/animation/PropAnimation.h"
#include "engine/assets/Registry.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/scene/GameObject.h"
#include "game/combat/INinja.h"
#include "game/core/GameContext.h"

namespace vantora::game {

VANTORA_COMPONENT(Door) {
    f.Field("interactionDistance", &Door::interactionDistance);
    f.Field("openingDelay", &Door::openingDelay);
    f.Field("finishedOpeningSoundDelay", &Door::finishedOpeningSoundDelay);
    f.Field("isOpen", &Door::isOpen);
    f.Field("duringOpeningClip", &Door::duringOpeningSound, AssetKind::Sound);
    f.Field("finishedOpeningClip", &Door::finishedOpeningSound, AssetKind::Sound);
    f.Field("myAnimation", &Door::myAnimation);
    f.Field("audioSource", &Door::audioSource);
    f.Field("gate", &Door::gate);
}

// Only empty clips and handles are filled in, so whatever was set beforehand wins.
void Door::Awake() {
    const std::string owner = "Door '" + GetGameObject().Name() + "'";
    SoundLibrary& sounds = SoundLibrary::Of(GetWorld());
    if (!duringOpeningClip) duringOpeningClip = sounds.Clip(duringOpeningSound, owner, "duringOpeningClip");
    if (!finishedOpeningClip)
        finishedOpeningClip = sounds.Clip(finishedOpeningSound, owner, "finishedOpeningClip");
    if (!audioSource) audioSource.Reset(GetComponent<AudioSource>());
    if (!gate) gate.Reset(GetComponent<NavMeshObstacle>());
    if (!myAnimation) myAnimation.Reset(GetComponentInChildren<Animation>(true));
    if (!myAnimation) {
        // The clip moves its object in its parent's frame, so it goes on the leaf below the door,
        // which then slides to the door's left however the level turned the door.
        Transform& root = GetTransform();
        // A door without children gets the animation on its own object.
        GameObject& leaf = root.ChildCount() > 0 ? root.GetChild(0)->GetGameObject() : GetGameObject();
        Animation& a = leaf.AddComponent<Animation>();
        a.SetClip(PropAnimation::DoorOpen());
        myAnimation.Reset(&a);
    }
}

void Door::Update() {
    if (isOpen) return;
    INinja* ninja = GameContext::Of(GetWorld()).Ninja();
    if (!ninja || !ninja->HasKey()) return;
    // Squared to spare a square root: with reach 3 the limit is 9, so a ninja 2 m off along both x
    // and z (8) opens the door. Exactly 3 m also counts.
    const float reach = interactionDistance * interactionDistance;
    if (SqrMagnitude(ninja->Position() - GetTransform().Position()) > reach) return;
    ninja->SetHasKey(false);
    // Set before the routine starts, so the next Update returns early and cannot spend a second
    // key during the delay.
    isOpen = true;
    StartRoutine(Open());
}

Routine Door::Open() {
    co_await Wait::Seconds(openingDelay);
    // With the default delays the gate opens and the animation starts at 0.2 s, and the last sound
    // follows at 0.7 s.
    if (NavMeshObstacle* g = gate.Get()) g->SetClosed(false);
    if (Animation* a = myAnimation.Get()) a->Play();
    PlayClip(duringOpeningClip);
    co_await Wait::Seconds(finishedOpeningSoundDelay);
    PlayFinishedOpeningClip();
}

void Door::PlayFinishedOpeningClip() {
    PlayClip(finishedOpeningClip);
}

void Door::PlayClip(const std::shared_ptr<AudioClip>& clip) {
    AudioSource* source = audioSource.Get();
    // A missing clip or a disabled source just means silence; the door opens all the same.
    if (clip && source && source->IsActiveAndEnabled()) source->PlayOneShot(clip);
}

}  // namespace vantora::game
