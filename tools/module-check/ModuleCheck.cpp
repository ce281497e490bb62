/*
 * Checks that the modules under engine/ and game/ include, declare and link each other by the
 * rules, and reports each breach with its file and line. CheckModules first collects the modules,
 * then fills their declared dependencies from CMakeLists.txt and their included ones from the
 * sources; platform and JSON breaches are reported during that reading. Only then can
 * CheckDeclarations compare the two sets and CheckCycles search the include graph. All steps share
 * one ModuleReport and append to its problems, which are sorted at the end.
 */
#include "tools/module-check/ModuleCheck.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace vantora::tools {

namespace fs = std::filesystem;

namespace {

// The engine files that talk to each platform library; nothing else may include its headers.
const std::map<std::string, std::set<std::string>>& PlatformOwners() {
    // The keys must be spelled as PlatformFamily returns them, and the files as Relative writes
    // them: from the root, with forward slashes.
    static const std::map<std::string, std::set<std::string>> owners{
        {"SDL",
         {"engine/audio/AudioClip.cpp", "engine/audio/AudioSystem.cpp", "engine/input/SdlInputSource.cpp",
          "engine/render/Window.cpp"}},
        {"OpenGL", {"engine/render/GlApi.h"}},
        {"Bullet", {"engine/physics/PhysicsWorld.cpp"}},
        {"Recast/Detour", {"engine/navigation/NavMesh.cpp"}},
    };
    return owners;
}

// The headers that hold parsed JSON values: the only headers that may include the JSON library
// (or one of these). Any other header declares the JSON type (nlohmann/json_fwd.hpp) and leaves
// reading it to its .cpp, so that the files including it do not parse the library.
const std::set<std::string>& JsonHolders() {
    // These paths are compared both with the file being read and with the text of its includes, so
    // they only match includes written from the root.
    static const std::set<std::string> holders{"engine/assets/LevelAsset.h", "engine/assets/TemplateAsset.h",
                                               "engine/assets/TileData.h", "engine/assets/TiledXml.h"};
    return holders;
}

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

bool IsHeader(const std::string& file) {
    return file.ends_with(".h") || file.ends_with(".hpp");
}

// The sources below `dir`, sorted.
std::vector<fs::path> SourcesBelow(const fs::path& dir) {
    std::vector<fs::path> files;
    // A missing folder gives an empty list; the directory iterator would throw on it.
    if (fs::is_directory(dir)) {
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && IsSource(e.path())) files.push_back(e.path());
    }
    // Directory order is unspecified. Sorting makes the include that ReadIncludes keeps for each
    // module edge the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string Relative(const fs::path& p, const fs::path& root) {
    // generic_string writes forward slashes on every platform, which the lookups in PlatformOwners
    // and JsonHolders rely on.
    return fs::relative(p, root).generic_string();
}

// One word of a CMake command with the line it stands on.
struct Word {
    std::string text;
    // Counted from 1, as editors do.
    int line = 0;
};

// The argument words of every call of `command` in `text` (comments removed), one list per call.
std::vector<std::vector<Word>> CommandCalls(const std::string& text, const std::string& command) {
    // A small scanner rather than a full CMake parser: it looks for an identifier followed by an
    // opening parenthesis, splits the arguments at white space and counts lines as it goes.
    std::vector<std::vector<Word>> calls;
    std::size_t i = 0;
    int line = 1;
    // Stops on the newline without consuming it, so the calling loop still counts the line.
    auto skipComment = [&] {
        while (i < text.size() && text[i] != '\n') ++i;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '#') {
            skipComment();
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            // The whole identifier is read before it is compared, so a longer name that merely
            // contains the command is no match.
            std::size_t j = i;
            while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
                ++j;
            const std::string name = text.substr(i, j - i);
            std::size_t k = j;
            while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
            // A word without a parenthesis is no call; scanning goes on right behind it.
            if (k >= text.size() || text[k] != '(') {
                i = j;
                continue;
            }
            // Read the arguments up to the matching parenthesis.
            i = k + 1;
            // Nested parentheses stay part of the words: the arguments ((A) B) give the words (A)
            // and B, and only the last parenthesis ends the call.
            int depth = 1;
            std::vector<Word> words;
            std::string current;
            int currentLine = line;
            // Ends the current word, if there is one, and stores it with the line on which it
            // began. Runs of white space therefore add no empty words.
            auto flush = [&] {
                if (!current.empty()) words.push_back({current, currentLine});
                current.clear();
            };
            while (i < text.size() && depth > 0) {
                const char d = text[i];
                if (d == '#') {
                    // A comment also ends a word. The newline behind it is left for the white
                    // space branch below, which counts it.
                    flush();
                    skipComment();
                    continue;
                }
                if (d == '(') ++depth;
                // Leaves i on the closing parenthesis; the step after the loop moves past it.
                if (d == ')' && --depth == 0) break;
                if (d == ' ' || d == '\t' || d == '\n' || d == '\r') {
                    flush();
                    if (d == '\n') ++line;
                } else {
                    if (current.empty()) currentLine = line;
                    current += d;
                }
                ++i;
            }
            flush();
            ++i;
            // Calls of other commands are read through in the same way and then dropped, so that
            // their arguments are not taken for calls and their lines are counted.
            if (name == command) calls.push_back(std::move(words));
        } else {
            ++i;
        }
    }
    return calls;
}

std::string ReadAll(const fs::path& p) {
    // A file that cannot be opened gives empty text, which ReadDeclarations then reports as a
    // missing vantora_module call. Binary mode may leave carriage returns in, and CommandCalls
    // treats them as white space.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string FolderOf(const std::string& module) {
    // Cuts at the first underscore only, so engine_level_data becomes engine/level_data. The name
    // must contain one, which holds for the names CheckModules and ModuleOfInclude build.
    const std::size_t cut = module.find('_');
    return module.substr(0, cut) + "/" + module.substr(cut + 1);
}

// The platform family a CMake link target brings in ("SDL2::SDL2" -> "SDL"), or empty.
std::string PlatformOfTarget(const std::string& target) {
    static const std::map<std::string, std::string> families{{"SDL2::SDL2", "SDL"},
                                                             {"SDL2_mixer::SDL2_mixer", "SDL"},
                                                             {"vantora_gl", "OpenGL"},
                                                             {"PkgConfig::EPOXY", "OpenGL"},
                                                             {"vantora_bullet", "Bullet"},
                                                             {"PkgConfig::BULLET", "Bullet"},
                                                             {"vantora_recast", "Recast/Detour"}};
    // Targets not in the table are no platform library and pass without a report.
    const auto it = families.find(target);
    return it == families.end() ? std::string() : it->second;
}

// Reports a platform library a module links other than PRIVATE: every target above it would
// then compile and link against it too. vantora_module's DEPS are public until a PRIVATE.
void CheckPlatformLinks(const Module& m, const std::vector<Word>& words, ModuleReport& report) {
    // Word 0 is the module's own name, so reading starts at 1. In "engine_audio DEPS engine_core
    // PRIVATE SDL2::SDL2" the flag is set by PRIVATE before the SDL target comes, so nothing is
    // reported; without PRIVATE the target is reported at its own line.
    bool isPrivate = false;
    for (std::size_t w = 1; w < words.size(); ++w) {
        const std::string& t = words[w].text;
        if (t == "PRIVATE") isPrivate = true;
        if (t == "PUBLIC" || t == "INTERFACE" || t == "DEPS") isPrivate = false;
        const std::string family = PlatformOfTarget(t);
        // The keywords themselves end here too, as they belong to no family.
        if (family.empty() || isPrivate) continue;
        std::string message = m.name + " links " + t;
        message += " publicly, so every target above it sees " + family;
        message += "; link it PRIVATE";
        report.problems.push_back({m.cmakeFile, words[w].line, std::move(message)});
    }
}

// Reads the modules' declarations from their CMakeLists.txt files.
void ReadDeclarations(const fs::path& root, ModuleReport& report) {
    for (auto& [name, m] : report.modules) {
        const std::string text = ReadAll(root / m.cmakeFile);
        bool defined = false;
        // Collects the module names from one call. It looks them up in report.modules, so
        // CheckModules must have found every module before this runs.
        auto take = [&, &name = name, &m = m](const std::vector<Word>& words, std::size_t from) {
            for (std::size_t w = from; w < words.size(); ++w) {
                const std::string& t = words[w].text;
                // Keywords, source files and outside libraries lack these prefixes and are passed
                // over.
                if (!StartsWith(t, "engine_") && !StartsWith(t, "game_")) continue;
                if (!report.modules.count(t)) {
                    report.problems.push_back(
                        {m.cmakeFile, words[w].line,
                         name + " declares " + t + ", which is no module of this tree"});
                    continue;
                }
                // emplace keeps the line of the first mention when a dependency is named twice.
                // The module's own name is not a dependency.
                if (t != name) m.declared.emplace(t, words[w].line);
            }
        };
        for (const auto& call : CommandCalls(text, "vantora_module"))
            if (!call.empty() && call[0].text == name) {
                defined = true;
                take(call, 1);
                CheckPlatformLinks(m, call, report);
            }
        for (const auto& call : CommandCalls(text, "target_link_libraries"))
            if (!call.empty() && call[0].text == name) {
                // Links added outside vantora_module count as declarations too, but do not set
                // defined.
                take(call, 1);
                CheckPlatformLinks(m, call, report);
            }
        if (!defined)
            report.problems.push_back(
                {m.cmakeFile, 1, "no vantora_module(" + name + " ...) in the module's CMakeLists.txt"});
    }
}

// Reads the includes of `file` (`rel` from the root): reports platform headers outside their
// owner and the JSON library in a header that holds no JSON, and hands every include target with
// its line to `onInclude`.
void ReadFileIncludes(const fs::path& file, const std::string& rel, ModuleReport& report,
                      const std::function<void(const std::string&, int)>& onInclude) {
    // The pattern is anchored at the line start, so an include behind // does not match. Both
    // quote forms are accepted, and the capture holds only the path. Being static, it is compiled
    // once.
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        const std::string target = match[1].str();
        if (const std::string family = PlatformFamily(target);
            !family.empty() && !OwnsPlatformFamily(rel, family)) {
            std::string message = "includes " + family;
            message += " header <" + target + ">, which only the engine file that owns ";
            message += family + " may include";
            report.problems.push_back({rel, number, std::move(message)});
        }
        // Including one of the holder headers counts like including the library itself, because it
        // brings the library along. The holders are exempt, and so is every file that is not a
        // header.
        if (IsHeader(rel) && !JsonHolders().count(rel) &&
            (target == "nlohmann/json.hpp" || JsonHolders().count(target))) {
            std::string message = "includes <" + target;
            message +=
                "> in a header: every file including this one would parse the JSON library; declare the type "
                "(nlohmann/json_fwd.hpp or a forward declaration) and include it in the .cpp";
            report.problems.push_back({rel, number, std::move(message)});
        }
        // Called for every include, also one just reported, so a breach of the header rules does
        // not hide a module edge.
        onInclude(target, number);
    }
}

// Reads every module source's includes: module edges, platform and JSON headers.
void ReadIncludes(const fs::path& root, ModuleReport& report) {
    for (auto& [name, m] : report.modules) {
        for (const fs::path& f : SourcesBelow(root / m.folder)) {
            const std::string rel = Relative(f, root);
            ReadFileIncludes(f, rel, report, [&, name = name, &m = m](const std::string& target, int number) {
                const std::string other = ModuleOfInclude(target);
                // Includes within the module are no edges, so the graph has no module pointing at
                // itself; CheckCycles relies on this.
                if (other.empty() || other == name) return;
                if (!report.modules.count(other)) return;  // a generated or outside header
                // Only the first include of each module is kept, in sorted file order, so a
                // missing declaration is reported once per pair of modules rather than once per
                // include.
                m.included.emplace(other, std::pair{rel, number});
            });
        }
    }
}

// The executables under apps/ are held to the same platform and JSON rules as the modules.
void ReadAppIncludes(const fs::path& root, ModuleReport& report) {
    // The callback does nothing: apps are no modules, so their includes add no edges and are not
    // compared with declarations.
    for (const fs::path& f : SourcesBelow(root / "apps"))
        ReadFileIncludes(f, Relative(f, root), report, [](const std::string&, int) {});
}

void CheckDeclarations(ModuleReport& report) {
    for (auto& [name, m] : report.modules) {
        // An include without a declaration is reported at the include, since that is the place
        // that needs the dependency.
        for (const auto& [other, where] : m.included)
            if (!m.declared.count(other))
                report.problems.push_back({where.first, where.second,
                                           "includes " + FolderOf(other) + "/ but " + name +
                                               " does not declare " + other + " in " + m.cmakeFile});
        // Declaring the dependency does not help here. An undeclared include of game/ from an
        // engine module gives two problems, this one and the one above.
        if (StartsWith(name, "engine_"))
            for (const auto& [other, where] : m.included)
                if (StartsWith(other, "game_"))
                    report.problems.push_back(
                        {where.first, where.second,
                         "includes " + FolderOf(other) + "/: the engine never includes game/"});
        // The opposite direction: a declaration that no include backs is reported at its line in
        // the CMakeLists.txt.
        for (const auto& [other, line] : m.declared)
            if (!m.included.count(other))
                report.problems.push_back(
                    {m.cmakeFile, line,
                     name + " declares " + other + " but none of its sources includes it"});
    }
}

// Strongly connected groups of the include graph larger than one module, each reported as one
// cycle through it with the include behind every step.
void CheckCycles(ModuleReport& report) {
    // Tarjan's algorithm. index numbers the modules in the order visited; low is the smallest
    // number found to be reachable through modules still on the stack.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::set<std::string>> groups;
    int counter = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = counter++;
        stack.push_back(v);
        onStack.insert(v);
        // at() cannot fail here, because ReadIncludes records only modules that are in the report.
        for (const auto& [w, _] : report.modules.at(v).included) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                // A module no longer on the stack belongs to a group already finished and must not
                // lower the value, or separate groups would merge.
                low[v] = std::min(low[v], index[w]);
            }
        }
        // The module is the first visited of its group, and everything above it on the stack
        // belongs to it. If a includes b and b includes a, a gets 0 and b gets 1; b's low drops to
        // 0, so b closes nothing, and back at a both are popped as one group.
        if (low[v] == index[v]) {
            std::set<std::string> group;
            std::string w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack.erase(w);
                group.insert(w);
            } while (w != v);
            // A group of one is no cycle, as self includes are never recorded.
            if (group.size() > 1) groups.push_back(std::move(group));
        }
    };
    for (const auto& [name, _] : report.modules)
        if (!index.count(name)) visit(name);

    for (const auto& group : groups) {
        // The shortest way back to the group's first module, by breadth-first search inside it.
        const std::string start = *group.begin();
        // For each module reached, the one it was first reached from. The start never gets an
        // entry, because reaching it ends the search.
        std::map<std::string, std::string> cameFrom;
        std::vector<std::string> frontier{start};
        bool closed = false;
        std::string last;
        while (!frontier.empty() && !closed) {
            std::vector<std::string> next;
            for (const std::string& v : frontier) {
                for (const auto& [w, _] : report.modules.at(v).included) {
                    // Leaving the group cannot lead back to the start, so those edges are skipped.
                    if (!group.count(w)) continue;
                    if (w == start) {
                        last = v;
                        closed = true;
                        break;
                    }
                    // The first way to a module is a shortest one; replacing it could lengthen the
                    // reported cycle.
                    if (cameFrom.count(w)) continue;
                    cameFrom[w] = v;
                    next.push_back(w);
                }
                if (closed) break;
            }
            frontier = std::move(next);
        }
        std::vector<std::string> path{start};
        // Walks back from the last module and inserts each one right behind the start, which
        // restores the forward order. For a -> b -> c -> a, last is c: the path grows from a to a
        // c, then a b c, and the start is added again to close it. In a group of two or more a way
        // back exists, so last is set.
        for (std::string v = last; v != start; v = cameFrom.at(v)) path.insert(path.begin() + 1, v);
        path.push_back(start);
        std::string chain, steps;
        for (std::size_t i = 0; i < path.size(); ++i) chain += (i ? " -> " : "") + FolderOf(path[i]);
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            // Each step of the path is an edge the search followed, so both lookups succeed.
            const auto& where = report.modules.at(path[i]).included.at(path[i + 1]);
            steps += "\n    " + where.first + ":" + std::to_string(where.second) + " includes " +
                     FolderOf(path[i + 1]) + "/";
        }
        std::string members;
        for (const std::string& g : group) members += (members.empty() ? "" : " ") + FolderOf(g);
        // The problem is placed at the include behind the first step. A group is reported with one
        // cycle even if it holds several, so breaking that one can bring up another.
        const auto& first = report.modules.at(path[0]).included.at(path[1]);
        report.problems.push_back(
            {first.first, first.second, "cycle between modules " + members + ": " + chain + steps});
    }
}

}  // namespace

std::string ModuleProblem::Text() const {
    return file + ":" + std::to_string(line) + ": " + message;
}

std::string ModuleOfInclude(const std::string& includePath) {
    const std::size_t a = includePath.find('/');
    if (a == std::string::npos) return {};
    const std::string top = includePath.substr(0, a);
    if (top != "engine" && top != "game") return {};
    const std::size_t b = includePath.find('/', a + 1);
    if (b == std::string::npos) return {};  // a file directly under engine/ or game/
    // For engine/audio/AudioClip.h the slashes are at 6 and 12, so five characters from 7 give
    // audio and the result is engine_audio. Deeper folders belong to the same module.
    return top + "_" + includePath.substr(a + 1, b - a - 1);
}

// Goes by the start of the include path, so SDL covers both SDL2/SDL.h and SDL_mixer.h. An empty
// result means no platform library. A new family also needs an entry in PlatformOwners, or no file
// may include its headers.
std::string PlatformFamily(const std::string& p) {
    if (StartsWith(p, "SDL")) return "SDL";
    if (StartsWith(p, "GL/") || StartsWith(p, "GLES") || StartsWith(p, "epoxy/") || StartsWith(p, "OpenGL/"))
        return "OpenGL";
    if (StartsWith(p, "btBullet") || StartsWith(p, "BulletCollision/") || StartsWith(p, "BulletDynamics/") ||
        StartsWith(p, "LinearMath/") || StartsWith(p, "bullet/"))
        return "Bullet";
    if (StartsWith(p, "Recast") || StartsWith(p, "Detour") || StartsWith(p, "recastnavigation/"))
        return "Recast/Detour";
    return {};
}

bool OwnsPlatformFamily(const std::string& file, const std::string& family) {
    const auto& owners = PlatformOwners();
    const auto it = owners.find(family);
    // A family without an entry has no owner, so the answer is false for every file.
    return it != owners.end() && it->second.count(file) > 0;
}

ModuleReport CheckModules(const fs::path& root) {
    ModuleReport report;
    for (const char* top : {"engine", "game"}) {
        const fs::path dir = root / top;
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir)) {
            // A folder without a CMakeLists.txt is no module; includes of it are later ignored as
            // outside headers.
            if (!e.is_directory() || !fs::exists(e.path() / "CMakeLists.txt")) continue;
            Module m;
            m.name = std::string(top) + "_" + e.path().filename().string();
            m.folder = std::string(top) + "/" + e.path().filename().string();
            m.cmakeFile = m.folder + "/CMakeLists.txt";
            // The key is copied from m.name before the module is moved, because std::pair builds
            // its first member before its second.
            report.modules.emplace(m.name, std::move(m));
        }
    }
    if (report.modules.empty())
        report.problems.push_back({root.generic_string(), 0, "no modules under engine/ or game/"});
    // Reading must come before the two checks, which see only what declared and included hold by
    // then.
    ReadDeclarations(root, report);
    ReadIncludes(root, report);
    ReadAppIncludes(root, report);
    CheckDeclarations(report);
    CheckCycles(report);
    // Stable, so problems at the same file and line keep the order in which the checks found them.
    std::stable_sort(report.problems.begin(), report.problems.end(),
                     [](const ModuleProblem& a, const ModuleProblem& b) {
                         return std::tie(a.file, a.line) < std::tie(b.file, b.line);
                     });
    return report;
}

}  // namespace vantora::tools
