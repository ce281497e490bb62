/*
 * Finds the folder that holds catalogue.json and turns relative file names into paths below it.
 * DefaultSearch collects candidates from the environment, the running process and build-time
 * macros, and Locate probes them in order. UseRoot stores a hit in a process-wide override, which
 * FindRoot returns at once; while that is empty, each FindRoot call searches again.
 */
#include "engine/assets/AssetPaths.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "vantora/InstallPaths.h"

namespace vantora::AssetPaths {
namespace fs = std::filesystem;
namespace {
fs::path& Override() {
    static fs::path p;
    return p;
}

fs::path ExecutableDir() {
    std::error_code ec;
    // A failed read gives an empty folder, which makes Locate leave out both places that depend on
    // the executable.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}

// True when `p` (lexically normal, absolute) is `root` or below it.
bool IsInside(const fs::path& root, const fs::path& p) {
    // Compares whole path components, not characters: /data/assets2 is not inside /data/assets,
    // though the text is a prefix.
    auto r = root.begin();
    auto q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) continue;  // trailing separator of the root
        if (q == p.end() || *r != *q) return false;
    }
    return true;
}

// Unset and empty variables look the same to callers, so an empty VANTORA_ASSETS does not count as
// an explicit choice.
std::string Environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

Search DefaultSearch(const fs::path& flag) {
    Search s;
    s.flag = flag;
    s.environment = Environment("VANTORA_ASSETS");
    s.executableDir = ExecutableDir();
    s.installRelative = VANTORA_INSTALLED_ASSETS_FROM_BIN;
    s.installDir = VANTORA_INSTALLED_ASSETS;
    const std::string noSource = Environment("VANTORA_NO_SOURCE_ASSETS");
    if (noSource.empty() || noSource == "0") s.sourceDir = VANTORA_SOURCE_ASSETS;
    return s;
}

Found Locate(const Search& search) {
    Found found;
    std::vector<Place> places;
    if (!search.flag.empty()) {
        places.push_back({"--assets", search.flag});
    } else if (!search.environment.empty()) {
        places.push_back({"VANTORA_ASSETS", search.environment});
    } else {
        if (!search.executableDir.empty()) {
            places.push_back({"next to the executable", search.executableDir / "assets"});
            if (!search.installRelative.empty()) {
                const fs::path relative = (search.executableDir / search.installRelative).lexically_normal();
                places.push_back({"install prefix", relative});
            }
        }
        // The configured prefix, unless the relative place already is that folder.
        const bool listed = std::any_of(places.begin(), places.end(), [&](const Place& p) {
            // Path equality compares text, so both sides must be normalised: /opt/bin/../share
            // only equals /opt/share after that.
            return p.dir == search.installDir.lexically_normal();
        });
        if (!search.installDir.empty() && !listed) places.push_back({"install prefix", search.installDir});
        if (!search.sourceDir.empty()) places.push_back({"source tree", search.sourceDir});
    }
    std::error_code ec;
    for (const Place& p : places) {
        // Recorded before the probe, so the list also holds the place that succeeded.
        found.tried.push_back(p);
        // With an error code, a missing or unreadable folder counts as no match instead of
        // throwing, and the next place is tried.
        if (fs::is_regular_file(p.dir / "catalogue.json", ec)) {
            found.root = p.dir;
            found.what = p.what;
            break;
        }
    }
    return found;
}

std::string NotFoundMessage(const Found& found) {
    std::string m = "no assets folder (a folder holding catalogue.json) was found; tried:";
    for (const Place& p : found.tried) m += "\n  " + p.dir.string() + " (" + p.what + ")";
    if (found.tried.empty()) m += " nothing";
    m += "\nname the folder with --assets DIR or VANTORA_ASSETS";
    return m;
}

Found UseRoot(const fs::path& flag) {
    Found found = Locate(DefaultSearch(flag));
    // A failed search leaves an earlier override in force.
    if (!found.root.empty()) SetRootOverride(found.root);
    return found;
}

void SetRootOverride(const fs::path& root) {
    Override() = root;
}

fs::path FindRoot() {
    if (!Override().empty()) return Override();
    return Locate(DefaultSearch()).root;
}

std::optional<fs::path> Resolve(const fs::path& root, const std::string& relative, std::string& error) {
    if (relative.empty()) {
        error = "empty file name";
        return std::nullopt;
    }
    const fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "file '" + relative + "' is not relative to the assets folder";
        return std::nullopt;
    }
    // Refuses every ".." part, even one that would stay inside, such as a/../b.
    for (const auto& part : rel)
        if (part == "..") {
            error = "file '" + relative + "' leaves the assets folder";
            return std::nullopt;
        }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
    // Follows links in the part that exists, so a link leading outside is caught below while a
    // missing file still resolves; callers must check existence themselves.
    const fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec || !IsInside(base, full)) {
        error = "file '" + relative + "' leaves the assets folder";
        return std::nullopt;
    }
    return full;
}

}  // namespace vantora::AssetPaths
