/*
 * Lifts loose physics bodies off the exit pad: the trigger filters out characters and kinematic
 * bodies, launches the rest, plays the sound and starts a routine that switches the object off.
 */
#include "game/mechanisms/Exit.h"

#include "engine/assets/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace vantora::game {

VANTORA_COMPONENT(Exit) {
    f.Field("teleportSound", &Exit::teleportSound);
}

void Exit::PlaySound() {
    if (AudioSource* source = teleportSound.Get(); source && source->IsActiveAndEnabled()) source->Play();
}

void Exit::OnTriggerEnter(Collider& other) {
    static const int playerLayer = Layers::NameToLayer("Player");
    static const int enemyLayer = Layers::NameToLayer("Enemy");
    const int layer = other.GetGameObject().Layer();
    if (layer == playerLayer || layer == enemyLayer) return;
    Rigidbody* body = other.GetGameObject().GetComponentInParent<Rigidbody>();
    // A kinematic body (a flying bullet) is moved by its owner, not by physics: it is not loose.
    if (!body || body->IsKinematic()) return;
    body->SetUseGravity(false);
    // Adds the rotation freeze to the constraints the body already has.
    body->SetConstraints(body->constraints | kFreezeRotation);
    // A velocity change ignores mass, so light and heavy bodies rise equally fast.
    body->AddForce(Vector3{0.0f, kLiftSpeed, 0.0f}, ForceMode::VelocityChange);
    PlaySound();
    StartRoutine(RemoveLater(Handle<GameObject>(body->GetGameObject())));
}

Routine Exit::RemoveLater(Handle<GameObject> body) {
    co_await Wait::Seconds(kRemoveDelay);
    // The handle is checked again because the object may be destroyed during the wait.
    if (GameObject* g = body.Get()) g->SetActive(false);
}

}  // namespace vantora::game
