#pragma once
// Screen parts made from templates by address, for the menus that build rows of markers.
#include <string>

#include "engine/assets/Fields.h"

namespace vantora {
class GameObject;
class Image;
class Transform;
class World;
struct Color;
}  // namespace vantora

namespace vantora::game::menus {

// An instance of the template at `address` under `parent`, made at once; null when the address
// is empty, no asset system runs, or the template cannot be made (logged, naming `owner`).
GameObject* InstantiateTemplate(const AssetRef& address, Transform* parent, World& world,
                                const std::string& owner);
// Shows the texture asset `texture` on `image` (loaded on its next draw), untinted, and hides
// the icon drawn in its place until then (a child named "Icon"). An empty address leaves the
// image as it was set up.
void ShowTexture(Image& image, const AssetRef& texture);
// Linear blend of two colours, t clamped to 0..1.
Color LerpColor(const Color& a, const Color& b, float t);
// The text with every line break replaced by one space: CR LF pairs first, then lone LF, then
// lone CR.
std::string OneLine(std::string text);

}  // namespace vantora::game::menus
