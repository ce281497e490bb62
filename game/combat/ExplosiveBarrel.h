#pragma once
// An explosive barrel: a bullet or a flying body sets it off at once; another barrel's blast sets
// it off after a chain delay. Its blast breaks breakables, pushes and sets off barrels nearby and
// is heard by opponents. It explodes once: from the moment an explosion is scheduled it ignores
// every further trigger.
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/combat/Destructible.h"
#include "game/combat/ObjectTemplate.h"

namespace vantora::game {

class ExplosiveBarrel : public Component {
  public:
    // Raised by every barrel's explosion: its position and blast radius.
    static inline Event<Vector3, float> OnExplosion;
    // Impulse per metre of distance from a blast given to a barrel it reaches.
    static constexpr float kBlastPush = 10.0f;
    // Largest random addition to the chain delay per trigger.
    static constexpr float kChainJitter = 0.1f;

    std::string TypeName() const override { return "ExplosiveBarrel"; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    // Explodes now (once): the effect, OnExplosion, then its own breakable model breaks.
    void Explode();
    // Blast listener: a barrel within `radius` (inclusive) of `at` is pushed and explodes after its
    // chain delay.
    void OnBarrelExploded(Vector3 at, float radius);

    Handle<Destructible> destructible;  // the barrel's own breakable model; found on the object when empty
    Handle<Rigidbody> mainRigidbody;    // pushed by nearby blasts; found on the object when empty
    std::shared_ptr<const ObjectTemplate> explosionEffect;
    AssetRef explosionEffectAddress;  // authored: loaded into explosionEffect
    float explosionRadius = 4;        // metres
    float chainDelay = 0.5f;          // seconds before a blast-triggered explosion; grows per trigger
    bool aboutToExplode = false;      // an explosion is scheduled or done; triggers are ignored

    // The barrel has exploded.
    bool Exploded() const { return exploded; }

  private:
    Routine DelayedExplode(float delay);
    void StopListening();
    EventToken token = 0;
    bool exploded = false;
};

}  // namespace vantora::game
