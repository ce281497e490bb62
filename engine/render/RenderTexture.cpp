/*
 * Gives each off-screen picture an id in UiTextures and records that id with its size in a private
 * list, so Lookup can tell a render target from an ordinary image.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <vector>

namespace vantora {

namespace {
struct Entry {
    UiTextureId id;
    int width, height;
};
std::vector<Entry>& Targets() {
    static std::vector<Entry> t;
    return t;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    // Only the size is filled in; the pixels stay empty because the picture is drawn, not
    // uploaded.
    UiTexture t;
    t.width = width_;
    t.height = height_;
    id_ = UiTextures::Register(std::move(t));
    Targets().push_back({id_, width_, height_});
}

RenderTexture::~RenderTexture() {
    auto& t = Targets();
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Entry& e) { return e.id == id_; }), t.end());
    UiTextures::Release(id_);
}

bool RenderTexture::Lookup(UiTextureId id, int& width, int& height) {
    for (const Entry& e : Targets())
        if (e.id == id) {
            width = e.width;
            height = e.height;
            return true;
        }
    // On a miss, width and height keep the caller's values.
    return false;
}

}  // namespace vantora
