#pragma once
// The drawing back end behind an interface with no graphics-library types, so
// the scene side (RenderSystem) and headless runs never see OpenGL. GlRenderer
// draws; NullRenderer accepts everything and draws nothing.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/UiDrawList.h"

namespace vantora {

// A pixel rectangle of the drawable, origin bottom-left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    float Aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
    bool operator==(const Viewport&) const = default;
};

// The largest rectangle centred in a w x h drawable whose aspect (width / height) lies
// within [minAspect, maxAspect]: inside that range the whole drawable is used, outside it
// bars fill the rest, so a portrait layout never stretches on a wide monitor.
Viewport FitViewport(int width, int height, float minAspect, float maxAspect);

// One mesh sub-mesh drawn with one material.
struct DrawCall {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    Matrix4 model{1};
    float sortKey = 0;  // distance to the camera, for back-to-front transparent drawing
};

// One particle as the back end draws it: a camera-facing square.
struct Billboard {
    Vector3 position{0};
    float size = 0.1f;  // full edge length in metres
    Color color;
};

// A run of billboards sharing a texture and blend mode.
struct ParticleBatch {
    std::span<const Billboard> particles;
    UiTextureId texture = 0;  // 0: a soft round dot
    Material::Blend blend = Material::Blend::Alpha;
};

// A straight line in the world, drawn over the scene (neither hidden by nor hiding what is
// behind it) with a width in pixels of the picture: scene helpers such as guide lines.
struct LineSegment {
    Vector3 from{0}, to{0};
    Color color;
    float width = 2.0f;  // pixels
};

// A colour grade applied to everything a camera draws (the renderer set-up of a camera).
struct ColorGrade {
    float saturation = 1.0f;  // 0 grey, 1 unchanged
    Vector3 multiply{1.0f};   // per-channel gain after desaturation
    float lift = 0.0f;        // added to every channel before the gain
};

// Everything one camera's pass needs.
struct ViewSetup {
    Matrix4 view{1};
    Matrix4 projection{1};
    Vector3 cameraPosition{0};
    Vector3 cameraRight{1, 0, 0};
    Vector3 cameraUp{0, 1, 0};
    Color clearColor{0.1f, 0.1f, 0.12f, 1.0f};
    bool clearColorBuffer = true;
    UiTextureId targetTexture = 0;  // 0: the screen; else a RenderTexture's id
    int targetWidth = 0, targetHeight = 0;
    Vector3 lightDirection{0.3f, -1.0f, 0.5f};  // direction the light travels
    Color lightColor{1.0f, 0.96f, 0.9f, 1.0f};
    Color ambientColor{0.42f, 0.44f, 0.5f, 1.0f};
    ColorGrade grade;
    float time = 0;  // seconds, for blinking lights
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    // True for the back end that draws nothing; callers may skip gathering work.
    virtual bool IsNull() const = 0;
    // Starts a frame on a drawable of this size in pixels; `viewport` is where scene and UI go.
    virtual void BeginFrame(int drawableWidth, int drawableHeight, const Viewport& viewport) = 0;
    // Draws one camera: opaque calls (any order), transparent calls (drawn in the order
    // given, so sort them back to front), then particles, then lines (in one batch).
    virtual void DrawView(const ViewSetup& view, std::span<const DrawCall> opaque,
                          std::span<const DrawCall> transparent, std::span<const ParticleBatch> particles,
                          std::span<const LineSegment> lines) = 0;
    // Draws screen-space quads over the viewport, in pixels of the viewport, alpha blended.
    virtual void DrawUi(const UiDrawList& list) = 0;
    // The finished frame's pixels, RGBA8 with rows from the top; false when nothing can be read.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
    // Presents the frame.
    virtual void EndFrame() = 0;
    // Counters of the last frame, for overlays and benchmarks.
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int meshUploads = 0;
    };
    virtual Stats LastFrameStats() const { return {}; }
};

// Draws nothing and costs nothing: the headless back end.
class NullRenderer final : public RenderBackend {
  public:
    bool IsNull() const override { return true; }
    void BeginFrame(int, int, const Viewport&) override {}
    void DrawView(const ViewSetup&, std::span<const DrawCall>, std::span<const DrawCall>,
                  std::span<const ParticleBatch>, std::span<const LineSegment>) override {}
    void DrawUi(const UiDrawList&) override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int& width, int& height) override {
        width = height = 0;
        return false;
    }
    void EndFrame() override {}
};

}  // namespace vantora
