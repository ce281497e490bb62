/*
 * Translates layer names to numbers and back through a fixed table plus a separate "UI" entry, and
 * turns lists of names into bit masks.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace vantora::Layers {
namespace {
// A name's position is its layer number, so inserting or reordering entries renumbers the layers
// after them.
constexpr std::array<std::string_view, 10> kNames = {
    "Default",  "TransparentFX", "Ignore Raycast", "Player", "Enemy",
    "Obstacle", "Bullet",        "Ignore Player",  "Exit",   "Photo"};
constexpr int kUiLayer = 16;
}  // namespace

int NameToLayer(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i);
    if (name == "UI") return kUiLayer;
    return -1;
}

std::string LayerToName(int layer) {
    if (layer >= 0 && layer < static_cast<int>(kNames.size())) return std::string(kNames[layer]);
    if (layer == kUiLayer) return "UI";
    return {};
}

std::uint32_t GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names) {
        const int l = NameToLayer(n);
        // "Player" and "Enemy" set bits 3 and 4, giving 0x18.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace vantora::Layers
