#pragma once
// The save file format: compact JSON in a fixed field order, as ASCII, as Base64, scrambled
// with EncryptDecrypt and the key K, written as UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/persistence/SaveRecord.h"

namespace vantora::game {

class SaveCodec {
  public:
    // The scrambling key. Its high byte keeps every scrambled Base64 character (all below
    // 0x80) in U+5A00..U+5A7F: clear of the surrogates, and "e" never becomes U+FEFF.
    static constexpr std::int32_t K = 0x5A17;

    // Stage of decoding that failed (None when decoding succeeded).
    enum class Stage { None, Base64, Text, Json };

    struct Result {
        Stage failed = Stage::None;
        SaveRecord record;
        std::string detail;  // why the stage failed, for the log
        // Set when the JSON parsed but the record cannot be trusted: a required field is missing
        // or a field has the wrong type (names the first such field). Callers treat such a
        // record as damaged.
        std::string damage;
        bool Usable() const { return failed == Stage::None && damage.empty(); }
    };

    // Fields every record written by the game holds; a record without one is damaged.
    static constexpr const char* requiredFields[] = {"statistics", "currentWorld", "currentContract",
                                                     "currentSubLevel", "currency"};

    // Step 1 and 2: the JSON text, non-ASCII characters as "?".
    static std::string ToJson(const SaveRecord& record);
    static void ToJsonTo(const SaveRecord& record, std::string& out);
    // Steps 1 to 3: the Base64 text (also the cloud saved game's data).
    static std::string ToBase64(const SaveRecord& record);
    // Step 4 and 5: the file's bytes for a Base64 text.
    static std::string Scramble(std::string_view base64);
    static void ScrambleTo(std::string_view base64, std::string& out);
    // Reverse of Scramble; false when the bytes are not a scrambled Base64 text.
    static bool Unscramble(std::string_view fileBytes, std::string& base64);

    // Decodes a whole file. `source` names the file in warnings about single fields.
    static Result DecodeFile(std::string_view fileBytes, std::string_view source);
    // Decodes a Base64 text (the cloud data).
    static Result DecodeBase64(std::string_view base64, std::string_view source);
    // Parses JSON text into a fresh record: missing keys keep fresh values, unknown keys are
    // ignored, a field of the wrong type or out of range keeps its fresh value with a warning.
    // A missing required field or a wrongly typed one also sets Result::damage.
    static Result DecodeJson(std::string_view json, std::string_view source);
};

}  // namespace vantora::game
