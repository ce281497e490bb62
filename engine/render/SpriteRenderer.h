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
    Color color = Color::White();
    // The image (0: a plain quad in the colour); ignored while `circle` is set.
    UiTextureId texture = 0;
    // Draw the soft disc of CircleTexture (the vision circles).
    bool circle = false;
    Vector2 size{1.0f, 1.0f};

    const Color& GetColor() const { return color; }
    const Color& Colour() const { return color; }
    void SetColor(const Color& c) { color = c; }
    void SetTexture(UiTextureId t) { texture = t; }

    void PrepareDraw() override;
    const Mesh* DrawMesh() const override;
    Matrix4 DrawMatrix() const override;
    std::string TypeName() const override { return "SpriteRenderer"; }

    // A soft-edged white disc (the vision circles' sprite), registered once.
    static UiTextureId CircleTexture();
    // The shared unit quad (-0.5..0.5 in x and y, uv 0..1 with v = 0 at the bottom).
    static std::shared_ptr<Mesh> UnitQuad();

  private:
    std::shared_ptr<Mesh> quad_;
};

}  // namespace vantora
