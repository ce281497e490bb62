/*
 * Checks the preference store against a real JSON file: values written and reopened, files edited
 * by hand, damaged files, and places that cannot be written. A store reads its file when it is
 * constructed, so the tests prepare the file first and then open the store. Log capture starts
 * after that preparation, which keeps the warning counts down to what the store itself says.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/app/Files.h"
#include "engine/app/PlayerPrefsStore.h"
#include "tests/support/TestSupport.h"

using namespace vantora;
using vantora::testing::LogCapture;
using vantora::testing::TempDir;

TEST(PlayerPrefsStore, ValuesSurviveSaveAndReopen) {
    TempDir dir;
    const auto path = dir / "preferences.json";
    {
        PlayerPrefsStore store(path);
        EXPECT_FALSE(store.HasKey("Mute"));
        // The second argument comes back only because the key is missing; reading does not create
        // it.
        EXPECT_EQ(store.GetInt("Mute", 7), 7);
        store.SetInt("Mute", 1);
        store.SetFloat("Volume", 0.25f);
        store.SetString("Name", "Kei \"the\" ninja");
        store.SetInt("Gone", 3);
        store.DeleteKey("Gone");
        ASSERT_TRUE(store.Save());
    }
    // The first store is gone by now, so every value below must have come from the file.
    PlayerPrefsStore store(path);
    EXPECT_EQ(store.GetInt("Mute"), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(store.GetString("Name"), "Kei \"the\" ninja");
    EXPECT_FALSE(store.HasKey("Gone"));
    // Typed like the platform store: an int reads as a float, a string is not an int.
    EXPECT_FLOAT_EQ(store.GetFloat("Mute"), 1.0f);
    // A value of the wrong type gives the caller's default, as a missing key would.
    EXPECT_EQ(store.GetInt("Name", -1), -1);
    // The file is one readable JSON object.
    const auto doc = nlohmann::json::parse(*Files::ReadAll(path));
    EXPECT_EQ(doc["Mute"], 1);
}

TEST(PlayerPrefsStore, HandEditedValuesAreReadAndBadEntriesNamed) {
    TempDir dir;
    const auto path = dir / "preferences.json";
    ASSERT_TRUE(Files::WriteAtomic(
        path,
        R"({"Vibrate": false, "Mute": true, "Big": 99999999999, "List": [1,2], "Name": "x", "F": 1.5})"));
    LogCapture log;
    PlayerPrefsStore store(path);
    // JSON booleans read as 0 and 1. The default of 1 shows that the 0 came from the file.
    EXPECT_EQ(store.GetInt("Vibrate", 1), 0);
    EXPECT_EQ(store.GetInt("Mute"), 1);
    // 99999999999 is beyond the largest 32-bit integer, 2147483647. The entry is dropped and named
    // in the log instead of being cut down to some other number, and the good entries beside it
    // still load.
    EXPECT_FALSE(store.HasKey("Big"));
    EXPECT_FALSE(store.HasKey("List"));
    EXPECT_EQ(store.GetString("Name"), "x");
    EXPECT_FLOAT_EQ(store.GetFloat("F"), 1.5f);
    EXPECT_TRUE(log.Contains("key \"Big\""));
    EXPECT_TRUE(log.Contains("key \"List\""));
}

TEST(PlayerPrefsStore, DamagedFileIsReportedKeptAsideAndReplacedByDefaults) {
    // The list is valid JSON, but the top level must be an object, so it is treated as damage just
    // like the text that breaks off.
    for (const char* damaged : {"{\"Mute\": 1,", "[1, 2, 3]", "\x01garbage", ""}) {
        TempDir dir;
        const auto path = dir / "preferences.json";
        ASSERT_TRUE(Files::WriteAtomic(path, damaged));
        LogCapture log;
        PlayerPrefsStore store(path);
        EXPECT_FALSE(store.HasKey("Mute")) << damaged;
        const auto lines = log.AtLeast(Log::Level::Warning);
        std::string said;  // every warning, so a failure shows what else went wrong (a full disk)
        for (const auto& l : lines) said += "\n  " + l;
        ASSERT_EQ(lines.size(), 1u) << damaged << said;
        EXPECT_NE(lines[0].find(path.string()), std::string::npos);
        // The old bytes are kept exactly, so a player's settings can still be rescued by hand.
        EXPECT_EQ(Files::ReadAll(dir / "preferences.json.damaged"), std::string(damaged));
        // The replacement is a valid, empty store.
        const auto doc = nlohmann::json::parse(*Files::ReadAll(path));
        EXPECT_TRUE(doc.is_object() && doc.empty());
    }
}

TEST(PlayerPrefsStore, DamagedFileThatCannotBeKeptAsideIsLeftUntouched) {
    TempDir dir;
    const auto path = dir / "preferences.json";
    ASSERT_TRUE(Files::WriteAtomic(path, "{\"Mute\": 1,"));
    // A folder already holds the name the damaged file would be kept under.
    std::filesystem::create_directories(dir / "preferences.json.damaged" / "blocker");
    LogCapture log;
    PlayerPrefsStore store(path);
    EXPECT_FALSE(store.HasKey("Mute"));
    const auto lines = log.AtLeast(Log::Level::Warning);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("left in place"), std::string::npos) << lines[0];
    // Without a copy set aside, writing defaults here would destroy the only remaining data, so
    // the file must stay byte for byte as it was.
    EXPECT_EQ(Files::ReadAll(path), std::string("{\"Mute\": 1,"));
}

TEST(PlayerPrefsStore, SaveToAnUnwritablePlaceFailsAndKeepsValuesInMemory) {
    TempDir dir;
    // A folder with something in it takes the file's name, so the final rename of a save cannot
    // succeed.
    std::filesystem::create_directories(dir / "preferences.json" / "blocker");
    LogCapture log;
    PlayerPrefsStore store(dir / "preferences.json");
    store.SetInt("Mute", 1);
    EXPECT_FALSE(store.Save());
    // A failed save does not roll back the value; the running game goes on using it.
    EXPECT_EQ(store.GetInt("Mute"), 1);
    EXPECT_FALSE(log.AtLeast(Log::Level::Warning).empty());
}
