// Definition records: typed fields, nested records, labels, and bad values reported by field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/engine/assets/Fixture.h"
#include "tests/engine/assets/TestTypes.h"

namespace vantora::test {
namespace {

TEST(Definition, LoadsEveryFieldTypeAndCachesTheRecord) {
    AssetDatabase db(FixtureRoot());
    const auto katana = db.Load<Blade>("blades/katana");
    ASSERT_TRUE(katana) << katana.error;
    EXPECT_EQ(katana->Address(), "blades/katana");
    EXPECT_FLOAT_EQ(katana->attackRadius, 1.5f);
    EXPECT_EQ(katana->cost, 10);
    EXPECT_EQ(katana->mode, Mode::Watch);
    EXPECT_EQ(katana->model.address, "templates/sentry");
    ASSERT_EQ(katana->combo.size(), 2u);
    EXPECT_FLOAT_EQ(katana->combo[1].damage, 3);
    EXPECT_EQ(katana->combo[0].sounds, std::vector<std::string>{"swish"});
    EXPECT_EQ(katana->displayName.key, "blade.katana");
    // This compares the pointers, not the contents: a second load must hand back the same cached
    // record.
    EXPECT_EQ(db.Load<Blade>("blades/katana").value, katana.value);
    // Enums also read from their numeric value.
    EXPECT_EQ(db.Load<Blade>("blades/tanto")->mode, Mode::Patrol);
}

TEST(Definition, PlainRecordsLoadAndTakeTheirAddressAsGuid) {
    AssetDatabase db(FixtureRoot());
    const auto scroll = db.Load<Scroll>("scrolls/map");
    ASSERT_TRUE(scroll) << scroll.error;
    EXPECT_EQ(scroll->pages, 12);
    EXPECT_EQ(scroll->GUID, "scrolls/map");
    EXPECT_EQ(db.Load<Scroll>("scrolls/map").value, scroll.value);
    const auto wrong = db.Load<Scroll>("blades/katana");
    // The mismatch is checked in both directions, between a plain record and one with its own
    // address, because each kind must be recognised when the other is asked for.
    EXPECT_EQ(wrong.error, "is a Blade, not a Scroll");
    EXPECT_EQ(db.Load<Blade>("scrolls/map").error, "is a Scroll, not a Blade");
}

TEST(Definition, WrongRecordTypeIsAnError) {
    AssetDatabase db(FixtureRoot());
    LogCapture log;
    const auto r = db.Load<Charm>("blades/katana");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, "is a Blade, not a Charm");
    EXPECT_TRUE(log.Contains("asset 'blades/katana': is a Blade, not a Charm"));
}

TEST(Definition, LabelLoadsKeepCatalogueOrderAndSkipOtherTypes) {
    AssetDatabase db(FixtureRoot());
    const auto blades = db.LoadAllWithLabel<Blade>("Item_Weapon");
    // The label has three entries in the catalogue. The charm is left out of the result without
    // failing the load, and the two blades keep their catalogue order.
    ASSERT_EQ(blades.size(), 2u);
    EXPECT_EQ(blades[0]->Address(), "blades/katana");
    EXPECT_EQ(blades[1]->Address(), "blades/tanto");
    const auto charms = db.LoadAllWithLabel<Charm>("Item_Booster");
    ASSERT_EQ(charms.size(), 1u);
    EXPECT_EQ(charms[0]->price, 3);
}

TEST(Definition, BadFieldsAreReportedAndTheRestLoads) {
    AssetDatabase db(FixtureRoot());
    // Opening the fixture already reports problems, such as the file that leaves the assets
    // folder. They are cleared so that the exact count at the end covers this load alone.
    db.Problems().Clear();
    const auto broken = db.Load<Blade>("blades/broken");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->cost, 7);
    // A field that cannot be read keeps its default, here 0, while cost from the same record still
    // arrives.
    EXPECT_FLOAT_EQ(broken->attackRadius, 0);
    for (const char* expected :
         {"defs/broken.json: asset 'blades/broken': field 'attackRadius': expected a number, got \"far\"",
          "defs/broken.json: asset 'blades/broken': field 'model': unknown address \"templates/nowhere\"",
          "defs/broken.json: asset 'blades/broken': field 'combo': element 0: field 'damage': expected a "
          "number, got \"x\"",
          "defs/broken.json: asset 'blades/broken': field 'colour': unknown field"})
        EXPECT_TRUE(HasProblem(db.Problems(), expected)) << expected << "\n" << db.Problems().ToString();
    EXPECT_EQ(db.Problems().Count(), 4u) << db.Problems().ToString();
}

TEST(Definition, FieldCodecsAcceptTheirFormsAndNameTheRest) {
    ReadContext ctx;
    struct Case {
        Json value;
        const char* error;  // empty: accepted
    };
    // The type of target selects the codec, and its value is the starting state. Read returns an
    // error text, empty on success, and the changed copy is returned so that callers can check the
    // value as well.
    auto run = [&ctx](auto target, const Case& c) {
        const std::string e = FieldCodec<decltype(target)>::Read(c.value, target, ctx);
        // A non-empty expectation is matched as a substring, so a case may give just the telling
        // part of a message. An empty one demands that there is no error at all.
        if (*c.error)
            EXPECT_NE(e.find(c.error), std::string::npos) << c.value.dump() << " -> " << e;
        else
            EXPECT_EQ(e, "") << c.value.dump();
        return target;
    };
    // A number is judged by its value: 3.0 is whole and accepted, 2.5 is not. 4294967296 is 2 to
    // the power of 32, which is whole but too large for an int.
    for (const Case& c : {Case{3, ""}, Case{3.0, ""}, Case{2.5, "expected an integer, got 2.5"},
                          Case{"3", "expected an integer, got \"3\""}, Case{4294967296LL, "does not fit"}})
        run(int{}, c);
    for (const Case& c : {Case{true, ""}, Case{1, "expected true or false, got 1"}}) run(bool{}, c);
    // The comparison must be true exactly when no error is expected, so a rejected value may not
    // leave (1, 2, 3) in the target.
    for (const Case& c : {Case{Json::array({1, 2, 3}), ""}, Case{Json{{"x", 1}, {"y", 2}, {"z", 3}}, ""},
                          Case{Json::array({1, 2}), "expected a Vector3"},
                          Case{Json{{"x", 1}, {"y", 2}, {"w", 3}}, "expected a Vector3"}})
        EXPECT_EQ(run(Vector3{}, c) == Vector3(1, 2, 3), *c.error == 0);
    // Each pair of hex digits is divided by 255: 0x33 is 51 and gives 0.2, 0x66 is 102 and gives
    // 0.4, 0x99 is 153 and gives 0.6. With six digits alpha defaults to 1.
    EXPECT_EQ(run(Color{}, {"#336699", ""}), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(run(Color{}, {"#00336699", ""}), Color(0.2f, 0.4f, 0.6f, 0));  // Tiled writes alpha first
    EXPECT_EQ(run(Color{}, {Json::array({1, 0, 0}), ""}), Color(1, 0, 0, 1));
    run(Color{}, {"#12345", "expected a colour"});
    // The length is right this time, so the digits themselves must be checked, not just counted.
    run(Color{}, {"#zz0000", "expected a colour"});
    EXPECT_EQ(run(Mode{}, {"watch", ""}), Mode::Watch);
    EXPECT_EQ(run(Mode{}, {1, ""}), Mode::Watch);
    run(Mode{}, {"sleep", "expected one of \"patrol\" \"watch\", got \"sleep\""});
    run(Mode{}, {7, "expected one of"});
    // Object references need a template or level to resolve in.
    run(Handle<GameObject>{}, {"Body", "only allowed in templates and levels"});
    EXPECT_EQ(run(std::vector<float>{}, {Json::array({1, 2.5}), ""}), (std::vector<float>{1, 2.5f}));
    // Elements are counted from 0, so the bad second one is element 1. The whole number before it
    // is accepted as a float.
    run(std::vector<float>{}, {Json::array({1, "x"}), "element 1: expected a number, got \"x\""});
}

}  // namespace
}  // namespace vantora::test
