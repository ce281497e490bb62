#pragma once
// A textured, coloured quad of `size` metres in the object's local XY plane, centred on
// the object (turn the object 90 degrees about X to lay it on the floor). Alpha blended.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"

namespace vantora {

class SpriteRenderer : public Renderer {
  public:
    SpriteRenderer();
    // Colour multiplied with the texture.
    Color Colour() const { return color_; }
    void SetColor(const Color& c);
    UiTextureId Texture() const { return texture_; }
    // 0 draws a plain quad in the colour.
    void SetTexture(UiTextureId texture);
    Vector2 size{1.0f, 1.0f};

    const Mesh* DrawMesh() const override;
    Matrix4 DrawMatrix() const override;
    std::string TypeName() const override { return "SpriteRenderer"; }

    // A soft-edged white disc (the vision circles' sprite), registered once.
    static UiTextureId CircleTexture();
    // The shared unit quad (-0.5..0.5 in x and y, uv 0..1 with v = 0 at the bottom).
    static std::shared_ptr<Mesh> UnitQuad();

  private:
    Color color_ = Color::White();
    UiTextureId texture_ = 0;
    std::shared_ptr<Mesh> quad_;
};

}  // namespace vantora
