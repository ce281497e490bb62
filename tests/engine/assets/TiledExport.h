#pragma once
// Running the real Tiled editor from tests: a scratch folder and `tiled --export-map`.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vantora::test {

// A scratch folder for this test program, removed when it goes.
struct Scratch {
    std::filesystem::path dir;
    explicit Scratch(const std::string& name) {
        dir = std::filesystem::temp_directory_path() / ("vantora-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Exports `from` to `to` (the format follows the extension) with the Tiled editor, offscreen;
// empty when it worked, else what went wrong.
inline std::string ExportWithTiled(const std::filesystem::path& from, const std::filesystem::path& to) {
    const std::filesystem::path log = to.string() + ".log";
    const std::string command = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" +
                                std::filesystem::temp_directory_path().string() + "' tiled --export-map '" +
                                from.string() + "' '" + to.string() + "' > '" + log.string() + "' 2>&1";
    const int rc = std::system(command.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    if (rc != 0 || !std::filesystem::exists(to))
        return "the Tiled editor could not export " + from.filename().string() +
               " (tools/install-deps installs it; status " + std::to_string(rc) + "): " + text.str();
    return {};
}

}  // namespace vantora::test
