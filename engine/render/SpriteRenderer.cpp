#include "engine/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace vantora {

std::shared_ptr<Mesh> SpriteRenderer::UnitQuad() {
    static std::weak_ptr<Mesh> cached;
    if (auto m = cached.lock()) return m;
    auto m = std::make_shared<Mesh>("Sprite Quad");
    const Vector3 v[4] = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector3 n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const std::uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
    m->SetVertices(v);
    m->SetUVs(uv);
    m->SetNormals(n);
    m->SetTriangles(tri);
    cached = m;
    return m;
}

SpriteRenderer::SpriteRenderer() : quad_(UnitQuad()) {
    SetSharedMaterial(std::make_shared<Material>(Material::Shader::Sprite, "Sprite"));
    GetMaterial()->SetColor("_Tint", color_);
}

void SpriteRenderer::SetColor(const Color& c) {
    color_ = c;
    if (Material* m = GetMaterial()) m->SetColor("_Tint", c);
}

void SpriteRenderer::SetTexture(UiTextureId texture) {
    texture_ = texture;
    if (Material* m = GetMaterial()) m->SetTexture("_MainTex", texture);
}

const Mesh* SpriteRenderer::DrawMesh() const {
    return quad_.get();
}

Matrix4 SpriteRenderer::DrawMatrix() const {
    return glm::scale(GetTransform().LocalToWorldMatrix(), Vector3(size.x, size.y, 1.0f));
}

}  // namespace vantora
