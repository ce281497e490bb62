#include "game/core/GameContext.h"

#include "engine/scene/World.h"

namespace vantora::game {

GameContext& GameContext::Of(World& world) {
    if (GameContext* c = world.GetSystem<GameContext>()) return *c;
    return world.AddSystem<GameContext>();
}

GameContext* GameContext::Running() {
    World* world = World::Current();
    return world ? &Of(*world) : nullptr;
}

INinja* GameContext::Ninja() const {
    return ninjaOwner_.Get() ? ninja_ : nullptr;
}

void GameContext::SetNinja(Component& owner, INinja& ninja) {
    ninjaOwner_.Reset(&owner);
    ninja_ = &ninja;
}

void GameContext::ClearNinja(const INinja* ninja) {
    if (ninja_ != ninja) return;
    ninjaOwner_.Reset();
    ninja_ = nullptr;
}

}  // namespace vantora::game
