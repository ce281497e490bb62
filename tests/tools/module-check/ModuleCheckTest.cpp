// The layering check on small trees with one planted fault each, and on a copy of the real tree
// with a cycle planted in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempPath.h"
#include "tools/module-check/ModuleCheck.h"

namespace vantora::tools {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// SetUp writes a five-module tree that the checker should accept, and the tests damage it with
// Write or Append before calling CheckModules. Appended text lands after known contents, so adding
// a line to a file in SetUp shifts the line numbers the tests expect.
class ModuleCheckTest : public ::testing::Test {
  protected:
    // The name varies by process and not by test, so tests in one process reuse the same folder
    // and depend on it being cleared between them.
    fs::path root = test::TempPath("vantora-module-check");

    void SetUp() override {
        // Clearing first also removes files that the writes below would not overwrite, such as an
        // apps/ source added by an earlier case.
        fs::remove_all(root);
        // engine_core <- game_core <- game_flow; game_ui beside them; the engine's window owns SDL.
        Write("engine/core/CMakeLists.txt", "vantora_module(engine_core DEPS vantora_glm)\n");
        Write("engine/core/Math.h", "#pragma once\n#include <cmath>\n");
        Write("engine/render/CMakeLists.txt",
              "vantora_module(engine_render DEPS engine_core PRIVATE SDL2::SDL2)\n");
        Write("engine/render/Window.cpp", "#include \"engine/core/Math.h\"\n#include <SDL.h>\n");
        Write("game/core/CMakeLists.txt", "vantora_module(game_core DEPS engine_core)\n");
        Write("game/core/Utils.h", "#pragma once\n// Helpers.\n#include \"engine/core/Math.h\"\n");
        Write("game/ui/CMakeLists.txt", "vantora_module(game_ui DEPS engine_core)\n");
        Write("game/ui/Panel.h", "#pragma once\n#include \"engine/core/Math.h\"\n");
        Write("game/flow/CMakeLists.txt",
              "# The flow.\nvantora_module(game_flow DEPS game_core\n               engine_core)\n");
        Write("game/flow/Game.h", "#pragma once\n#include \"game/core/Utils.h\"\n");
        Write("game/flow/Game.cpp", "#include \"game/flow/Game.h\"\n\n#include \"engine/core/Math.h\"\n");
    }
    void TearDown() override { fs::remove_all(root); }

    // Replaces the file if it exists. The temporary stream closes at the end of the statement, so
    // the text is on disk before the checker reads it.
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
    void Append(const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file, std::ios::app) << text;
    }
    static std::vector<std::string> Texts(const ModuleReport& r) {
        std::vector<std::string> out;
        for (const auto& p : r.problems) out.push_back(p.Text());
        return out;
    }
};

TEST_F(ModuleCheckTest, ACleanTreePassesAndListsWhatEachModuleDeclares) {
    const ModuleReport r = CheckModules(root);
    EXPECT_THAT(Texts(r), ::testing::IsEmpty());
    // A fatal check, because the at() calls below throw if a module is absent.
    ASSERT_EQ(r.modules.size(), 5u);
    const Module& flow = r.modules.at("game_flow");
    EXPECT_EQ(flow.declared.size(), 2u);
    EXPECT_EQ(flow.declared.at("game_core"), 2);    // the line of the CMakeLists that names it
    EXPECT_EQ(flow.declared.at("engine_core"), 3);  // a call spread over two lines
    EXPECT_EQ(flow.included.at("game_core"), (std::pair<std::string, int>{"game/flow/Game.h", 2}));
}

// Each planted fault is reported once, at the file and line that makes it.
TEST_F(ModuleCheckTest, EachPlantedFaultIsReportedWithItsFileAndLine) {
    // A case may need several writes to leave a single fault. The last one also declares
    // game_core, so that the include is wrong only for its direction and not for being undeclared.
    struct Case {
        const char* fault;
        std::vector<std::pair<std::string, std::string>> writes;  // file, text appended
        std::string expected;
    };
    const std::vector<Case> cases{
        {"an include of a module the target does not declare",
         {{"game/flow/Game.cpp", "#include \"game/ui/Panel.h\"\n"}},
         "game/flow/Game.cpp:4: includes game/ui/ but game_flow does not declare game_ui in "
         "game/flow/CMakeLists.txt"},
        {"a declared module no source includes",
         {{"game/core/CMakeLists.txt", "target_link_libraries(game_core PUBLIC game_ui)\n"}},
         "game/core/CMakeLists.txt:2: game_core declares game_ui but none of its sources includes it"},
        {"a declared name that is no module",
         {{"game/core/CMakeLists.txt", "target_link_libraries(game_core PUBLIC game_nothing)\n"}},
         "game/core/CMakeLists.txt:2: game_core declares game_nothing, which is no module of this tree"},
        {"an SDL header in the game",
         {{"game/core/Utils.h", "  #  include <SDL_mixer.h>\n"}},
         "game/core/Utils.h:4: includes SDL header <SDL_mixer.h>, which only the engine file that owns SDL "
         "may include"},
        {"a Bullet header in an engine file that does not own it",
         {{"engine/render/Window.cpp", "#include <btBulletDynamicsCommon.h>\n"}},
         "engine/render/Window.cpp:3: includes Bullet header <btBulletDynamicsCommon.h>"},
        {"an SDL header in the executable",
         {{"apps/vantora/Runtime.cpp", "#include <SDL.h>\n"}},
         "apps/vantora/Runtime.cpp:1: includes SDL header <SDL.h>, which only the engine file that owns SDL "
         "may include"},
        {"the JSON library in a game header",
         {{"game/core/Utils.h", "#include <nlohmann/json.hpp>\n"}},
         "game/core/Utils.h:4: includes <nlohmann/json.hpp> in a header"},
        {"a header that holds JSON included by a header of the executable",
         {{"apps/vantora/Runtime.h", "#pragma once\n#include \"engine/assets/LevelAsset.h\"\n"}},
         "apps/vantora/Runtime.h:2: includes <engine/assets/LevelAsset.h> in a header"},
        {"SDL linked publicly",
         {{"engine/render/CMakeLists.txt", "target_link_libraries(engine_render PUBLIC SDL2::SDL2)\n"}},
         "engine/render/CMakeLists.txt:2: engine_render links SDL2::SDL2 publicly, so every target above it "
         "sees SDL; link it PRIVATE"},
        {"the GL entry points among a module's public dependencies",
         {{"engine/render/CMakeLists.txt",
           "target_link_libraries(engine_render PRIVATE vantora_glm\n"
           "                      PUBLIC vantora_gl)\n"}},
         "engine/render/CMakeLists.txt:3: engine_render links vantora_gl publicly"},
        {"the engine including the game",
         {{"engine/render/Window.cpp", "#include \"game/core/Utils.h\"\n"},
          {"engine/render/CMakeLists.txt", "target_link_libraries(engine_render PUBLIC game_core)\n"}},
         "engine/render/Window.cpp:3: includes game/core/: the engine never includes game/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Rebuilds the tree for each case, since faults left from the previous one would add to
        // the count.
        SetUp();
        for (const auto& [file, text] : c.writes) Append(file, text);
        const std::vector<std::string> found = Texts(CheckModules(root));
        // Exactly one problem is required, so a fault that sets off a second message fails too. A
        // wrong count ends the whole test and the remaining cases do not run.
        ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
        EXPECT_THAT(found[0], HasSubstr(c.expected));
    }
}

// Sources may include the JSON library, and so may the headers that hold parsed JSON.
TEST_F(ModuleCheckTest, TheJsonLibraryIsForSourcesAndTheHeadersThatHoldJson) {
    Write("engine/assets/CMakeLists.txt", "vantora_module(engine_assets DEPS engine_core)\n");
    // The Math.h include keeps the engine_core declaration in use; a declared module that no
    // source includes would be a problem of its own.
    Write("engine/assets/TemplateAsset.h",
          "#pragma once\n#include <nlohmann/json.hpp>\n#include \"engine/core/Math.h\"\n");
    Write("engine/assets/Fields.h", "#pragma once\n#include <nlohmann/json_fwd.hpp>\n");
    // game_flow does not declare the JSON library, and the include is still expected to pass.
    Append("game/flow/Game.cpp", "#include <nlohmann/json.hpp>\n");
    Write("apps/vantora/Runtime.cpp",
          "#include <nlohmann/json.hpp>\n#include \"engine/assets/TemplateAsset.h\"\n");
    EXPECT_THAT(Texts(CheckModules(root)), ::testing::IsEmpty());
}

TEST_F(ModuleCheckTest, ACycleNamesItsModulesAndEveryIncludeAlongIt) {
    // Declared both ways, so the cycle is the only fault.
    Append("game/core/Utils.h", "#include \"game/flow/Game.h\"\n");
    Append("game/core/CMakeLists.txt", "target_link_libraries(game_core PUBLIC game_flow)\n");
    const std::vector<std::string> found = Texts(CheckModules(root));
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_THAT(found[0],
                HasSubstr("cycle between modules game/core game/flow: game/core -> game/flow -> game/core"));
    EXPECT_THAT(found[0], HasSubstr("game/core/Utils.h:4 includes game/flow/"));
    EXPECT_THAT(found[0], HasSubstr("game/flow/Game.h:2 includes game/core/"));
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // of the message.
    EXPECT_EQ(found[0].rfind("game/core/Utils.h:4: ", 0), 0u);  // reported at the first include
}

// The shipped tree passes; the same tree with one include pointing up a layer fails on it.
TEST_F(ModuleCheckTest, ThePlantedCycleInTheRealTreeFails) {
    // The small tree from SetUp has to go first: its files would mix with the copy, and copy_file
    // throws when the target already exists.
    fs::remove_all(root);
    const fs::path source = VANTORA_SOURCE_DIR;
    for (const char* top : {"engine", "game"})
        for (const auto& e : fs::recursive_directory_iterator(source / top)) {
            // CMakeLists.txt is matched by its full name, so other .txt files are left out of the
            // copy.
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() ||
                (ext != ".h" && ext != ".cpp" && e.path().filename() != "CMakeLists.txt"))
                continue;
            // The path relative to the source root is kept, because modules are recognised by
            // their folders and messages quote those paths.
            const fs::path to = root / fs::relative(e.path(), source);
            fs::create_directories(to.parent_path());
            fs::copy_file(e.path(), to);
        }
    // The unchanged copy must pass first, or the single problem counted below could not be put
    // down to the planted include.
    ASSERT_THAT(Texts(CheckModules(root)), ::testing::IsEmpty());

    // The bullets reach up to the game manager, and combat declares flow: only the cycle remains.
    std::ifstream in(root / "game/combat/Bullet.h");
    int lines = 0;
    for (std::string l; std::getline(in, l);) ++lines;
    Append("game/combat/Bullet.h", "#include \"game/flow/GameManager.h\"\n");
    Append("game/combat/CMakeLists.txt", "target_link_libraries(game_combat PUBLIC game_flow)\n");
    const std::vector<std::string> found = Texts(CheckModules(root));
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    // Only the opening words are compared, since the modules along the cycle depend on how the
    // real tree is layered at the time.
    EXPECT_THAT(found[0], HasSubstr("cycle between modules"));
    EXPECT_THAT(found[0],
                HasSubstr("game/combat/Bullet.h:" + std::to_string(lines + 1) + " includes game/flow/"));
}

}  // namespace
}  // namespace vantora::tools
