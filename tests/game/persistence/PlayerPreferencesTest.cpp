/*
 * Checks how the static preference fields travel to and from preferences.json in the data folder.
 * The fields and the shared store behind them both outlive a single test, so they are reset around
 * each one, and Restart resets them in the middle of a test to imitate a new process. A test that
 * prepares the file itself must write it before the first Load, since a later Load in the same
 * process does not read again.
 */
#include "engine/app/PlayerPrefsStore.h"
#include "tests/game/persistence/PersistenceFixture.h"

using namespace vantora;
using namespace vantora::game;
using vantora::game::testing::PersistenceTest;

class PlayerPreferencesTest : public PersistenceTest {
  protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        // Follows the base set-up, so that the store is next created for this test's new data
        // folder.
        PlayerPrefsStore::ResetShared();
    }
    void TearDown() override {
        // Fields and store are put back before the base ends the game, or the next test would
        // begin with this one's settings.
        PlayerPreferences::Reset();
        PlayerPreferences::SetStore(nullptr);
        PlayerPrefsStore::ResetShared();
        PersistenceTest::TearDown();
    }
    // A new process: static fields back to defaults, the store re-read from its file.
    void Restart() {
        // This method hides the base fixture's Restart, so save is not replaced here. Both resets
        // are needed: the fields would otherwise keep their values, and the store would answer
        // from memory instead of the file.
        PlayerPreferences::Reset();
        PlayerPrefsStore::ResetShared();
    }
};

TEST_F(PlayerPreferencesTest, FreshInstallationHasVibrationAndSignInOnAndTheRestOff) {
    PlayerPreferences::Load();
    EXPECT_TRUE(PlayerPreferences::isLoaded);
    EXPECT_TRUE(PlayerPreferences::vibrate);
    EXPECT_TRUE(PlayerPreferences::signIntoSocial);
    for (const bool off :
         {PlayerPreferences::muteGame, PlayerPreferences::muteMusic, PlayerPreferences::muteSfx,
          PlayerPreferences::staticPad, PlayerPreferences::batteryMode, PlayerPreferences::acceptedTOS,
          PlayerPreferences::hasOpenedSkinsCanvas})
        EXPECT_FALSE(off);
}

TEST_F(PlayerPreferencesTest, SavedSettingsComeBackAtTheNextStartUnderTheirKeys) {
    PlayerPreferences::Load();
    PlayerPreferences::muteMusic = true;
    PlayerPreferences::vibrate = false;
    PlayerPreferences::hasOpenedSkinsCanvas = true;  // not stored
    PlayerPreferences::Save();

    // The file is searched as text, so the space after each colon matters, and booleans must
    // appear as 0 or 1.
    const auto doc = *Files::ReadAll(dir / "preferences.json");
    for (const char* key :
         {"\"Mute\": 0", "\"MuteMusic\": 1", "\"MuteSfx\": 0", "\"StaticPad\": 0", "\"Vibrate\": 0",
          "\"BatteryMode\": 0", "\"SignSocial\": 1", "\"AcceptedTOS\": 0"})
        EXPECT_NE(doc.find(key), std::string::npos) << key << " in " << doc;

    Restart();
    PlayerPreferences::Load();
    EXPECT_TRUE(PlayerPreferences::muteMusic);
    EXPECT_FALSE(PlayerPreferences::muteGame);
    EXPECT_FALSE(PlayerPreferences::vibrate);
    // It was true before the restart, so false shows that the field is not restored from the file.
    EXPECT_FALSE(PlayerPreferences::hasOpenedSkinsCanvas);
}

TEST_F(PlayerPreferencesTest, SecondLoadInOneProcessKeepsInMemoryChanges) {
    PlayerPreferences::Load();
    // This form changes the stored value but not the muteGame field, so a second read of the store
    // would turn muteGame on and batteryMode off again.
    PlayerPreferences::Save("Mute", true);
    PlayerPreferences::batteryMode = true;
    PlayerPreferences::Load();
    EXPECT_FALSE(PlayerPreferences::muteGame) << "the store was read again";
    EXPECT_TRUE(PlayerPreferences::batteryMode);
}

TEST_F(PlayerPreferencesTest, AnyNonZeroIntegerIsTrue) {
    ASSERT_TRUE(
        Files::WriteAtomic(dir / "preferences.json", R"({"Mute": 7, "Vibrate": 0, "AcceptedTOS": -1})"));
    PlayerPreferences::Load();
    EXPECT_TRUE(PlayerPreferences::muteGame);
    EXPECT_FALSE(PlayerPreferences::vibrate);
    EXPECT_TRUE(PlayerPreferences::acceptedTOS);
    // The integer form returns the stored 7 unchanged; reducing it to true happens for the boolean
    // fields.
    EXPECT_EQ(PlayerPreferences::Load("Mute", 0), 7);
    // A key that is absent gives back the default passed in.
    EXPECT_TRUE(PlayerPreferences::Load("Missing", true));
}

TEST_F(PlayerPreferencesTest, AWrongOrHugeValueDropsOnlyItsOwnKeyWithAWarningNamingIt) {
    const auto path = App::DataDir() / "preferences.json";
    // The bad value is in turn too large for a double, a string, a fraction and an array. It
    // stands between two good keys, so a reader that stopped at it would lose MuteMusic.
    const struct {
        const char* json;
        const char* key;  // the key warned about
    } cases[] = {
        {R"({"AcceptedTOS":1,"Mute":1e999,"MuteMusic":1})", "\"Mute\""},
        {R"({"AcceptedTOS":1,"Mute":"yes","MuteMusic":1})", "\"Mute\""},
        {R"({"AcceptedTOS":1,"Mute":0.5,"MuteMusic":1})", "\"Mute\""},
        {R"({"AcceptedTOS":1,"Mute":[1],"MuteMusic":1})", "\"Mute\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Write(path, c.json);
        log.Clear();
        Restart();
        PlayerPreferences::Load();
        EXPECT_TRUE(PlayerPreferences::acceptedTOS) << "the consent survives a bad neighbour";
        EXPECT_TRUE(PlayerPreferences::muteMusic);
        EXPECT_FALSE(PlayerPreferences::muteGame) << "the bad key keeps its default";
        // Key and path must occur in the same line, so two separate messages would not do.
        bool named = false;
        for (const std::string& line : Lines())
            named |= line.find(c.key) != std::string::npos && line.find(path.string()) != std::string::npos;
        EXPECT_TRUE(named) << ::testing::PrintToString(Lines());
        // The file is still valid as a whole, so it must not be set aside as damaged because of
        // one bad value.
        EXPECT_FALSE(Files::Exists(path.string() + ".damaged"));
    }
}
