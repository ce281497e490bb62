#include "game/opponents/IVisionQueries.h"

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameContext.h"
#include "game/opponents/PhysicsSightQueries.h"

namespace vantora::game {

namespace {
// The world's physics as vision asks it: one adapter per world, rebound when the world's physics
// changes. The physics world records where colliders change (doors opening, crates moving,
// barrels breaking, gates switching), so a sweep is reused only while nothing in its reach changed.
class PhysicsSight final : public System {
  public:
    IVisionQueries& For(PhysicsWorld& physics) {
        if (!adapter_ || bound_ != &physics) {
            adapter_ = std::make_unique<PhysicsSightQueries>(physics, [](void* user) -> GameObject* {
                return user ? &static_cast<Collider*>(user)->GetGameObject() : nullptr;
            });
            bound_ = &physics;
        }
        return *adapter_;
    }

  private:
    std::unique_ptr<PhysicsSightQueries> adapter_;
    const PhysicsWorld* bound_ = nullptr;
};

// The world's physics as vision asks it, or null when it has no physics system.
IVisionQueries* PhysicsOf(World& world) {
    PhysicsSystem* physics = world.GetSystem<PhysicsSystem>();
    if (!physics) return nullptr;
    PhysicsSight* sight = world.GetSystem<PhysicsSight>();
    if (!sight) sight = &world.AddSystem<PhysicsSight>();
    return &sight->For(physics->GetPhysicsWorld());
}
}  // namespace

IVisionQueries* IVisionQueries::Of(World& world) {
    if (IVisionQueries* set = GameContext::Of(world).visionQueries) return set;
    return PhysicsOf(world);
}

IVisionQueries* VisionQueriesLookup::Of(World& world) {
    if (world_ != &world || !context_) {
        world_ = &world;
        context_ = &GameContext::Of(world);
        physics_ = nullptr;
    }
    if (IVisionQueries* set = context_->visionQueries) return set;
    if (!physics_) physics_ = PhysicsOf(world);
    return physics_;
}

}  // namespace vantora::game
