#include "game/core/GameContext.h"

#include "engine/scene/World.h"

namespace vantora::game {

namespace {
// The last context asked for and its world: components ask every frame, and a world's systems
// are found by a scan. Forgotten when that context goes, so a new world at the same address
// never sees it.
World* cachedWorld = nullptr;
GameContext* cachedContext = nullptr;
}  // namespace

GameContext::~GameContext() {
    if (cachedContext == this) {
        cachedWorld = nullptr;
        cachedContext = nullptr;
    }
}

GameContext& GameContext::Of(World& world) {
    if (&world == cachedWorld) return *cachedContext;
    GameContext* c = world.GetSystem<GameContext>();
    if (!c) c = &world.AddSystem<GameContext>();
    cachedWorld = &world;
    cachedContext = c;
    return *c;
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
