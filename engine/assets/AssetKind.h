#pragma once
// The kinds of asset the catalogue lists.
#include <optional>
#include <string_view>

namespace vantora {

enum class AssetKind { Definition, Template, Level, Strings, Sound, Texture, Font };

std::string_view AssetKindName(AssetKind kind);
// Parses a kind name as written in the catalogue ("definition", "template", ...).
std::optional<AssetKind> ParseAssetKind(std::string_view name);

}  // namespace vantora
