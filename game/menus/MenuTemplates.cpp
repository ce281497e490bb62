/*
 * Stateless helpers for the menus: template instances, textures shown by address, colour blending
 * and single-line text. InstantiateTemplate also needs a running AssetSystem.
 */
#include "game/menus/MenuTemplates.h"

#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

namespace vantora::game::menus {

GameObject* InstantiateTemplate(const AssetRef& address, Transform* parent, World& world,
                                const std::string& owner) {
    if (address.Empty()) return nullptr;
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) return nullptr;
    GameObject* g = assets->Database().Instantiate(address.address, parent, world);
    if (!g) Log::Error(owner + ": cannot make the template '" + address.address + "'");
    return g;
}

void ShowTexture(Image& image, const AssetRef& texture) {
    // Showing the same address again changes nothing, so repeated calls do not drop the sprite
    // already in place.
    if (texture.Empty() || image.spriteAddress.address == texture.address) return;
    image.sprite = Sprite{};
    image.spriteAddress = texture;
    // White leaves the texture's own colours as they are, and the kept alpha lets a faded image
    // stay faded.
    image.color = Color{1, 1, 1, image.color.a};
    if (Transform* icon = image.GetTransform().Find("Icon")) icon->GetGameObject().SetActive(false);
}

Color LerpColor(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

std::string OneLine(std::string text) {
    // One pass: a CR LF pair, a lone LF and a lone CR each become one space.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Steps past the LF while c still holds the CR, so a pair gives one space: "a\r\nb"
        // becomes "a b", but "a\n\nb" gets two spaces.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    return out;
}

}  // namespace vantora::game::menus
