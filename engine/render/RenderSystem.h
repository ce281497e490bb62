#pragma once
// Draws the world each frame: in Render, every enabled Camera (render-texture cameras
// first, then screen cameras, each group by depth) with every enabled Renderer and
// ParticleSystem on the camera's layers (a part on the Default layer counts as on the
// layer of its nearest ancestor that is not Default); in EndOfFrame the interface draw list on top,
// then an optional screenshot, then the frame is presented. Lines asked for with DrawLine
// during a frame are drawn by the screen cameras that see their layer, over the scene, and
// forgotten when the frame ends. With the null back end it gathers nothing.
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/System.h"

namespace vantora {

class Camera;
class Window;
class World;

// The look of the scene: the light and the colour grade of each renderer set-up.
struct RenderSettings {
    Vector3 lightDirection{0.35f, -1.0f, 0.45f};  // direction the light travels
    Color lightColor{1.0f, 0.96f, 0.9f, 1.0f};
    Color ambientColor{0.42f, 0.44f, 0.5f, 1.0f};
    // Indexed by Camera::rendererIndex: 0 the default look, 1 the stealth look
    // (darker, desaturated, cool). An index out of range uses entry 0.
    std::vector<ColorGrade> grades{ColorGrade{}, ColorGrade{0.45f, Vector3(0.58f, 0.68f, 1.0f), 0.0f}};
    // Range of picture aspects (width / height) used as is; outside it the picture is
    // centred with bars. Tall phone shapes down to 9:21 and up to 3:4.
    float minAspect = 9.0f / 21.0f;
    float maxAspect = 3.0f / 4.0f;
};

class RenderSystem : public System {
  public:
    // `window` gives the drawable size; without one, SetDrawableSize does.
    RenderSystem(World& world, RenderBackend& backend, Window* window = nullptr);

    void Render() override;
    void EndOfFrame() override;

    RenderSettings& Settings() { return settings_; }
    RenderBackend& Backend() { return backend_; }
    // The list drawn over the scene each frame (the caller keeps it alive and refills it).
    void SetUiDrawList(const UiDrawList* list) { ui_ = list; }
    // A line for this frame only (call it each frame it should show, before drawing starts).
    void DrawLine(const Vector3& from, const Vector3& to, const Color& color, int layer = 0);
    // Whether scene helpers (guide lines of level building) are to be drawn; their
    // components ask before they call DrawLine.
    bool HelpersShown() const { return helpersShown_; }
    void SetHelpersShown(bool shown) { helpersShown_ = shown; }
    // The picture's rectangle in drawable pixels; interface quads are in pixels of it.
    const Viewport& CurrentViewport() const { return viewport_; }
    void SetDrawableSize(int width, int height);
    // Writes a PNG of this frame (scene and interface) at its end.
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    // Outcome of the last screenshot request.
    bool LastScreenshotWritten() const { return screenshotOk_; }

  private:
    void DrawCamera(Camera& camera);

    World& world_;
    RenderBackend& backend_;
    Window* window_;
    RenderSettings settings_;
    const UiDrawList* ui_ = nullptr;
    int drawableWidth_ = 540, drawableHeight_ = 960;
    Viewport viewport_{0, 0, 540, 960};
    bool frameOpen_ = false;
    std::string screenshotPath_;
    bool screenshotOk_ = false;
    bool helpersShown_ = false;
    // The lines asked for this frame, each with the layer cameras cull it by.
    struct LayeredLine {
        LineSegment line;
        int layer;
    };
    std::vector<LayeredLine> lines_;
    // Per-frame scratch, reused so steady frames allocate nothing.
    std::vector<Camera*> cameras_;
    std::vector<DrawCall> opaque_;
    std::vector<DrawCall> transparent_;
    std::vector<Billboard> billboards_;
    struct BatchRange {
        std::size_t first, count;
        UiTextureId texture;
        Material::Blend blend;
    };
    std::vector<BatchRange> ranges_;
    std::vector<ParticleBatch> batches_;
    std::vector<LineSegment> cameraLines_;
};

}  // namespace vantora
