#include "engine/render/MeshRenderer.h"

#include "engine/scene/GameObject.h"

namespace vantora {

const Mesh* MeshRenderer::DrawMesh() const {
    MeshFilter* f = filter_.Get();
    if (!f) {
        f = GetComponent<MeshFilter>();
        filter_.Reset(f);
    }
    return f ? f->GetMesh() : nullptr;
}

}  // namespace vantora
