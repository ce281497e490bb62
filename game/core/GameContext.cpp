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

}  // namespace vantora::game
