#pragma once
// Layers by name. Index 0 is "Default"; the game's layers follow.
#include <cstdint>
#include <string>
#include <string_view>

namespace vantora {

namespace Layers {
inline constexpr int kCount = 32;
// Index of a layer name, or -1 for an unknown name.
int NameToLayer(std::string_view name);
// Name of a layer index, or "" when that index has no name.
std::string LayerToName(int layer);
// Bit mask of the named layers; unknown names are skipped.
std::uint32_t GetMask(std::initializer_list<std::string_view> names);
inline constexpr std::uint32_t kAll = 0xFFFFFFFFu;
}  // namespace Layers

}  // namespace vantora
