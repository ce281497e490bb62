/*
 * Converts between asset kinds and their catalogue names by scanning one table either way, so a
 * kind missing from that table can be neither named nor parsed.
 */
#include "engine/assets/AssetKind.h"

#include <array>
#include <utility>

namespace vantora {
namespace {
constexpr std::array<std::pair<std::string_view, AssetKind>, 7> kKinds{{
    {"definition", AssetKind::Definition},
    {"template", AssetKind::Template},
    {"level", AssetKind::Level},
    {"strings", AssetKind::Strings},
    {"sound", AssetKind::Sound},
    {"texture", AssetKind::Texture},
    {"font", AssetKind::Font},
}};
}  // namespace

std::string_view AssetKindName(AssetKind kind) {
    for (const auto& [name, k] : kKinds)
        if (k == kind) return name;
    // Has no row in kKinds, so ParseAssetKind does not accept it back.
    return "unknown";
}

std::optional<AssetKind> ParseAssetKind(std::string_view name) {
    for (const auto& [n, k] : kKinds)
        if (n == name) return k;
    return std::nullopt;
}

}  // namespace vantora
