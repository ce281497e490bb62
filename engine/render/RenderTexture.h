#pragma once
// An off-screen picture a camera draws into (the skin preview booth). It is
// registered as a UI texture id, so an interface image or a material can show it
// like any texture; the renderer keeps the GPU side.
#include "engine/render/UiDrawList.h"

namespace vantora {

class RenderTexture {
  public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    UiTextureId Id() const { return id_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Whether `id` belongs to a live render texture; fills its size when so.
    static bool Lookup(UiTextureId id, int& width, int& height);

  private:
    UiTextureId id_;
    int width_, height_;
};

}  // namespace vantora
