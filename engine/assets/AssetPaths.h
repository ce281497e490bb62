#pragma once
// Where the assets live, and turning a catalogue file entry into a path that stays inside them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantora {

namespace AssetPaths {
// One place an assets folder may be: what points there ("--assets", "VANTORA_ASSETS", ...) and
// the folder.
struct Place {
    std::string what;
    std::filesystem::path dir;
};

// Where to look, in order of preference; empty entries are skipped. A folder named by the flag
// or the environment is an explicit choice: it is the only place looked at.
struct Search {
    std::filesystem::path flag;             // --assets DIR
    std::filesystem::path environment;      // VANTORA_ASSETS
    std::filesystem::path executableDir;    // its "assets" folder is looked at
    std::filesystem::path installRelative;  // the install prefix's assets, relative to executableDir
    std::filesystem::path installDir;       // the same, at the prefix configured
    std::filesystem::path sourceDir;        // the source tree's assets, recorded at configure time
};

// This process's search: `flag`, VANTORA_ASSETS, the executable's folder, the install prefix,
// then the source tree (left out when VANTORA_NO_SOURCE_ASSETS is set to anything but "" or "0").
Search DefaultSearch(const std::filesystem::path& flag = {});

struct Found {
    std::filesystem::path root;  // empty when no place holds a catalogue
    std::string what;            // which place it was
    std::vector<Place> tried;    // every place looked at, in order
};
// The first place of `search` that holds a catalogue.json.
Found Locate(const Search& search);
// The report of a failed Locate: every place tried, one a line.
std::string NotFoundMessage(const Found& found);

// Locates the assets as DefaultSearch(flag) does and, when found, makes FindRoot return them
// (what a program's main does once with its --assets flag).
Found UseRoot(const std::filesystem::path& flag);

// The assets folder: the override when set, else Locate(DefaultSearch()); empty when none.
std::filesystem::path FindRoot();
// Makes FindRoot return `root` (empty clears the override).
void SetRootOverride(const std::filesystem::path& root);

// `relative` resolved under `root`, or nullopt with `error` set when it is absolute, climbs out
// with "..", or (through a link) lands outside the root.
std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root, const std::string& relative,
                                             std::string& error);
}  // namespace AssetPaths

}  // namespace vantora
