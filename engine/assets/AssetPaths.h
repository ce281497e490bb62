#pragma once
// Where the assets live, and turning a catalogue file entry into a path that stays inside them.
#include <filesystem>
#include <optional>
#include <string>

namespace vantora {

namespace AssetPaths {
// The assets folder: the override when set, else an "assets" folder next to the executable
// or in one of its parents (so build trees find the source tree's folder); empty when none.
std::filesystem::path FindRoot();
// Makes FindRoot return `root` (empty clears the override).
void SetRootOverride(const std::filesystem::path& root);

// `relative` resolved under `root`, or nullopt with `error` set when it is absolute, climbs out
// with "..", or (through a link) lands outside the root.
std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root, const std::string& relative,
                                             std::string& error);
}  // namespace AssetPaths

}  // namespace vantora
