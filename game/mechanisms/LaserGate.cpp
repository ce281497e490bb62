#include "game/mechanisms/LaserGate.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/mechanisms/LaserGatePatrol.h"

namespace vantora::game {

VANTORA_COMPONENT(LaserGate) {
    f.Field("laser", &LaserGate::laser);
    f.Field("patrol", &LaserGate::patrol);
    f.Field("damageAmount", &LaserGate::damageAmount);
    f.Field("damageInterval", &LaserGate::damageInterval);
}

void LaserGate::Deactivate() {
    active_ = false;
    if (GameObject* beam = laser.Get()) beam->SetActive(false);
    if (LaserGatePatrol* p = patrol.Get()) p->StopPatrolling();
    // The beam's own volumes are switched off with it, so their end-of-contact notices reach
    // no one here: end the routines of whoever stood in the beam.
    for (Record& r : damageRoutines) r.routine.Stop();
}

IDamagable* LaserGate::GetDamagable(const Collider& other) {
    return other.GetGameObject().GetComponent<IDamagable>();
}

LaserGate::Record* LaserGate::Find(const IDamagable* target) {
    for (Record& r : damageRoutines)
        if (r.target == target && r.owner) return &r;
    return nullptr;
}

bool LaserGate::IsDamaging(const IDamagable* target) const {
    for (const Record& r : damageRoutines)
        if (r.target == target && r.owner) return r.routine.IsRunning();
    return false;
}

void LaserGate::TriggerEnter(Collider& other) {
    if (!active_ || !IsActiveAndEnabled()) return;
    IDamagable* target = GetDamagable(other);
    if (!target) return;
    auto* owner = dynamic_cast<Component*>(target);
    if (!owner) return;
    Record* record = Find(target);
    if (!record) {
        // Reuse the slot of a target that is gone, so the list stays as long as the crowd.
        for (Record& r : damageRoutines)
            if (!r.owner) {
                record = &r;
                break;
            }
        if (!record) record = &damageRoutines.emplace_back();
        record->target = target;
        record->owner.Reset(owner);
    }
    record->routine.Stop();
    // The routine runs its first tick right here; it may end at once.
    RoutineHandle started = StartRoutine(DamageRoutine(Handle<Component>(owner), target));
    if (Record* again = Find(target)) again->routine = started;
}

void LaserGate::StopDamaging(IDamagable* target) {
    if (!target) return;
    if (Record* r = Find(target)) r->routine.Stop();
}

Routine LaserGate::DamageRoutine(Handle<Component> owner, IDamagable* target) {
    while (owner) {
        if (target->HealthPoints() <= 0) co_return;
        target->Damage(damageAmount, GetTransform().Position(), kPushForce, false);
        co_await Wait::Seconds(damageInterval);
    }
}

}  // namespace vantora::game
