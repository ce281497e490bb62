#pragma once
// Runs a world's physics: steps the PhysicsWorld in each fixed step, keeps bodies and
// transforms in step both ways, and hands contacts to components.
//
// Callbacks go to every active and enabled component on each collider's object (and on its
// body's object when that is another one), side a first, then side b. Within one step all
// trigger callbacks (enter, stay, exit) come before all solid ones (enter, stay, exit).
// A collider switched off ends its contacts at once: the exit callbacks run right then.
// Events of a collider that was switched off earlier in the same dispatch are dropped.
#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/System.h"

namespace vantora {

class World;
class Collider;
class Rigidbody;

class PhysicsSystem : public System {
  public:
    PhysicsSystem() = default;
    // The world's physics system, made and registered on first use.
    static PhysicsSystem& Get(World& world);
    // The current world's system, or null when there is no current world.
    static PhysicsSystem* Current();

    PhysicsWorld& GetPhysicsWorld() { return physics_; }
    const PhysicsWorld& GetPhysicsWorld() const { return physics_; }
    Collider* ColliderOf(ColliderId id) const { return static_cast<Collider*>(physics_.ColliderUser(id)); }

    void PhysicsStep(float dt) override;

    // Register brings a component into the world (its parked objects when it has them), Park
    // takes it out but keeps its objects, Unregister frees them.
    void Register(Collider& c);
    void Park(Collider& c);
    void Unregister(Collider& c);
    void Reshape(Collider& c);
    void Register(Rigidbody& b);
    void Park(Rigidbody& b);
    void Unregister(Rigidbody& b);
    // Joins a body to the first collider on its object, or to none.
    void BindBody(Rigidbody& b);

  private:
    // The first collider in the world on the body's object (not walls), or an invalid id.
    ColliderId FirstCollider(const Rigidbody& b) const;
    void SyncFromTransforms();
    void SyncToTransforms();
    void SyncFollowers();
    void Dispatch(const ContactEvent& e);
    void DispatchRemovals();

    PhysicsWorld physics_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<ContactEvent> pendingRemovals_;
};

}  // namespace vantora
