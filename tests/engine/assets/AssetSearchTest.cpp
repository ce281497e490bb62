// Finding the assets folder: the order of the places, explicit choices that are wrong, and the
// report that names every place tried.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/AssetPaths.h"
#include "tests/support/TempPath.h"

namespace vantora::test {
namespace {
namespace fs = std::filesystem;
using AssetPaths::Search;

// A scratch tree with one folder per place; `holds` says which of them get a catalogue.
// The install prefix is laid out as installed: bin/ beside share/vantora.
struct Places {
    // Declared before the other paths because members are initialised in this order and each of
    // them is built from it.
    fs::path base = TempPath("vantora-asset-search");
    fs::path flag = base / "flag", environment = base / "env", bin = base / "prefix/bin",
             installed = base / "prefix/share/vantora", configured = base / "configured/share/vantora",
             source = base / "source/assets";
    // Clears what an earlier run may have left, then creates the folders empty. A place therefore
    // exists without being a match; only a catalogue makes it one.
    Places() {
        fs::remove_all(base);
        for (const fs::path& d : {flag, environment, bin, installed, configured, source})
            fs::create_directories(d);
    }
    ~Places() { fs::remove_all(base); }
    void Hold(const fs::path& dir) const {
        // Needed for the "assets" folder beside the executable, which the constructor does not
        // create.
        fs::create_directories(dir);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a search looks for it.
        std::ofstream(dir / "catalogue.json") << "{\"assets\": []}";
    }
    Search Everything() const {
        Search s;
        s.flag = flag;
        s.environment = environment;
        s.executableDir = bin;
        // Resolved from the executable's folder: prefix/bin/../share/vantora is the same place as
        // `installed`.
        s.installRelative = "../share/vantora";
        s.installDir = configured;
        s.sourceDir = source;
        return s;
    }
};

TEST(AssetSearch, TheFirstPlaceHoldingACatalogueWinsInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> holding;  // places with a catalogue
        bool flag, environment;            // given at all
        std::string wins;                  // the place found; "" for none
    };
    // The last two cases point the flag or the variable at a folder without a catalogue. Although
    // later places hold one, nothing may be found, or a mistyped path would quietly load other
    // assets.
    const std::vector<Case> cases = {
        {"flag beats all", {"flag", "env", "exe", "installed", "configured", "source"}, true, true, "flag"},
        {"environment without a flag", {"env", "exe", "installed", "source"}, false, true, "env"},
        {"next to the executable", {"exe", "installed", "configured", "source"}, false, false, "exe"},
        {"install prefix relative to the executable",
         {"installed", "configured", "source"},
         false,
         false,
         "installed"},
        {"configured install prefix", {"configured", "source"}, false, false, "configured"},
        {"source tree last", {"source"}, false, false, "source"},
        {"nothing anywhere", {}, false, false, ""},
        {"a wrong flag is not passed over", {"env", "exe", "source"}, true, true, ""},
        {"a wrong environment is not passed over", {"exe", "source"}, false, true, ""},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so no catalogue from the case before can win.
        Places p;
        const std::map<std::string, fs::path> dirs = {
            {"flag", p.flag},           {"env", p.environment},       {"exe", p.bin / "assets"},
            {"installed", p.installed}, {"configured", p.configured}, {"source", p.source}};
        for (const std::string& h : c.holding) p.Hold(dirs.at(h));
        Search s = p.Everything();
        // Clearing a path means it was not given at all, which lets the search move on; a path
        // that is given but wrong ends it.
        if (!c.flag) s.flag.clear();
        if (!c.environment) s.environment.clear();
        const AssetPaths::Found found = AssetPaths::Locate(s);
        // The found root comes back in normal form, without "..", so the expected path is
        // normalised before comparing.
        EXPECT_EQ(found.root, c.wins.empty() ? fs::path() : dirs.at(c.wins).lexically_normal()) << c.name;
    }
}

TEST(AssetSearch, EveryPlaceTriedIsNamedWithWhatPointedThere) {
    Places p;
    Search s = p.Everything();
    s.flag.clear();
    s.environment.clear();
    const AssetPaths::Found found = AssetPaths::Locate(s);
    ASSERT_TRUE(found.root.empty());
    // The executable's folder, the relative prefix, the configured prefix and the source tree. The
    // cleared flag and variable are not listed as places.
    ASSERT_EQ(found.tried.size(), 4u);
    const std::string m = AssetPaths::NotFoundMessage(found);
    for (const std::string& line :
         {(p.bin / "assets").string() + " (next to the executable)",
          p.installed.string() + " (install prefix)", p.configured.string() + " (install prefix)",
          p.source.string() + " (source tree)"})
        EXPECT_NE(m.find("\n  " + line), std::string::npos) << line << " missing from:\n" << m;
    // The message also has to tell the user how to choose a folder directly.
    EXPECT_NE(m.find("--assets DIR or VANTORA_ASSETS"), std::string::npos) << m;

    // An explicit folder is the only place looked at, and the report says which flag named it.
    s.environment = p.environment;
    // The other places are still filled in, yet only one is tried, since an explicit choice shuts
    // them out.
    const AssetPaths::Found wrong = AssetPaths::Locate(s);
    ASSERT_EQ(wrong.tried.size(), 1u);
    EXPECT_NE(AssetPaths::NotFoundMessage(wrong).find(p.environment.string() + " (VANTORA_ASSETS)"),
              std::string::npos);
}

TEST(AssetSearch, AnInstallAtTheConfiguredPrefixIsTriedOnceAndTheSourceTreeCanBeLeftOut) {
    Places p;
    Search s = p.Everything();
    s.flag.clear();
    s.environment.clear();
    s.installDir = p.installed;  // the executable runs from the prefix it was configured for
    // The relative and the configured prefix now lead to the same folder, spelled differently, and
    // are merged: three places instead of four.
    EXPECT_EQ(AssetPaths::Locate(s).tried.size(), 3u);

    ::setenv("VANTORA_NO_SOURCE_ASSETS", "1", 1);
    // Taken while the variable is set. The call after it is unset must give the source folder
    // again, so the setting has to be read on each call and not remembered.
    const Search hidden = AssetPaths::DefaultSearch();
    ::unsetenv("VANTORA_NO_SOURCE_ASSETS");
    EXPECT_TRUE(hidden.sourceDir.empty());
    // The macro must be a string literal, since it is joined to "/assets" by placing the two side
    // by side.
    EXPECT_EQ(AssetPaths::DefaultSearch().sourceDir, fs::path(VANTORA_SOURCE_DIR "/assets"));
}

}  // namespace
}  // namespace vantora::test
