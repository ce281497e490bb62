// The content check over the fixture folder: every broken asset is reported by file, object and
// field.
#include <gtest/gtest.h>

#include <set>

#include "tests/engine/assets/Fixture.h"
#include "tools/content-check/ContentCheck.h"
#include "tools/content-check/TiledProject.h"
#include "tools/content-check/TypeList.h"

namespace vantora::test {
namespace {

TEST(ContentCheck, ReportsEveryBrokenAssetOfTheFixture) {
    const ContentCheckResult r = RunContentCheck(FixtureRoot());
    EXPECT_EQ(r.assetsChecked, 16);
    for (const char* expected : {
             "catalogue.json: asset 'secrets': field 'file': file '../../etc/passwd' leaves the assets "
             "folder",
             "defs/broken.json: asset 'blades/broken': field 'attackRadius': expected a number, got \"far\"",
             "templates/bad-sentry.json: object 'Bad': field 'Sentry.speed': expected a number, got \"fast\"",
             "templates/loop.json: object 'Loop",
             "defs/broken.json: asset 'blades/broken': field 'displayName': no string \"blade.nameless\" in "
             "the "
             "English table",
             "levels/broken.tmj: object 'Guard 3' (id 12): field 'Sentry.speed': expected a number, got "
             "\"fast\"",
             "levels/broken.tmj: object 'Nobody' (id 13): field 'template'",
         })
        EXPECT_TRUE(HasProblem(r.problems, expected)) << expected << "\n" << r.problems.ToString();
    // Each problem is reported once, although the broken sound entry is met twice.
    EXPECT_EQ(std::count_if(r.problems.All().begin(), r.problems.All().end(),
                            [](const ContentProblem& p) { return p.object == "asset 'secrets'"; }),
              1);
    // The good assets of the fixture add nothing.
    for (const char* clean : {"defs/katana.json", "defs/tanto.json", "templates/sentry.json",
                              "templates/post.json", "levels/yard.tmj", "strings/en.json", "strings/de.json"})
        EXPECT_FALSE(HasProblem(r.problems, clean)) << clean << "\n" << r.problems.ToString();
}

// The Tiled project gives each component a class whose members are its fields, typed as Tiled
// types them, at a fresh component's values; enums and Vector3 become their own types.
TEST(ContentCheck, TiledProjectDescribesComponentsWithTypesAndDefaults) {
    const Json project = MakeTiledProject();
    auto type = [&](const std::string& name) -> const Json* {
        for (const auto& t : project["propertyTypes"])
            if (t["name"] == name) return &t;
        return nullptr;
    };
    const Json* sentry = type("Sentry");
    ASSERT_NE(sentry, nullptr);
    EXPECT_EQ((*sentry)["type"], "class");
    auto member = [&](const std::string& name) -> Json {
        for (const auto& m : (*sentry)["members"])
            if (m["name"] == name) return m;
        return Json();
    };
    EXPECT_EQ(member("speed"), Json({{"name", "speed"}, {"type", "float"}, {"value", 1}}));
    EXPECT_EQ(member("ammo"), Json({{"name", "ammo"}, {"type", "int"}, {"value", 0}}));
    EXPECT_EQ(member("tint"), Json({{"name", "tint"}, {"type", "color"}, {"value", "#ffffffff"}}));
    EXPECT_EQ(member("buddy")["type"], "object");
    // A part's field, at the part's fresh value.
    EXPECT_EQ(member("range"), Json({{"name", "range"}, {"type", "float"}, {"value", 10}}));
    EXPECT_EQ(member("route")["type"], "object");  // a polyline of the level
    EXPECT_EQ(member("offset")["propertyType"], "Vector3");
    EXPECT_EQ(member("mode")["propertyType"], "Sentry.mode");
    EXPECT_EQ(member("mode")["value"], "patrol");
    const Json* mode = type("Sentry.mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ((*mode)["type"], "enum");
    EXPECT_EQ((*mode)["values"], Json({"patrol", "watch"}));
    const Json* vector = type("Vector3");
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ((*vector)["members"].size(), 3u);
    // Ids are unique, as Tiled requires.
    std::set<int> ids;
    for (const auto& t : project["propertyTypes"])
        EXPECT_TRUE(ids.insert(t["id"].get<int>()).second) << t["name"];
}

// The list shows each registered type's block: every field with its type and the value a fresh
// instance holds.
TEST(ContentCheck, ListsEveryRegisteredTypeWithItsFieldsTypesAndDefaults) {
    const std::string list = ListRegisteredTypes();
    for (const char* block : {
             "component Sentry\n"
             "  speed: a number = 1.0\n"
             "  ammo: an integer = 0\n"
             "  alert: true or false = false\n"
             "  callSign: a string = \"\"\n",
             "  model: an asset address (template) = \"\"\n",
             "  muzzle: an object reference (its default has no written form)\n",
             "definition Blade\n  attackRadius: a number = 0.0\n  cost: an integer = 0\n",
             "definition Charm\n  price: an integer = 0\n",
         })
        EXPECT_NE(list.find(block), std::string::npos) << block << "\n" << list;
    EXPECT_NE(list.find(", one of patrol, watch = \"patrol\"\n"), std::string::npos) << list;
    EXPECT_NE(list.find(" definition types\n"), std::string::npos);
}

}  // namespace
}  // namespace vantora::test
