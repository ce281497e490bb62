#include "game/opponents/IVisionQueries.h"

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/World.h"
#include "game/opponents/PhysicsSightQueries.h"

namespace vantora::game {

IVisionQueries* IVisionQueries::Current() {
    if (current_) return current_;
    World* world = World::Current();
    PhysicsSystem* physics = world ? world->GetSystem<PhysicsSystem>() : nullptr;
    if (!physics) return nullptr;
    // One adapter, rebound when the world's physics changes. The physics world records where
    // colliders change (doors opening, crates moving, barrels breaking, gates switching), so a
    // sweep is reused only while nothing in its reach changed.
    static std::unique_ptr<PhysicsSightQueries> adapter;
    static const PhysicsWorld* bound = nullptr;
    if (!adapter || bound != &physics->GetPhysicsWorld()) {
        adapter =
            std::make_unique<PhysicsSightQueries>(physics->GetPhysicsWorld(), [](void* user) -> GameObject* {
                return user ? &static_cast<Collider*>(user)->GetGameObject() : nullptr;
            });
        bound = &physics->GetPhysicsWorld();
    }
    return adapter.get();
}

}  // namespace vantora::game
