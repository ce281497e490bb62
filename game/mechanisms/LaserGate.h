#pragma once
// A laser beam that hurts whatever damageable thing stands in it: a tick at once on entering,
// then one every damageInterval seconds while it stays. A power button switches it off for good.
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/IDamagable.h"
#include "game/core/IDeactivatable.h"

namespace vantora::game {

class LaserGatePatrol;

class LaserGate : public Component, public IDeactivatable {
  public:
    // Push strength of every tick.
    static constexpr float kPushForce = 50;

    Handle<GameObject> laser;        // the beam: visual and trigger volumes
    Handle<LaserGatePatrol> patrol;  // the gate's movement, if any
    int damageAmount = 1;            // per tick
    float damageInterval = 1;        // game seconds between ticks

    // Switches the beam off, pauses the patrol and ends every running damage routine.
    void Deactivate() override;
    // Starts damaging the damageable on `other`'s own object (replacing an earlier routine for it).
    void TriggerEnter(Collider& other);
    // Stops the routine recorded for `target`; harmless for null or an unknown target.
    void StopDamaging(IDamagable* target);
    // The IDamagable on the collider's own object (not its parents), or null.
    static IDamagable* GetDamagable(const Collider& other);

    // Whether a damage routine runs for `target`.
    bool IsDamaging(const IDamagable* target) const;
    bool Active() const { return active_; }

    std::string TypeName() const override { return "LaserGate"; }

  private:
    // The routine recorded per target; `owner` tells whether the target still exists.
    struct Record {
        IDamagable* target = nullptr;
        Handle<Component> owner;
        RoutineHandle routine;
    };
    Routine DamageRoutine(Handle<Component> owner, IDamagable* target);
    Record* Find(const IDamagable* target);

    std::vector<Record> damageRoutines;
    bool active_ = true;
};

}  // namespace vantora::game
