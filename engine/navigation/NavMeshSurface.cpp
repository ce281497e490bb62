/*
 * Feeds the boxes of a static walls collider to the navigation system as the source of the world's
 * mesh. OnEnable and Start both lead to Build, and built_ keeps Start from repeating a build that
 * succeeded.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/Log.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace vantora {

namespace {
const StaticWallsCollider* FindWalls(const Component& self) {
    if (auto* w = self.GetComponent<StaticWallsCollider>()) return w;
    return self.GetWorld().FindObjectOfType<StaticWallsCollider>(true);
}
}  // namespace

bool NavMeshSurface::Build() {
    const StaticWallsCollider* walls = FindWalls(*this);
    if (!walls || walls->Boxes().empty()) {
        Log::Error("NavMeshSurface on '" + GetGameObject().Name() +
                   "': no static walls or floor to build from");
        return false;
    }
    // A failed rebuild clears built_ too, since the system then holds no mesh.
    built_ = NavigationSystem::Get(GetWorld()).BuildNavMesh(walls->Boxes(), settings);
    if (!built_)
        Log::Error("NavMeshSurface on '" + GetGameObject().Name() + "': the navigation mesh did not build");
    return built_;
}

void NavMeshSurface::OnEnable() {
    if (built_) return;
    // Tested here first so that walls not yet present log no error; Start makes the attempt that
    // reports one.
    if (const StaticWallsCollider* walls = FindWalls(*this); walls && !walls->Boxes().empty()) Build();
}

void NavMeshSurface::Start() {
    if (!built_) Build();
}

}  // namespace vantora
