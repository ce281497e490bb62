/*
 * Lists a renderer in RenderRegistry while it is enabled and hands out its materials, cloning a
 * shared one only when a caller asks for its own copy. materials_ and owned_ run in parallel, so
 * code that resizes one must resize the other. Setting a material clears its owned flag;
 * GetMaterial sets it.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderRegistry.h"
#include "engine/scene/GameObject.h"

namespace vantora {

Renderer::~Renderer() {
    RenderRegistry<Renderer>::Remove(this);
}

void Renderer::OnEnable() {
    RenderRegistry<Renderer>::Add(this);
}

void Renderer::OnDisable() {
    RenderRegistry<Renderer>::Remove(this);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        // The incoming material may be in use elsewhere, so the next GetMaterial must clone again.
        owned_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

Material* Renderer::GetMaterial() {
    return GetMaterial(0);
}

Material* Renderer::GetMaterial(int index) {
    if (index < 0 || index >= MaterialCount() || !materials_[std::size_t(index)]) return nullptr;
    const auto i = std::size_t(index);
    if (!owned_[i]) {
        // The copy takes over the slot, so SharedMaterial returns it from now on, while other
        // users keep the original.
        materials_[i] = materials_[i]->Clone();
        owned_[i] = true;
    }
    return materials_[i].get();
}

Matrix4 Renderer::DrawMatrix() const {
    return GetTransform().LocalToWorldMatrix();
}

}  // namespace vantora
