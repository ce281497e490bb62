/*
 * Checks how a save record is turned into file bytes and back. Writing goes from record to JSON,
 * then to Base64, then through a scramble that XORs each character with a key and stores the
 * result as UTF-8; DecodeFile runs the same steps backwards and names the stage that failed. A
 * record can also pass every stage and still be unusable, because a required field is absent or
 * has the wrong type. DecodeJson enters at the JSON step, so those field rules are tried on plain
 * text.
 */
#include <nlohmann/json.hpp>

#include "engine/app/Base64.h"
#include "game/persistence/EncryptDecrypt.h"
#include "tests/game/persistence/PersistenceFixture.h"

using namespace vantora;
using namespace vantora::game;
using vantora::game::testing::PersistenceTest;

using SaveCodecTest = PersistenceTest;

TEST_F(SaveCodecTest, JsonHasTheFieldsInFileOrderAndNoCache) {
    SaveRecord r = Sample();
    // The cache is filled so that the exact comparison below would show it if it were written.
    r.cache.temporaryCurrency = 55;
    r.cache.temporaryItems = {"pending"};
    r.gameVersion = "0.1.0";
    EXPECT_EQ(
        SaveCodec::ToJson(r),
        R"({"statistics":{"totalPlayedHours":2,"totalPlayedMinutes":30,"totalPlayedSeconds":15,)"
        R"("lastCheckedTime":12.5},"gameVersion":"0.1.0","lastPlayed":"20260101","currentWorld":2,)"
        R"("currentContract":1,"currentSubLevel":3,"playerHealth":80,"playerArmor":25,"currency":1001,)"
        R"("selectedSkin":"skin-1","unlockedSkins":["skin-0","skin-1"],"unlockedItems":["item-a","item-b"],)"
        R"("forceItems":["item-b"],"currentSelectedWeapon":"weapon-bow","currentItems":["item-a"],)"
        R"("tutorialFinished":true,"usedFreeReroll":true,"usedFreeRevive":true,"ownsReviveBooster":true,)"
        R"("showWeapons":false,"finishedContracts":0})");
}

TEST_F(SaveCodecTest, FileIsTheBase64TextWithEveryCodeUnitXoredWithTheKey) {
    const SaveRecord r = Sample();
    const std::string base64 = SaveCodec::ToBase64(r);
    EXPECT_EQ(base64, Base64::Encode(SaveCodec::ToJson(r)));
    // The JSON opens with a brace, 0x7B, whose top six bits are 30, and Base64 writes 30 as e.
    EXPECT_EQ(base64.front(), 'e');
    const std::string file = SaveCodec::Scramble(base64);

    // Decode the UTF-8 by hand: exactly one code unit per Base64 character, each c ^ K.
    std::u16string units;
    for (std::size_t i = 0; i < file.size();) {
        const auto b = static_cast<unsigned char>(file[i]);
        // A lead byte of the form 1110xxxx announces a three-byte character. The masks below take
        // 4, 6 and 6 bits from the three bytes, so E5 A8 B7 would give 0x5A37.
        ASSERT_EQ(b & 0xF0, 0xE0) << "three-byte sequences expected at byte " << i;
        units.push_back(
            static_cast<char16_t>((b & 0x0F) << 12 | (file[i + 1] & 0x3F) << 6 | (file[i + 2] & 0x3F)));
        i += 3;
    }
    ASSERT_EQ(units.size(), base64.size());
    for (std::size_t i = 0; i < units.size(); ++i)
        ASSERT_EQ(units[i],
                  static_cast<char16_t>(static_cast<unsigned char>(base64[i]) ^ (SaveCodec::K & 0xFFFF)));
    EXPECT_NE(file.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
    // EncryptDecrypt is the same mapping and its own inverse.
    std::u16string plain(base64.begin(), base64.end());
    // XOR with the same key undoes itself, so one function serves both directions.
    EXPECT_EQ(EncryptDecrypt(plain, SaveCodec::K), units);
    EXPECT_EQ(EncryptDecrypt(units, SaveCodec::K), plain);
}

// A lone surrogate has no valid UTF-8 form, and 0xFEFF at the start of a file reads as a
// byte-order mark. A changed key has to avoid both for all 65 characters, padding included.
TEST_F(SaveCodecTest, KeyKeepsEveryBase64CharacterOutOfTheSurrogatesAndOffTheByteOrderMark) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    for (const char c : alphabet) {
        const unsigned u = (static_cast<unsigned char>(c) ^ static_cast<unsigned>(SaveCodec::K)) & 0xFFFF;
        EXPECT_FALSE(u >= 0xD800 && u <= 0xDFFF) << c;
        EXPECT_NE(u, 0xFEFFu) << c;
    }
}

TEST_F(SaveCodecTest, RoundTripKeepsEveryStoredFieldAndDropsTheCache) {
    SaveRecord r = Sample();
    r.cache.temporaryCurrency = 9;
    r.cache.temporaryItems = {"x"};
    // This float and the text with escapes below must come back exactly, since whole records are
    // compared for equality.
    r.statistics.lastCheckedTime = 1234.5678f;
    r.selectedSkin = "quote \" back \\ slash \n tab \t ctl \x01";
    const auto decoded = SaveCodec::DecodeFile(SaveCodec::Scramble(SaveCodec::ToBase64(r)), "test");
    ASSERT_EQ(decoded.failed, SaveCodec::Stage::None) << decoded.detail;
    SaveRecord expected = r;
    expected.cache = {};
    EXPECT_EQ(decoded.record, expected);
}

// One question mark stands for a whole character, not for a byte: the two-byte accent and the
// four-byte emoji give one each, and so does the stray 0xFF.
TEST_F(SaveCodecTest, NonAsciiCharactersBecomeQuestionMarks) {
    SaveRecord r = SaveRecord::Fresh();
    r.selectedSkin = "ninja-\xC3\xA9t\xC3\xA9-\xF0\x9F\x97\xA1-\xFF";  // two accents, an emoji, a stray byte
    const std::string json = SaveCodec::ToJson(r);
    EXPECT_NE(json.find(R"("selectedSkin":"ninja-?t?-?-?")"), std::string::npos) << json;
    for (const char c : json) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
}

// An input passes the stages before the one it names and stops there. The last, an empty object,
// passes them all although it lacks required fields, because that is judged separately as damage.
TEST_F(SaveCodecTest, EachDecodingStageReportsItsOwnFailure) {
    using Stage = SaveCodec::Stage;
    const std::pair<std::string, Stage> cases[] = {
        {"plain text, not scrambled", Stage::Base64},
        {SaveCodec::Scramble("abc"), Stage::Base64},  // not a whole number of groups
        {std::string("\xE5\xA8"), Stage::Base64},     // cut UTF-8
        {SaveCodec::Scramble(Base64::Encode("{\"currency\":\"\xC3\xA9\"}")), Stage::Text},
        {SaveCodec::Scramble(Base64::Encode("{\"currency\":")), Stage::Json},
        {SaveCodec::Scramble(Base64::Encode("[1,2]")), Stage::Json},
        {SaveCodec::Scramble(Base64::Encode("")), Stage::Json},
        {SaveCodec::Scramble(Base64::Encode("{}")), Stage::None},
    };
    for (const auto& [bytes, stage] : cases)
        EXPECT_EQ(SaveCodec::DecodeFile(bytes, "f").failed, stage) << bytes;
}

TEST_F(SaveCodecTest, MissingRequiredFieldsAndWrongTypesMarkTheRecordDamaged) {
    // Every record the game writes has these; each case adds or leaves out one thing.
    const std::string position = R"("currentWorld":1,"currentContract":0,"currentSubLevel":2)";
    // Left without its closing brace so that a case can append one more field; closed as it
    // stands, it is the usable case.
    const std::string whole = R"({"statistics":{"totalPlayedHours":1},)" + position + R"(,"currency":5)";
    const std::pair<std::string, const char*> cases[] = {
        {whole + "}", nullptr},
        {"{}", "required field \"statistics\" is missing"},
        {R"({"statistics":{},)" + position + "}", "required field \"currency\" is missing"},
        {R"({"statistics":[],)" + position + R"(,"currency":5})", "\"statistics\" should be an object"},
        {R"({"statistics":{"totalPlayedHours":[]},)" + position + R"(,"currency":5})",
         "\"statistics.totalPlayedHours\" should be an integer"},
        {whole + R"(,"playerHealth":"full"})", "\"playerHealth\" should be an integer"},
        {R"({"statistics":{},)" + position + R"(,"currency":"lots"})", "\"currency\" should be an integer"},
        {whole + R"(,"showWeapons":1})", "\"showWeapons\" should be true or false"},
        {whole + R"(,"unlockedItems":"a"})", "\"unlockedItems\" should be a list of strings"},
        {whole + R"(,"selectedSkin":7})", "\"selectedSkin\" should be a string"},
    };
    for (const auto& [json, damage] : cases) {
        const auto decoded = SaveCodec::DecodeJson(json, "state.nvs");
        ASSERT_EQ(decoded.failed, SaveCodec::Stage::None) << json;
        // A null damage text marks the case that must be usable. Otherwise the expected words need
        // only occur somewhere in the damage message.
        if (damage) {
            EXPECT_FALSE(decoded.Usable()) << json;
            EXPECT_NE(decoded.damage.find(damage), std::string::npos) << json << " -> " << decoded.damage;
        } else {
            EXPECT_TRUE(decoded.Usable()) << json << " -> " << decoded.damage;
        }
    }
}

TEST_F(SaveCodecTest, OutOfRangeNumbersAndStrayListEntriesKeepFreshValuesAndNameTheField) {
    // Both out-of-range numbers are 2 to the power 32 in size. Cut to 32 bits they would become 0,
    // which is also the fresh value, so it is the log lines checked below that show the fields
    // were rejected and not just narrowed.
    const auto decoded = SaveCodec::DecodeJson(
        R"({"currency":5,"playerArmor":-4294967296,"currentWorld":4294967296,"statistics":{"totalPlayedHours":2},)"
        R"("unlockedItems":["a",5,"b"],"unknownKey":{"deep":[1]},"currentContract":2,"currentSubLevel":0})",
        "state.nvs");
    ASSERT_TRUE(decoded.Usable()) << decoded.damage;
    const SaveRecord& r = decoded.record;
    EXPECT_EQ(r.currency, 5);
    EXPECT_EQ(r.playerArmor, 0);
    EXPECT_EQ(r.currentWorld, 0);
    EXPECT_EQ(r.currentContract, 2);
    EXPECT_EQ(r.statistics.totalPlayedHours, 2);
    // List entries are counted from 0, so the stray 5 is entry 1; it is dropped and its neighbours
    // keep their order.
    EXPECT_EQ(r.unlockedItems, (std::vector<std::string>{"a", "b"}));
    for (const char* field : {"\"playerArmor\"", "\"currentWorld\"", "\"unlockedItems\" entry 1"})
        EXPECT_TRUE(log.Contains(std::string("state.nvs: field ") + field)) << field;
    EXPECT_FALSE(log.Contains("unknownKey"));
}
