#pragma once
// Where a vision fan is shown: the mesh (vertices, triangles, uvs in the owner's local space),
// its material and whether the renderer is on. A stand-in for the engine's mesh filter and
// renderer pair; a drawing system copies the mesh out when `version` changes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/opponents/MaterialProperties.h"

namespace vantora::game {

// A mesh built at run time.
struct ViewMesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Vector2> uvs;
    std::uint64_t version = 0;  // bumped on every build
    void Clear() {
        vertices.clear();
        triangles.clear();
        uvs.clear();
    }
};

class ViewMeshDisplay : public Component {
  public:
    ViewMesh* mesh = nullptr;  // the shown mesh (owned by the vision volume)
    MaterialProperties material;
    bool rendererEnabled = true;
    std::string TypeName() const override { return "ViewMeshDisplay"; }
};

}  // namespace vantora::game
