#pragma once
// The OpenGL 3.3 core back end. Needs the window's context current on the calling
// thread; every GL object it makes is freed in its destructor (before the window goes).
#include <memory>

#include "engine/render/RenderBackend.h"

namespace vantora {

class Window;

class GlRenderer final : public RenderBackend {
  public:
    explicit GlRenderer(Window& window);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when a shader failed to build (the log says which); drawing is then skipped.
    bool Valid() const;

    bool IsNull() const override { return false; }
    void BeginFrame(int drawableWidth, int drawableHeight, const Viewport& viewport) override;
    void DrawView(const ViewSetup& view, std::span<const DrawCall> opaque,
                  std::span<const DrawCall> transparent, std::span<const ParticleBatch> particles,
                  std::span<const LineSegment> lines) override;
    void DrawUi(const UiDrawList& list) override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    void EndFrame() override;
    Stats LastFrameStats() const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantora
