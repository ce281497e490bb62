// content-check [ASSETS_DIR | --assets ASSETS_DIR]: checks every asset of the catalogue; prints
// each problem as "file: object: field: message" and exits with 1 when there is any. Without a
// folder it is searched for as the game does; none found exits with 3.
// content-check --tiled-project DIR: writes DIR/vantora.tiled-project, the Tiled project whose
// property types come from the component registry.
// content-check --list: prints every registered component and definition type with its fields,
// their types and defaults.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/app/App.h"
#include "engine/app/Files.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "tools/content-check/ContentCheck.h"
#include "tools/content-check/TiledProject.h"
#include "tools/content-check/TypeList.h"

int main(int argc, char** argv) {
    using namespace vantora;
    if (argc == 3 && std::string(argv[1]) == "--tiled-project") {
        const std::filesystem::path out = std::filesystem::path(argv[2]) / "vantora.tiled-project";
        if (!Files::WriteAtomic(out, MakeTiledProject().dump(1) + "\n")) {
            std::fprintf(stderr, "content-check: cannot write %s\n", out.string().c_str());
            return 1;
        }
        std::printf("content-check: wrote %s\n", out.string().c_str());
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--list") {
        std::fputs(ListRegisteredTypes().c_str(), stdout);
        return 0;
    }
    std::filesystem::path flag;
    if (argc == 3 && std::string(argv[1]) == "--assets") {
        flag = argv[2];
    } else if (argc > 2 ||
               (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr,
                     "usage: content-check [ASSETS_DIR | --assets ASSETS_DIR]\n       content-check "
                     "--tiled-project DIR\n       content-check --list\n");
        return 2;
    } else if (argc == 2) {
        flag = argv[1];
    }
    const AssetPaths::Found found = AssetPaths::UseRoot(flag);
    if (found.root.empty()) {
        std::fprintf(stderr, "content-check: %s\n", AssetPaths::NotFoundMessage(found).c_str());
        return 3;
    }
    const std::filesystem::path root = found.root;
    Log::SetConsoleEnabled(false);  // the problems are printed below, once each
    // Building the levels reads a save record: a scratch folder, never the player's own.
    const auto scratch =
        std::filesystem::temp_directory_path() / ("vantora-content-check-" + std::to_string(::getpid()));
    App::SetDataDir(scratch);
    const ContentCheckResult r = RunContentCheck(root);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    for (const auto& p : r.problems.All()) std::printf("%s\n", p.ToString().c_str());
    std::printf("content-check: %d assets in %s, %zu problem%s\n", r.assetsChecked, root.string().c_str(),
                r.problems.Count(), r.problems.Count() == 1 ? "" : "s");
    return r.problems.Empty() ? 0 : 1;
}
