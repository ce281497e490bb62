// The catalogue: entries by address and label, bad entries, and addresses that try to escape.
#include <gtest/gtest.h>
#include "tests/support/TempPath.h"

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Catalogue.h"
#include "engine/scene/World.h"
#include "tests/engine/assets/Fixture.h"

namespace vantora::test {
namespace {

TEST(Catalogue, FindsByAddressAndLabelInOrder) {
    AssetDatabase db(FixtureRoot());
    ASSERT_TRUE(db.IsOpen());
    const CatalogueEntry* e = db.GetCatalogue().Find("levels/yard");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, AssetKind::Level);
    EXPECT_EQ(e->file, "levels/yard.tmj");
    const auto weapons = db.GetCatalogue().WithLabel("Item_Weapon");
    // A label spans record types: the third match is a charm listed among blades. This untyped
    // lookup returns it, while a typed label load has to filter it out.
    ASSERT_EQ(weapons.size(), 3u);
    EXPECT_EQ(weapons[0]->address, "blades/katana");
    EXPECT_EQ(weapons[2]->address, "charms/lucky");
    EXPECT_TRUE(db.GetCatalogue().WithLabel("Item_Consumable").empty());
}

TEST(Catalogue, ReportsBadEntriesAndKeepsTheRest) {
    // Six entries, of which the first "a" and "d" survive. Positions in messages count from 0, so
    // the bare 7 is entry 5. The entry without a file is reported as entry 3, by position, even
    // though it has the address "c".
    const std::string text = R"({"assets": [
        {"address": "a", "kind": "template", "file": "a.json"},
        {"address": "a", "kind": "template", "file": "b.json"},
        {"address": "b", "kind": "picture", "file": "b.png"},
        {"address": "c", "kind": "sound"},
        {"address": "d", "kind": "sound", "file": "d.wav", "labels": "Loud", "extra": 1},
        7
    ]})";
    Catalogue c;
    ContentProblems problems;
    c.Parse(text, "catalogue.json", problems);
    EXPECT_NE(c.Find("a"), nullptr);
    // On a duplicate address the first entry wins; the second is reported and does not overwrite
    // the file.
    EXPECT_EQ(c.Find("a")->file, "a.json");
    EXPECT_EQ(c.Find("b"), nullptr);
    EXPECT_EQ(c.Find("c"), nullptr);
    // Bad labels and an unknown field are reported but do not cost the entry its place, unlike a
    // missing file or an unknown kind.
    EXPECT_NE(c.Find("d"), nullptr);
    for (const char* expected : {"catalogue.json: asset 'a': field 'address': listed twice",
                                 "catalogue.json: asset 'b': field 'kind': unknown kind \"picture\"",
                                 "catalogue.json: entry 3: field 'file': expected a non-empty string",
                                 "catalogue.json: asset 'd': field 'labels': expected a list of strings",
                                 "catalogue.json: asset 'd': field 'extra': unknown field",
                                 "catalogue.json: entry 5: expected an object"})
        EXPECT_TRUE(HasProblem(problems, expected)) << expected << "\n" << problems.ToString();

    ContentProblems broken;
    c.Parse("{not json", "catalogue.json", broken);
    EXPECT_TRUE(HasProblem(broken, "catalogue.json: not valid JSON"));
}

TEST(Catalogue, UnknownAddressOrWrongKindIsAnErrorNamingTheAddress) {
    AssetDatabase db(FixtureRoot());
    struct Case {
        const char* address;
        AssetKind kind;
        const char* error;
    };
    const Case cases[] = {
        {"levels/nowhere", AssetKind::Level, "unknown address"},
        {"templates/sentry", AssetKind::Level, "is a template, expected a level"},
        {"blades/katana", AssetKind::Template, "is a definition, expected a template"},
        // An address is never a path: this is simply not in the catalogue.
        {"../../etc/passwd", AssetKind::Sound, "unknown address"},
        {"/etc/passwd", AssetKind::Definition, "unknown address"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a line logged for an earlier address cannot satisfy
        // the check for this one.
        LogCapture log;
        std::string error;
        EXPECT_EQ(db.Lookup(c.address, c.kind, error), nullptr) << c.address;
        EXPECT_EQ(error, c.error) << c.address;
        EXPECT_TRUE(log.Contains(std::string("asset '") + c.address + "': " + c.error)) << c.address;
    }
    LogCapture log;
    World world;
    EXPECT_FALSE(db.LoadLevel("templates/sentry"));
    EXPECT_FALSE(db.LoadTemplate("levels/nowhere"));
    EXPECT_EQ(db.Instantiate("levels/yard", nullptr, world), nullptr);
    // The failed Instantiate must leave no partly built object behind in the world.
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_TRUE(log.Contains("asset 'levels/yard': is a level, expected a template"));
}

TEST(Catalogue, FilesThatLeaveTheAssetsFolderAreRefused) {
    AssetDatabase db(FixtureRoot());
    // Reported when the catalogue opens...
    EXPECT_TRUE(HasProblem(db.Problems(),
                           "catalogue.json: asset 'secrets': field 'file': file '../../etc/passwd' "
                           "leaves the assets folder"));
    // ...and again when something asks for it.
    std::string error;
    EXPECT_FALSE(db.FilePath("secrets", AssetKind::Sound, &error));
    EXPECT_EQ(error, "file '../../etc/passwd' leaves the assets folder");

    const std::string root = FixtureRoot();
    // These cover a direct climb, an absolute path, a climb hidden behind a real folder, and an
    // empty name. In "levels/../../x" the first ".." only returns to the root and the second one
    // leaves it, so checking just the start of the path would miss it.
    for (const char* bad : {"../catalogue.json", "/etc/passwd", "levels/../../x", ""}) {
        std::string e;
        EXPECT_FALSE(AssetPaths::Resolve(root, bad, e)) << bad;
        EXPECT_FALSE(e.empty()) << bad;
    }
    std::string e;
    const auto ok = AssetPaths::Resolve(root, "levels/./yard.tmj", e);
    ASSERT_TRUE(ok) << e;
    EXPECT_EQ(ok->filename(), "yard.tmj");
}

TEST(Catalogue, ALinkInsideTheFolderCannotLeadOutOfIt) {
    namespace fs = std::filesystem;
    const fs::path root = vantora::test::TempPath("vantora-link-test");
    // Clears what an aborted run may have left, since creating a link throws when its name is
    // already taken.
    fs::remove_all(root);
    fs::create_directories(root / "inside");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before Resolve looks for it.
    std::ofstream(root / "inside" / "ok.json") << "{}";
    // The path "outside/passwd" contains no ".." and is relative, so its text alone looks
    // harmless. The escape shows up only when the link is followed to its real target.
    fs::create_directory_symlink("/etc", root / "outside");
    fs::create_directory_symlink(root / "inside", root / "alias");
    std::string e;
    EXPECT_FALSE(AssetPaths::Resolve(root, "outside/passwd", e));
    EXPECT_EQ(e, "file 'outside/passwd' leaves the assets folder");
    EXPECT_TRUE(AssetPaths::Resolve(root, "alias/ok.json", e)) << e;  // a link that stays inside is fine
    // Removing the tree deletes the links themselves and does not follow them, so /etc is
    // untouched.
    fs::remove_all(root);
}

TEST(Catalogue, RootOverrideWins) {
    AssetPaths::SetRootOverride(FixtureRoot());
    EXPECT_EQ(AssetPaths::FindRoot(), FixtureRoot());
    // Built without a path, so the root has to come from the override set above.
    AssetDatabase db;
    EXPECT_TRUE(db.IsOpen());
    // The override is set through a static call and would outlast this test, so it is put back
    // before other tests look for a root.
    AssetPaths::SetRootOverride({});
    AssetDatabase missing("/nonexistent/assets");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(HasProblem(missing.Problems(), "catalogue.json: cannot read file 'catalogue.json'"));
}

}  // namespace
}  // namespace vantora::test
