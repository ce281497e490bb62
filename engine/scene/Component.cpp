/*
 * Links a component to its object and world: the transform, the world and the routines are all
 * reached through gameObject_, which is null until GameObject::Attach sets it. SetEnabled passes
 * changes on to the world, which is told of an activation only while the object is active in the
 * hierarchy.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace vantora {

Transform& Component::GetTransform() const {
    return gameObject_->GetTransform();
}

World& Component::GetWorld() const {
    return gameObject_->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored, so a component switched off before it is attached keeps that
    // setting.
    if (IsDestroyed() || !gameObject_) return;
    if (enabled) {
        // Under an inactive object nothing happens yet; GameObject::RefreshActive passes the
        // component to the world once the object becomes active.
        if (gameObject_->ActiveInHierarchy()) GetWorld().ActivateComponent(*this);
    } else {
        GetWorld().DeactivateComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && gameObject_ && gameObject_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Routine not started: " + TypeName() + " on '" +
                     (gameObject_ ? gameObject_->Name() : "") + "' is not active and enabled");
        return {};
    }
    return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    handle.Stop();
    // Emptying the caller's handle keeps it from referring to the stopped routine.
    handle = {};
}

void Component::StopAllRoutines() {
    GetWorld().Routines().StopAll(*this);
}

}  // namespace vantora
