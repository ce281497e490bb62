#pragma once
// One look of an image: a texture asset and a tint. Switches and icons swap between looks;
// screens built in code, which have no textures, tell their looks apart by the tint.
#include "engine/assets/AssetRef.h"
#include "engine/ui/Graphic.h"

namespace vantora::game {

struct UiSprite {
    AssetRef sprite;          // texture asset; empty shows plain white
    Color color{1, 1, 1, 1};  // tint of the image while it shows this look

    // Puts this look on `image` (the texture is loaded on its next draw).
    void ApplyTo(Image& image) const {
        if (image.spriteAddress.address != sprite.address) {
            image.sprite = Sprite{};
            image.spriteAddress = sprite;
        }
        image.color = color;
    }
    bool operator==(const UiSprite&) const = default;

    template <typename F>
    static void DescribeFields(F& f) {
        f.Field("sprite", &UiSprite::sprite);
        f.Field("color", &UiSprite::color);
    }
};

}  // namespace vantora::game
