// The content check over the fixture folder: every broken asset is reported by file, object and
// field.
#include <gtest/gtest.h>

#include "tests/engine/assets/Fixture.h"
#include "tools/content-check/ContentCheck.h"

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

}  // namespace
}  // namespace vantora::test
