#pragma once
// Reads the modules of a source tree (each folder directly under engine/ and game/ that has a
// CMakeLists.txt) with the modules their CMake targets declare, and the #include lines of their
// sources, and reports what breaks the layering: a cycle between modules, an include of a module
// the target does not declare, a declared module no source includes, a third-party platform
// header (SDL, OpenGL/epoxy, Bullet, Recast/Detour) outside the engine file that owns it, such a
// library linked other than PRIVATE (every target above would see it), and the
// JSON library in a header other than the few that hold parsed JSON. The platform and JSON rules
// also hold for the executables under apps/.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vantora::tools {

// One finding, at a file (relative to the root, '/'-separated) and a 1-based line.
struct ModuleProblem {
    std::string file;
    int line = 0;
    std::string message;
    // "file:line: message".
    std::string Text() const;
};

// A module as its CMakeLists.txt declares it and its sources use it.
struct Module {
    std::string name;    // "game_combat"
    std::string folder;  // "game/combat"
    std::string cmakeFile;
    // Declared modules, each with the line of the CMakeLists.txt that names it.
    std::map<std::string, int> declared;
    // Included modules, each with the first file and line that includes it.
    std::map<std::string, std::pair<std::string, int>> included;
};

struct ModuleReport {
    std::map<std::string, Module> modules;  // by name
    std::vector<ModuleProblem> problems;
};

// Reads and checks the tree at `root`.
ModuleReport CheckModules(const std::filesystem::path& root);

// The module of an include path ("game/flow/GameManager.h" -> "game_flow"), or empty.
std::string ModuleOfInclude(const std::string& includePath);

// The third-party family of an include path ("SDL", "OpenGL", "Bullet", "Recast/Detour"), or empty.
std::string PlatformFamily(const std::string& includePath);

// Whether `file` (relative to the root) may include headers of `family`.
bool OwnsPlatformFamily(const std::string& file, const std::string& family);

}  // namespace vantora::tools
