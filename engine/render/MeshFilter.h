#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace vantora {

class MeshFilter : public Component {
  public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<Mesh> mesh) : mesh_(std::move(mesh)) {}
    Mesh* GetMesh() const { return mesh_.get(); }
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
    std::string TypeName() const override { return "MeshFilter"; }

  private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace vantora
