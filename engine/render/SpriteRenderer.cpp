/*
 * Draws a flat image by scaling one quad, shared by all sprites, with a material that each sprite
 * owns. The public fields hold the wanted look, and PrepareDraw copies them into the material, so
 * a changed colour or texture shows only after it has run. The size goes into DrawMatrix instead,
 * which leaves the shared mesh untouched.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"

namespace vantora {

std::shared_ptr<Mesh> SpriteRenderer::UnitQuad() {
    // A weak pointer lets the quad die with its last user; the next call then builds a new one.
    static std::weak_ptr<Mesh> cached;
    if (auto m = cached.lock()) return m;
    auto m = std::make_shared<Mesh>("Sprite Quad");
    const Vector3 v[4] = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
    const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // v = 0 at the image's bottom
    const Vector3 n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    // Both triangles share the diagonal from top left (0) to bottom right (2).
    const std::uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
    m->SetVertices(v);
    m->SetUVs(uv);
    m->SetNormals(n);
    m->SetTriangles(tri);
    cached = m;
    return m;
}

VANTORA_COMPONENT(SpriteRenderer) {
    f.Field("color", &SpriteRenderer::color);
    f.Field("circle", &SpriteRenderer::circle);
    f.Field("size", &SpriteRenderer::size);
}

UiTextureId SpriteRenderer::CircleTexture() {
    // The static initialiser runs once, so later calls return the same id without redrawing the
    // disc.
    static UiTextureId id = [] {
        constexpr int kSize = 128;
        UiTexture t;
        t.width = t.height = kSize;
        t.pixels.resize(std::size_t(kSize) * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Maps pixel centres to -1..1, which keeps the disc symmetric: x = 0 gives about
                // -0.992 and x = 127 about 0.992.
                const float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Filled, brighter toward the rim, with a one-pixel soft edge.
                const float inside = Clamp01((1.0f - r) * kSize * 0.5f);
                // Halfway out, at r = 0.5, inside is 1 and alpha is 0.45 + 0.4 * 0.25 = 0.55,
                // stored as 140.
                const float alpha = inside * (0.45f + 0.4f * r * r);
                std::uint8_t* p = &t.pixels[(std::size_t(y) * kSize + std::size_t(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = std::uint8_t(alpha * 255.0f + 0.5f);
            }
        return UiTextures::Register(std::move(t));
    }();
    return id;
}

SpriteRenderer::SpriteRenderer() : quad_(UnitQuad()) {
    // This marks the slot as not owned, so the first GetMaterial in PrepareDraw clones it and
    // later calls reuse that copy.
    SetSharedMaterial(std::make_shared<Material>(Material::Shader::Sprite, "Sprite"));
    PrepareDraw();
}

void SpriteRenderer::PrepareDraw() {
    Material* m = GetMaterial();
    if (!m) return;
    const UiTextureId t = circle ? CircleTexture() : texture;
    // Writing only on a difference leaves the material of an unchanged sprite alone.
    if (m->GetColor("_Tint") != color) m->SetColor("_Tint", color);
    if (m->GetTexture("_MainTex") != t) m->SetTexture("_MainTex", t);
}

const Mesh* SpriteRenderer::DrawMesh() const {
    return quad_.get();
}

Matrix4 SpriteRenderer::DrawMatrix() const {
    // The scale is on the right, so size applies along the object's own axes before its rotation
    // and position.
    return glm::scale(GetTransform().LocalToWorldMatrix(), Vector3(size.x, size.y, 1.0f));
}

}  // namespace vantora
