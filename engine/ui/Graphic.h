#pragma once
// Widgets that draw: the Graphic base (colour, pointer target), images with fill, and raw
// images that show any registered texture (another camera's picture).
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace vantora {

class Selectable;

// A region of a registered texture: (u0, v0) is its top-left corner, v = 0 the image's top row
// (as the renderer reads a quad: v0 at its top edge, v1 at its bottom edge).
struct Sprite {
    UiTextureId texture = 0;  // 0 = plain white
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Vector2 size{0, 0};  // pixels of the region, for a widget's natural size

    // Loads a PNG (or any format stb_image reads) and registers it; logs an error naming the
    // file and returns a white sprite on failure.
    static Sprite Load(const std::string& path);
    // The texture asset at `address` through the current AssetSystem, loaded once per address;
    // a white sprite (and a logged error naming the address) when it cannot be found.
    static Sprite FromAddress(const std::string& address);
    // Round shapes made in code (white with smooth edges, to be tinted): a filled disc, and a
    // ring whose band is `thickness` of the radius (0..1, one texture per thickness).
    static Sprite Disc();
    static Sprite Ring(float thickness);
    bool operator==(const Sprite&) const = default;
};

// What a graphic needs to draw itself.
struct UiDrawContext {
    float canvasScale = 1;  // pixels per canvas unit of the canvas it is on
    UiAffine affine;        // its coordinates to screen
    Rect rect;              // its rectangle in its parent's coordinates
};

// One graphic per object: the UiSystem draws the first it finds.
class Graphic : public Component {
  public:
    Color color;
    bool raycastTarget = true;  // the pointer can hit it (and is stopped by it)

    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // Appends its quads for `screen` (pixels) in colour `tint` (its colour with fades and
    // button tints applied).
    virtual void Emit(UiDrawList& out, const Rect& screen, const Color& tint, const UiDrawContext& ctx) = 0;

  private:
    friend class Selectable;
    friend class UiSystem;
    Handle<Selectable> tintSource_;  // the button or toggle whose state tints it
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string TypeName() const override { return "Image"; }

    Sprite sprite;
    // A texture asset shown when `sprite` has no texture (set by content); loaded on first draw.
    AssetRef spriteAddress;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
    // the top. Radial360 always starts at the top.
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360 direction
    float fillAmount = 1;       // 0..1, used when type is Filled
    // A simple image keeps its sprite's shape: drawn as large as fits, centred in the rectangle.
    bool preserveAspect = false;

    // Where the sprite is drawn inside `r` (all of `r` unless the aspect is kept).
    Rect DrawnRect(const Rect& r) const;

    void Emit(UiDrawList& out, const Rect& screen, const Color& tint, const UiDrawContext& ctx) override;

  private:
    std::string resolvedAddress_;  // spriteAddress that `sprite` was loaded from
};

class RawImage : public Graphic {
  public:
    std::string TypeName() const override { return "RawImage"; }
    UiTextureId texture = 0;
    Rect uvRect{0, 0, 1, 1};

    void Emit(UiDrawList& out, const Rect& screen, const Color& tint, const UiDrawContext& ctx) override;
};

}  // namespace vantora
