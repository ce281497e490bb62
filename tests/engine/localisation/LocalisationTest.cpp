// String tables: the fallback chain, argument substitution, tables from the catalogue and
// asynchronous look-ups through the frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetSystem.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {

// The tables and the selected language are static state shared by the whole process, so each test
// resets them before and after. The German table lacks "pair" and "en.only" on purpose: looking
// those up in German has to go through the English fallback.
class LocalisationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Localisation::Reset();
        ContentProblems problems;
        ASSERT_TRUE(Localisation::AddTable(Json::parse(R"({"language": "en", "name": "English",
            "strings": {"play": "Play", "coins": "{0} coins", "pair": "{1} and {0}", "en.only": "Only English"}})"),
                                           "en.json", problems));
        ASSERT_TRUE(Localisation::AddTable(Json::parse(R"({"language": "de", "name": "Deutsch",
            "strings": {"play": "Spielen", "coins": "{0} Münzen"}})"),
                                           "de.json", problems));
        ASSERT_TRUE(problems.Empty()) << problems.ToString();
    }
    void TearDown() override { Localisation::Reset(); }
};

TEST_F(LocalisationTest, FallsBackToEnglishThenToTheKey) {
    EXPECT_FALSE(Localisation::HasSelectedLanguage());
    EXPECT_EQ(Localisation::Get("play"), "Play");  // nothing selected: English
    std::vector<std::string> changes;
    // Subscribed before the first selection, so that the change to "de" is recorded too.
    Localisation::OnLanguageChanged().Subscribe([&](const std::string& l) { changes.push_back(l); });
    Localisation::SelectLanguage("de");
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    // "fr" has no table but can still be selected; its look-ups go to English and, failing that,
    // return the key.
    for (const Case& c : {Case{"de", "play", "Spielen"}, Case{"de", "en.only", "Only English"},
                          Case{"de", "missing.key", "missing.key"}, Case{"fr", "play", "Play"},
                          Case{"fr", "missing.key", "missing.key"}, Case{"en", "play", "Play"}}) {
        Localisation::SelectLanguage(c.language);
        EXPECT_EQ(Localisation::Get(c.key), c.text) << c.language << " " << c.key;
    }
    EXPECT_EQ(Localisation::SelectedLanguage(), "en");
    // SelectLanguage was called seven times: de, then de three times, fr twice and en once.
    // Selecting the current language again raises no event, which leaves three.
    EXPECT_EQ(changes, (std::vector<std::string>{"de", "fr", "en"}));  // one event per real change
    // Only languages with a table are listed, so "fr" is absent although it was selected. "de"
    // comes before "en" even though English was added first.
    EXPECT_EQ(Localisation::Languages(), (std::vector<std::string>{"de", "en"}));
    EXPECT_EQ(Localisation::LanguageName("de"), "Deutsch");
}

TEST_F(LocalisationTest, SubstitutesArgumentsByPosition) {
    Localisation::SelectLanguage("de");
    EXPECT_EQ(Localisation::Get("coins", {"12"}), "12 Münzen");
    // The pattern is "{1} and {0}", found in the English table, so the second argument comes out
    // first.
    EXPECT_EQ(Localisation::Get("pair", {"a", "b"}), "b and a");
    struct Case {
        const char* pattern;
        const char* out;
    };
    const std::vector<std::string> args{"x", "y"};
    // With two arguments the valid indices are 0 and 1. A placeholder beyond them, or one that is
    // not a number in closed braces, stays in the text as written.
    for (const Case& c : {Case{"{0}{1}{0}", "xyx"}, Case{"{2} stays", "{2} stays"}, Case{"{a} {", "{a} {"},
                          Case{"{}", "{}"}, Case{"{1", "{1"}, Case{"", ""}})
        EXPECT_EQ(Localisation::Substitute(c.pattern, args), c.out) << c.pattern;
    // LocalisedText fields resolve through the same chain.
    EXPECT_EQ((LocalisedText{"en.only"}).Resolve(), "Only English");
}

// Adding a table for a language that already has one replaces it whole. SetUp's German "coins" is
// therefore gone here, which is why the German "coins" case expects the English text and not "1
// Münzen".
TEST_F(LocalisationTest, CountsPickTheSingularOrPluralFormOfTheLanguageInUse) {
    ContentProblems problems;
    // English words its counts in two forms; the German table here has only a plain wording.
    ASSERT_TRUE(Localisation::AddTable(Json::parse(R"({"language": "en", "strings": {
        "left.one": "{0} contract left in {1}", "left.other": "{0} contracts left in {1}", "coins": "{0} coins"}})"),
                                       "en.json", problems));
    ASSERT_TRUE(Localisation::AddTable(
        Json::parse(R"({"language": "de", "strings": {"left": "Noch {0} in {1}"}})"), "de.json", problems));
    struct Case {
        const char* language;
        const char* key;
        long long count;
        const char* text;
    };
    const std::vector<std::string> place{"Harbour"};
    // The count fills {0} and the caller's arguments follow from {1}: "left" with 1 and "Harbour"
    // takes "left.one" and gives "1 contract left in Harbour". Zero takes the "other" form in
    // English.
    for (const Case& c : {Case{"en", "left", 1, "1 contract left in Harbour"},
                          Case{"en", "left", 0, "0 contracts left in Harbour"},
                          Case{"en", "left", 3, "3 contracts left in Harbour"},
                          Case{"fr", "left", 1, "1 contract left in Harbour"},  // no table: English forms
                          Case{"de", "left", 1, "Noch 1 in Harbour"},  // its own wording beats English forms
                          Case{"de", "coins", 1, "1 coins"},           // no forms anywhere: the plain text
                          Case{"en", "missing", 2, "missing"}}) {
        Localisation::SelectLanguage(c.language);
        EXPECT_EQ(Localisation::GetCount(c.key, c.count, place), c.text) << c.language << " " << c.count;
    }
}

// A table without a language code is refused outright, while a string of the wrong type costs only
// that entry: "a" is reported and "b" still loads.
TEST_F(LocalisationTest, BadTablesAreReported) {
    ContentProblems problems;
    EXPECT_FALSE(Localisation::AddTable(Json::parse(R"({"strings": {}})"), "x.json", problems));
    EXPECT_TRUE(Localisation::AddTable(Json::parse(R"({"language": "fr", "strings": {"a": 1, "b": "B"}})"),
                                       "fr.json", problems));
    // Both calls share one ContentProblems, so the messages add up in the order the tables were
    // given.
    EXPECT_EQ(problems.ToString(),
              "x.json: field 'language': expected a language code such as \"en\"\n"
              "fr.json: field 'a': expected a string, got 1\n");
    Localisation::SelectLanguage("fr");
    EXPECT_EQ(Localisation::Get("b"), "B");
}

TEST_F(LocalisationTest, LoadsTheShippedTablesThroughTheCatalogue) {
    // Drops the tables from SetUp, so that what follows can only be satisfied by tables loaded
    // from the asset folder.
    Localisation::Reset();
    AssetDatabase db(VANTORA_SOURCE_DIR "/assets");
    EXPECT_GE(Localisation::LoadAll(db), 2);
    EXPECT_TRUE(Localisation::HasTable("en"));
    EXPECT_TRUE(Localisation::HasTable("de"));
    for (const std::string& lang : Localisation::Languages()) {
        Localisation::SelectLanguage(lang);
        // Get returns the key itself when no text is found, so any other result means there is a
        // wording.
        EXPECT_NE(Localisation::Get("menu.play"), "menu.play") << lang;
    }
    // A count worded in one form must be worded in the other too, in every language.
    for (const std::string& lang : Localisation::Languages())
        for (const char* key : {"skins.announcer.contracts", "coins.count"})
            for (const char* form : {".one", ".other"})
                EXPECT_TRUE(Localisation::Has(lang, std::string(key) + form)) << lang << " " << key << form;
}

// Stands in for a game component that asks for a text. Its text starts empty, which shows whether
// the callback has run yet.
struct Label : Component {
    std::string text;
};

TEST_F(LocalisationTest, AsyncLookUpCompletesOnALaterFrameAndIsDroppedForADestroyedRequester) {
    World world;
    world.AddSystem<AssetSystem>(world, VANTORA_SOURCE_DIR "/assets");
    Localisation::SelectLanguage("de");
    Label& label = world.CreateGameObject("label").AddComponent<Label>();
    GameObject& gone = world.CreateGameObject("gone");
    Label& goneLabel = gone.AddComponent<Label>();
    // Passing the component as the requester ties the request to its lifetime; the substitution
    // arguments come after the callback.
    auto request =
        Localisation::GetAsync("coins", &label, [&](const std::string& t) { label.text = t; }, {"3"});
    bool droppedRan = false;
    auto dropped = Localisation::GetAsync("play", &goneLabel, [&](const std::string&) { droppedRan = true; });
    // The request stays open and the callback waits, even though the German table is already in
    // memory: nothing completes inside the GetAsync call itself.
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(label.text, "");
    // Destroyed before the frame that would deliver the text, so the second request must end as
    // dropped without running its callback. goneLabel must not be used after this.
    Destroy(gone);
    // A single frame settles both requests, one by delivering and the other by dropping.
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ(request.Result(), "3 Münzen");
    EXPECT_EQ(label.text, "3 Münzen");
    EXPECT_TRUE(dropped.WasDropped());
    EXPECT_FALSE(droppedRan);
}

}  // namespace
}  // namespace vantora
