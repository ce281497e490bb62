#pragma once
// What the user interface hands the renderer each frame: screen-space quads in
// pixels (origin bottom-left), drawn in order with alpha blending over the scene.
#include <cstdint>
#include <utility>
#include <vector>

namespace vantora {

// Id of an RGBA8 texture registered with UiTextures; 0 is plain white.
using UiTextureId = std::uint32_t;

struct UiQuad {
    float x0, y0, x1, y1;                  // pixel rectangle
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture rectangle: (u0, v0) top-left, v = 0 the image's top row
    float r = 1, g = 1, b = 1, a = 1;      // colour multiplied with the texture
    UiTextureId texture = 0;
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

// An RGBA8 image the renderer uploads when `version` changes.
struct UiTexture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, rows from the top
    std::uint32_t version = 0;         // bump after editing pixels
};

// The registry both sides share: the UI registers (glyph atlas, sprites, camera pictures),
// the renderer reads and uploads. Header-only so either side can use it alone.
class UiTextures {
  public:
    // Adds a texture and returns its id (never 0).
    static UiTextureId Register(UiTexture texture) {
        auto& s = Store();
        const UiTextureId id = ++s.lastId;
        s.items.emplace_back(id, std::move(texture));
        return id;
    }
    // The texture with this id, or null.
    static UiTexture* Get(UiTextureId id) {
        for (auto& [i, t] : Store().items)
            if (i == id) return &t;
        return nullptr;
    }
    static void Release(UiTextureId id) {
        auto& items = Store().items;
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->first == id) {
                items.erase(it);
                return;
            }
    }
    static const std::vector<std::pair<UiTextureId, UiTexture>>& All() { return Store().items; }

  private:
    struct Registry {
        UiTextureId lastId = 0;
        std::vector<std::pair<UiTextureId, UiTexture>> items;
    };
    static Registry& Store() {
        static Registry r;
        return r;
    }
};

}  // namespace vantora
