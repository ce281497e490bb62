/*
 * Explodes on a bullet, on a body bumping into it, or shortly after another barrel's blast reaches
 * it. Explode raises the static OnExplosion event that the other barrels subscribe to in Start, so
 * one blast can travel along a row with a delay at each step. The aboutToExplode flag marks a
 * barrel as claimed by a trigger, while exploded makes sure the blast itself happens once.
 */
#include "game/combat/ExplosiveBarrel.h"

#include "engine/assets/Registry.h"
#include "engine/core/Random.h"
#include "engine/scene/Layers.h"
#include "game/combat/EffectManager.h"

namespace vantora::game {

VANTORA_COMPONENT(ExplosiveBarrel) {
    f.Field("destructible", &ExplosiveBarrel::destructible);
    f.Field("mainRigidbody", &ExplosiveBarrel::mainRigidbody);
    f.Field("explosionEffect", &ExplosiveBarrel::explosionEffectAddress, AssetKind::Template);
    f.Field("explosionRadius", &ExplosiveBarrel::explosionRadius);
    f.Field("chainDelay", &ExplosiveBarrel::chainDelay);
}

void ExplosiveBarrel::Awake() {
    if (!destructible) destructible.Reset(GetGameObject().GetComponent<Destructible>());
    if (!mainRigidbody) mainRigidbody.Reset(GetGameObject().GetComponent<Rigidbody>());
    if (!explosionEffect && !explosionEffectAddress.Empty())
        explosionEffect = ObjectTemplate::FromAddress(
            explosionEffectAddress.address,
            "ExplosiveBarrel '" + GetGameObject().Name() + "' field 'explosionEffect'");
}

void ExplosiveBarrel::Start() {
    // A barrel that went off before its first frame must not begin listening.
    if (exploded) return;
    token = OnExplosion.Subscribe([this](Vector3 at, float radius) { OnBarrelExploded(at, radius); });
}

void ExplosiveBarrel::OnDestroy() {
    StopListening();
}

void ExplosiveBarrel::StopListening() {
    if (token) OnExplosion.Unsubscribe(token);
    token = 0;
}

void ExplosiveBarrel::OnBarrelExploded(Vector3 at, float radius) {
    // Later blasts neither restart the delay nor push the barrel again.
    if (aboutToExplode) return;
    const Vector3 position = GetTransform().Position();
    const Vector3 d = position - at;
    // A barrel exactly at the radius is still set off, as only greater distances return.
    if (glm::dot(d, d) > radius * radius) return;
    // The offset is not normalised, so within the radius a farther barrel is pushed harder.
    if (Rigidbody* rb = mainRigidbody.Get()) rb->AddForce(d * kBlastPush, ForceMode::Impulse);
    aboutToExplode = true;
    // The random part keeps barrels caught by the same blast from all going off together.
    chainDelay += Random::Global().Range(0.0f, kChainJitter);
    StartRoutine(DelayedExplode(chainDelay));
}

Routine ExplosiveBarrel::DelayedExplode(float delay) {
    co_await Wait::Seconds(delay);
    Explode();
}

void ExplosiveBarrel::OnCollisionEnter(const Collision& collision) {
    // While a chain delay is running, touches do not bring the explosion forward.
    if (!aboutToExplode && collision.GetGameObject().Layer() == Layers::NameToLayer("Ignore Player"))
        Explode();
}

void ExplosiveBarrel::OnTriggerEnter(Collider& other) {
    if (!aboutToExplode && other.GetGameObject().Layer() == Layers::NameToLayer("Bullet")) Explode();
}

void ExplosiveBarrel::Explode() {
    // Tests exploded rather than aboutToExplode, which is already true when the delayed routine
    // arrives here.
    if (exploded) return;
    exploded = true;
    aboutToExplode = true;
    const Vector3 at = GetTransform().Position();
    if (explosionEffect)
        if (EffectManager* effects = EffectManager::Of(GetWorld()))
            effects->CreateEffect(explosionEffect, at, Quaternion{1, 0, 0, 0}, Vector3{1.0f}, 5.0f);
    // Comes before the event so that the barrel does not react to its own blast.
    StopListening();
    OnExplosion.Invoke(at, explosionRadius);
    // The destructible may have broken already by hearing the event above; its own flag then makes
    // this call do nothing.
    if (Destructible* d = destructible.Get()) d->Break(false);
    // Its shape is gone with the intact model: the body stays where the pieces fly from.
    if (Rigidbody* rb = mainRigidbody.Get()) rb->SetIsKinematic(true);
}

}  // namespace vantora::game
