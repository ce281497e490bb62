/*
 * Turns a renderer's authored shader, tint and view distance into one material when it wakes, and
 * takes the mesh to draw from the MeshFilter on the same object.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace vantora {

VANTORA_COMPONENT(MeshFilter) {}

VANTORA_COMPONENT(MeshRenderer) {
    f.Field("shader", &MeshRenderer::shader);
    f.Field("tint", &MeshRenderer::tint);
    f.Field("viewDistance", &MeshRenderer::viewDistance);
}

void MeshRenderer::Awake() {
    // Materials set before waking win over the authored fields, so this never replaces them.
    if (shader.empty() || MaterialCount() > 0) return;
    Material::Shader kind;
    if (shader == "Lit")
        kind = Material::Shader::Lit;
    else if (shader == "FovFan")
        kind = Material::Shader::FovFan;
    else if (shader == "Sprite")
        kind = Material::Shader::Sprite;
    else if (shader == "Unlit")
        kind = Material::Shader::Unlit;
    else {
        Log::Error("MeshRenderer on '" + GetGameObject().Name() + "': field 'shader': unknown shader '" +
                   shader + "' (Lit, FovFan, Sprite, Unlit)");
        return;
    }
    auto m = std::make_shared<Material>(kind, shader);
    m->SetColor("_Tint", tint);
    if (kind == Material::Shader::FovFan) m->SetFloat("_viewDistance", viewDistance);
    SetSharedMaterial(std::move(m));
}

const Mesh* MeshRenderer::DrawMesh() const {
    // The handle keeps the filter between calls; an empty handle means a fresh search, so a filter
    // added later is still found.
    MeshFilter* f = filter_.Get();
    if (!f) {
        f = GetComponent<MeshFilter>();
        filter_.Reset(f);
    }
    return f ? f->GetMesh() : nullptr;
}

}  // namespace vantora
