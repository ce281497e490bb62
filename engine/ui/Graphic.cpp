#include "engine/ui/Graphic.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <unordered_map>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"

namespace vantora {
namespace {

constexpr float kTwoPi = 6.28318530717959f;

void PushQuad(UiDrawList& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const Color& c, UiTextureId tex) {
    if (x1 <= x0 || y1 <= y0 || c.a <= 0) return;
    out.quads.push_back(UiQuad{x0, y0, x1, y1, u0, v0, u1, v1, c.r, c.g, c.b, c.a, tex});
}

// The part [fx0, fx1] x [fy0, fy1] (fractions of the rectangle, y up) of the sprite over `r`.
// The sprite's v runs downward, so the part's top edge (fy1) has the smaller v.
void PushPart(UiDrawList& out, const Rect& r, const Sprite& s, float fx0, float fy0, float fx1, float fy1,
              const Color& c) {
    const float du = s.u1 - s.u0, dv = s.v1 - s.v0;
    PushQuad(out, r.x + r.width * fx0, r.y + r.height * fy0, r.x + r.width * fx1, r.y + r.height * fy1,
             s.u0 + du * fx0, s.v0 + dv * (1 - fy1), s.u0 + du * fx1, s.v0 + dv * (1 - fy0), c, s.texture);
}

// A pie from the top, clockwise over `fill` of the full turn, drawn as vertical strips;
// each strip covers the filled part of its centre line.
void PushRadial(UiDrawList& out, const Rect& r, const Sprite& s, float fill, bool clockwise, const Color& c) {
    const float theta = std::clamp(fill, 0.0f, 1.0f) * kTwoPi;
    const int half = std::clamp(static_cast<int>(r.width / 4.0f), 4, 48);  // strips per half
    for (int side = 0; side < 2; ++side) {
        // side 0 is the half the fill enters first (right when clockwise).
        const bool right = (side == 0) == clockwise;
        for (int i = 0; i < half; ++i) {
            const float a = static_cast<float>(i) / static_cast<float>(half);
            const float b = static_cast<float>(i + 1) / static_cast<float>(half);
            // Distance of the strip's centre from the vertical centre line, in half-widths.
            const float mid = (a + b) * 0.5f;
            const float dx = mid * r.width * 0.5f;
            float lo = 0, hi = 1;  // filled part of the strip, fractions of the height
            const float cy = 0.5f;
            if (side == 0) {
                // angle from the top grows as the line goes down: filled above y*.
                if (theta < kTwoPi * 0.5f) {
                    if (theta <= 0) continue;
                    const float ystar = dx / std::tan(theta);  // above the centre when theta < 90 deg
                    lo = std::clamp(cy + ystar / r.height, 0.0f, 1.0f);
                }
            } else {
                if (theta <= kTwoPi * 0.5f) continue;
                // angle grows (from 180 to 360) as the line goes up: filled below y*.
                const float phi = theta - kTwoPi * 0.5f;  // 0..180 measured from the bottom
                if (phi < kTwoPi * 0.5f) {
                    const float ystar = -dx / std::tan(phi);
                    hi = std::clamp(cy + ystar / r.height, 0.0f, 1.0f);
                }
            }
            if (hi <= lo) continue;
            float fx0, fx1;
            if (right) {
                fx0 = 0.5f + a * 0.5f;
                fx1 = 0.5f + b * 0.5f;
            } else {
                fx0 = 0.5f - b * 0.5f;
                fx1 = 0.5f - a * 0.5f;
            }
            PushPart(out, r, s, fx0, lo, fx1, hi, c);
        }
    }
}

}  // namespace

Sprite Sprite::Load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Error("Sprite: cannot load \"" + path + "\": " + stbi_failure_reason());
        return {};
    }
    UiTexture t;
    t.width = w;
    t.height = h;
    t.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    std::memcpy(t.pixels.data(), data, t.pixels.size());
    t.version = 1;
    stbi_image_free(data);
    Sprite s;
    s.texture = UiTextures::Register(std::move(t));
    s.size = {static_cast<float>(w), static_cast<float>(h)};
    return s;
}

namespace {
// A white round texture: alpha 1 where inner <= distance from the centre <= 1 (in radii),
// with a one-pixel soft edge on both sides.
Sprite RoundSprite(float inner) {
    constexpr int kSize = 128;
    UiTexture t;
    t.width = t.height = kSize;
    t.pixels.resize(static_cast<std::size_t>(kSize) * kSize * 4);
    const float radius = kSize * 0.5f, edge = 1.0f / radius;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - radius) / radius;
            const float dy = (static_cast<float>(y) + 0.5f - radius) / radius;
            const float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp((1.0f - d) / edge + 0.5f, 0.0f, 1.0f);
            if (inner > 0) a = std::min(a, std::clamp((d - inner) / edge + 0.5f, 0.0f, 1.0f));
            std::uint8_t* p = &t.pixels[(static_cast<std::size_t>(y) * kSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    t.version = 1;
    Sprite s;
    s.texture = UiTextures::Register(std::move(t));
    s.size = {static_cast<float>(kSize), static_cast<float>(kSize)};
    return s;
}

// Made once per shape; made again if the registry was cleared meanwhile.
Sprite Cached(std::unordered_map<int, Sprite>& made, int key, float inner) {
    auto it = made.find(key);
    if (it != made.end() && UiTextures::Get(it->second.texture)) return it->second;
    return made[key] = RoundSprite(inner);
}
}  // namespace

Sprite Sprite::Disc() {
    static std::unordered_map<int, Sprite> made;
    return Cached(made, 0, 0);
}

Sprite Sprite::Ring(float thickness) {
    static std::unordered_map<int, Sprite> made;
    const float t = std::clamp(thickness, 0.01f, 1.0f);
    const int key = static_cast<int>(std::lround(t * 100.0f));
    return Cached(made, key, 1.0f - static_cast<float>(key) / 100.0f);
}

Sprite Sprite::FromAddress(const std::string& address) {
    static std::unordered_map<std::string, Sprite> loaded;
    if (auto it = loaded.find(address); it != loaded.end() && UiTextures::Get(it->second.texture))
        return it->second;
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) {
        Log::Error("Sprite: no asset system to load \"" + address + "\"");
        return {};
    }
    std::string error;
    const auto path = assets->Database().FilePath(address, AssetKind::Texture, &error);
    if (!path) return loaded[address] = Sprite{};  // FilePath logged why
    return loaded[address] = Load(path->string());
}

void Image::Emit(UiDrawList& out, const Rect& r, const Color& c, const UiDrawContext&) {
    if (!spriteAddress.Empty() && resolvedAddress_ != spriteAddress.address) {
        resolvedAddress_ = spriteAddress.address;
        if (sprite.texture == 0) sprite = Sprite::FromAddress(resolvedAddress_);
    }
    if (type == Type::Simple) {
        PushPart(out, DrawnRect(r), sprite, 0, 0, 1, 1, c);
        return;
    }
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1)
                PushPart(out, r, sprite, 1 - f, 0, 1, 1, c);
            else
                PushPart(out, r, sprite, 0, 0, f, 1, c);
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1)
                PushPart(out, r, sprite, 0, 1 - f, 1, 1, c);
            else
                PushPart(out, r, sprite, 0, 0, 1, f, c);
            break;
        case FillMethod::Radial360:
            if (f >= 1)
                PushPart(out, r, sprite, 0, 0, 1, 1, c);
            else
                PushRadial(out, r, sprite, f, fillClockwise, c);
            break;
    }
}

Rect Image::DrawnRect(const Rect& r) const {
    if (!preserveAspect || type != Type::Simple || sprite.size.x <= 0 || sprite.size.y <= 0 || r.width <= 0 ||
        r.height <= 0)
        return r;
    const float scale = std::min(r.width / sprite.size.x, r.height / sprite.size.y);
    const Vector2 size = sprite.size * scale;
    return {r.x + (r.width - size.x) * 0.5f, r.y + (r.height - size.y) * 0.5f, size.x, size.y};
}

void RawImage::Emit(UiDrawList& out, const Rect& r, const Color& c, const UiDrawContext&) {
    PushQuad(out, r.x, r.y, r.x + r.width, r.y + r.height, uvRect.x, uvRect.y, uvRect.x + uvRect.width,
             uvRect.y + uvRect.height, c, texture);
}

}  // namespace vantora
