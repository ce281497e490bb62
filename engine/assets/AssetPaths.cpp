#include "engine/assets/AssetPaths.h"

#include <system_error>

namespace vantora::AssetPaths {
namespace fs = std::filesystem;
namespace {
fs::path& Override() {
    static fs::path p;
    return p;
}

fs::path ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}

// True when `p` (lexically normal, absolute) is `root` or below it.
bool IsInside(const fs::path& root, const fs::path& p) {
    auto r = root.begin();
    auto q = p.begin();
    for (; r != root.end(); ++r, ++q) {
        if (r->empty()) continue;  // trailing separator of the root
        if (q == p.end() || *r != *q) return false;
    }
    return true;
}
}  // namespace

void SetRootOverride(const fs::path& root) {
    Override() = root;
}

fs::path FindRoot() {
    if (!Override().empty()) return Override();
    std::error_code ec;
    for (fs::path dir = ExecutableDir(); !dir.empty(); dir = dir.parent_path()) {
        const fs::path candidate = dir / "assets";
        if (fs::is_regular_file(candidate / "catalogue.json", ec)) return candidate;
        if (dir == dir.parent_path()) break;
    }
    return {};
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
    for (const auto& part : rel)
        if (part == "..") {
            error = "file '" + relative + "' leaves the assets folder";
            return std::nullopt;
        }
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
    const fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec || !IsInside(base, full)) {
        error = "file '" + relative + "' leaves the assets folder";
        return std::nullopt;
    }
    return full;
}

}  // namespace vantora::AssetPaths
