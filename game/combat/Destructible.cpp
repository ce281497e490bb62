/*
 * Turns an intact object into flying pieces, once. Blasts arrive through two static events
 * subscribed while the component is enabled, bumps and bullets through the physics callbacks, and
 * all of them end in Break, where the broke flag stops repeats. Break swaps the models, raises the
 * events, pushes the pieces and starts CleanUp, which removes them in two steps. Awake has to
 * gather the pieces first, because Break pushes just the bodies on that list.
 */
#include "game/combat/Destructible.h"

#include "engine/assets/Registry.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Random.h"
#include "engine/scene/Layers.h"
#include "game/combat/Bullet.h"
#include "game/combat/ExplosiveBarrel.h"
#include "game/combat/FightSound.h"

namespace vantora::game {

VANTORA_COMPONENT(Destructible) {
    f.Field("solidObject", &Destructible::solidObject);
    f.Field("fracturedObject", &Destructible::fracturedObject);
    f.Field("fracturedBodies", &Destructible::fracturedBodies);
    f.Field("fracturedColliders", &Destructible::fracturedColliders);
    f.Field("audioSource", &Destructible::audioSource);
    f.Field("breakSound", &Destructible::breakSoundAddress, AssetKind::Sound);
    f.Field("collisionBreak", &Destructible::collisionBreak);
    f.Field("projectileBreak", &Destructible::projectileBreak);
    f.Field("explosionBreak", &Destructible::explosionBreak);
    f.Field("corpseBreak", &Destructible::corpseBreak);
    f.Field("aliveAfterDestruction", &Destructible::aliveAfterDestruction);
    f.Field("minForce", &Destructible::minForce);
    f.Field("maxForce", &Destructible::maxForce);
}

void Destructible::Awake() {
    if (!breakSound && !breakSoundAddress.Empty())
        breakSound =
            SoundLibrary::Of(GetWorld())
                .Clip(breakSoundAddress, "Destructible '" + GetGameObject().Name() + "'", "breakSound");
    GameObject* pieces = fracturedObject.Get();
    if (!pieces) return;
    // Authored lists win; the search fills a list only when it was left empty, and each list is
    // decided separately.
    if (fracturedBodies.empty())
        for (Rigidbody* rb : pieces->GetComponentsInChildren<Rigidbody>(true))
            fracturedBodies.emplace_back(rb);
    if (fracturedColliders.empty())
        for (Collider* c : pieces->GetComponentsInChildren<Collider>(true))
            fracturedColliders.emplace_back(c);
}

void Destructible::OnEnable() {
    if (!explosionBreak) return;
    // The listener captures this, so the subscriptions must end in OnDisable before the component
    // goes away.
    auto listener = [this](Vector3 at, float radius) { OnBarrelExplode(at, radius); };
    barrelToken = ExplosiveBarrel::OnExplosion.Subscribe(listener);
    bulletToken = Bullet::OnExplosion.Subscribe(listener);
}

void Destructible::OnDisable() {
    ExplosiveBarrel::OnExplosion.Unsubscribe(barrelToken);
    Bullet::OnExplosion.Unsubscribe(bulletToken);
    barrelToken = bulletToken = 0;
}

void Destructible::OnBarrelExplode(Vector3 at, float radius) {
    const Vector3 d = at - GetTransform().Position();
    // Compares squared distances to avoid a root. With radius 5, a blast 4 away gives 16 < 25 and
    // breaks it, while one exactly 5 away does not.
    if (glm::dot(d, d) < radius * radius) Break(false);
}

void Destructible::OnCollisionEnter(const Collision& collision) {
    if (broke || !collisionBreak) return;
    const int layer = collision.GetGameObject().Layer();
    // Needs corpseBreak on top of collisionBreak; without it, a body on this layer matches none of
    // the branches and nothing happens.
    if (corpseBreak && layer == Layers::NameToLayer("Ignore Player"))
        Break(false);
    else if (layer == Layers::NameToLayer("Player"))
        Break(false);
    else if (layer == Layers::NameToLayer("Enemy"))
        Break(true);
}

void Destructible::OnTriggerEnter(Collider& other) {
    if (broke || !projectileBreak) return;
    if (other.GetGameObject().Layer() == Layers::NameToLayer("Bullet")) Break(false);
}

void Destructible::Break(bool canBeIgonored) {
    // One force is drawn per break and shared by all pieces; their differences come from their
    // positions.
    Break(Random::Global().Range(minForce, maxForce), canBeIgonored);
}

void Destructible::Break(float force, bool canBeIgonored) {
    if (broke) return;
    // Set before the events are raised, so a listener that calls Break again returns at once
    // instead of recursing.
    broke = true;
    if (AudioSource* a = audioSource.Get()) a->Play();
    if (GameObject* solid = solidObject.Get()) solid->SetActive(false);
    if (GameObject* pieces = fracturedObject.Get()) pieces->SetActive(true);
    // The intact shape goes with the intact model (pieces have colliders of their own).
    for (Collider* c : GetGameObject().GetComponents<Collider>()) c->SetEnabled(false);
    // The fallback sound plays through the world, and only when no audio source exists, so the two
    // are not heard together.
    if (!audioSource && breakSound) PlayFightSound(GetWorld(), breakSound, 1);
    OnBreak.Invoke(canBeIgonored);
    OnDestructibleDestroyed.Invoke(GetTransform().Position(), canBeIgonored);
    for (Handle<Rigidbody>& h : fracturedBodies) {
        Rigidbody* rb = h.Get();
        if (!rb) continue;
        // Not normalised: pieces farther from the centre fly harder.
        Vector3 push = rb->GetTransform().LocalPosition() * force;
        // A piece at its parent's origin has no direction to fly in and gets a random one. The
        // limit is on the squared length, so it catches pushes shorter than 1e-6. Otherwise a
        // piece at (0, 2, 0) with force 3 gets a push of 6 upwards.
        if (glm::dot(push, push) < 1e-12f) push = Random::Global().OnUnitSphere() * force;
        rb->AddForce(push, ForceMode::Impulse);
    }
    if (aliveAfterDestruction > 0 && GetGameObject().ActiveInHierarchy()) StartRoutine(CleanUp());
}

Routine Destructible::CleanUp() {
    // With the default of 2, the pieces lose their colliders after 2 seconds and disappear after
    // 3, spending the last second without contact.
    co_await Wait::Seconds(aliveAfterDestruction);
    for (Handle<Collider>& h : fracturedColliders)
        if (Collider* c = h.Get()) c->SetEnabled(false);
    co_await Wait::Seconds(1.0f);
    if (GameObject* pieces = fracturedObject.Get()) pieces->SetActive(false);
    // Also switches off this component's own object, so it comes after the pieces are dealt with.
    GetGameObject().SetActive(false);
}

}  // namespace vantora::game
