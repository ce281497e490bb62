#pragma once
// Base of the components that draw a mesh with materials (MeshRenderer, SpriteRenderer).
// Disabling the component hides the drawing; the object keeps running.
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace vantora {

class Renderer : public Component {
  public:
    ~Renderer() override;

    // The first material, shared with whoever else uses it.
    std::shared_ptr<Material> SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The first material as this renderer's own copy: the first call clones a shared one,
    // so tinting one guard's fan leaves the others alone. Null when there is none.
    Material* GetMaterial();
    // Material per sub-mesh (sub-mesh i uses material i; extra sub-meshes use the last one).
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // Own copy of material `index` (cloned on first use); null when out of range.
    Material* GetMaterial(int index);
    int MaterialCount() const { return static_cast<int>(materials_.size()); }

    // Draw order among transparent renderers at the same distance (larger later).
    int sortingOrder = 0;

    // The mesh to draw, or null; the world matrix to draw it with.
    virtual const Mesh* DrawMesh() const = 0;
    virtual Matrix4 DrawMatrix() const;
    // Called by the render system before it reads the materials (brings them up to date).
    virtual void PrepareDraw() {}

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;  // materials_[i] is this renderer's own copy
};

}  // namespace vantora
