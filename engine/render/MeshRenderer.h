#pragma once
// Draws the mesh of the MeshFilter beside it with its materials and the object's world matrix.
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"

namespace vantora {

class MeshRenderer : public Renderer {
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    const Mesh* DrawMesh() const override;
    std::string TypeName() const override { return "MeshRenderer"; }

    // Authored material, used when the renderer wakes without one: shader "Lit", "FovFan",
    // "Sprite" or "Unlit" (empty: none), its "_Tint" and, for fans, "_viewDistance".
    std::string shader;
    Color tint = Color::White();
    float viewDistance = 20.0f;
    void Awake() override;

  private:
    mutable Handle<MeshFilter> filter_;
};

}  // namespace vantora
