#pragma once
// Builds the world's navigation mesh from the level's static walls and floor (the
// StaticWallsCollider on this object, else the first one in the world), with the level's
// agent radius, height and cell size. It builds when enabled if the walls are already
// there, else on its first frame; Build() rebuilds at any time.
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Component.h"

namespace vantora {

class NavMeshSurface : public Component {
  public:
    NavMeshBuildSettings settings;

    // Builds now; false (and an error naming this object) when there is nothing to build from.
    bool Build();
    bool Built() const { return built_; }

    std::string TypeName() const override { return "NavMeshSurface"; }
    void OnEnable() override;
    void Start() override;

  private:
    bool built_ = false;
};

}  // namespace vantora
