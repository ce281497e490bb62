#pragma once
// A perspective camera on its object: it looks along the object's forward axis (+Z) with
// the object's up axis up. Left-handed like the world, so from above +X is right and +Z
// is up the screen. Cameras draw in order of `depth`; one with a target texture draws
// into it instead of the screen.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Component.h"

namespace vantora {

class RenderTexture;

// A ray in world space (origin and unit direction).
struct ViewRay {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};
};

class Camera : public Component {
  public:
    // The renderer set-ups a camera can use, by index.
    enum RendererIndex { DefaultRenderer = 0, StealthRenderer = 1 };

    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 500.0f;
    Color backgroundColor{0.12f, 0.13f, 0.16f, 1.0f};
    bool clearColor = true;  // false: keep what earlier cameras drew, clear depth only
    int rendererIndex = DefaultRenderer;
    float depth = 0;       // lower draws first
    int cullingMask = ~0;  // bit per layer that this camera draws
    std::shared_ptr<RenderTexture> targetTexture;

    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float aspect) const;

    // The screen rectangle the camera drew into last (the render system updates it).
    const Viewport& PixelRect() const { return pixelRect_; }
    void SetPixelRect(const Viewport& v) { pixelRect_ = v; }
    float Aspect() const { return pixelRect_.Aspect(); }

    // Pixel position (origin bottom-left of the pixel rectangle) and distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The ray from the camera through a pixel position (origin bottom-left).
    ViewRay ScreenPointToRay(const Vector2& pixel) const;

    // The enabled camera with the lowest depth drawing to the screen, or null.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;
    std::string TypeName() const override { return "Camera"; }

  private:
    Viewport pixelRect_{0, 0, 540, 960};
};

}  // namespace vantora
