/*
 * Turns a save record into JSON, Base64 and scrambled text, and back again. Writing builds the
 * JSON by hand in a fixed order, while reading uses a JSON parser and copies fields into a fresh
 * record. Decoding runs in stages, and the first that fails ends it with its name and a reason.
 * JSON that parses but has wrong types or lacks required fields comes back with its damage text
 * set, so callers need to check Usable() and not the failed stage alone. A new field has to be
 * added to both ToJsonTo and DecodeJson.
 */
#include "game/persistence/SaveCodec.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/app/Base64.h"
#include "engine/core/Log.h"

namespace vantora::game {
namespace {

// Taken to 16 bits just as EncryptDecrypt does, so working directly on Base64 characters gives the
// same code units without a UTF-16 copy.
constexpr unsigned kMask = static_cast<unsigned>(SaveCodec::K) & 0xFFFFu;

// Appends a JSON string literal; every non-ASCII character (or stray byte) becomes "?".
void AppendString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        // Through unsigned char, because a plain char may be signed and bytes from 0x80 up would
        // then compare as negative.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Skip one UTF-8 sequence (or one stray byte) and write a single "?".
            std::size_t len = 1;
            // The lead byte's high bits give the sequence length. A stray continuation byte or a
            // lead byte from 0xF8 up matches none of the patterns and counts as one byte.
            if ((c & 0xE0) == 0xC0)
                len = 2;
            else if ((c & 0xF0) == 0xE0)
                len = 3;
            else if ((c & 0xF8) == 0xF0)
                len = 4;
            std::size_t k = 1;
            // Stops at the end of the text or at a byte that is no continuation, so a cut-off
            // sequence never swallows the character after it. C3 A9 becomes one "?", and C3
            // followed by "a" becomes "?a".
            while (k < len && i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80)
                ++k;
            i += k;
            out.push_back('?');
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            default:
                if (c < 0x20) {
                    static constexpr char hex[] = "0123456789abcdef";
                    out.append("\\u00");
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

void AppendInt(std::string& out, int value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) value = 0;  // JSON has no infinities; a clock value of 0 is harmless
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float and
    // ignores the locale, so the decimal sign stays a point.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendList(std::string& out, const std::vector<std::string>& list) {
    out.push_back('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out.push_back(',');
        AppendString(out, list[i]);
    }
    out.push_back(']');
}

// The name is written without escaping, so it must be plain text with no quotes or backslashes.
// The first key of each object passes true, as a leading comma would make the JSON invalid.
void Key(std::string& out, const char* name, bool first = false) {
    if (!first) out.push_back(',');
    out.push_back('"');
    out.append(name);
    out.append("\":");
}

// Appends the UTF-8 form of a code unit below U+10000 that is not a surrogate.
void AppendUtf8(std::string& out, unsigned u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | u >> 6));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        // Splits 16 bits into 4, 6 and 6. U+5A56 gives E5 A9 96.
        out.push_back(static_cast<char>(0xE0 | u >> 12));
        out.push_back(static_cast<char>(0x80 | (u >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

using Json = nlohmann::json;

// Copies single members of one JSON object into record fields, leaving a field untouched when its
// member is absent. A number out of range is a warning, whereas a wrong type marks the record as
// damaged. It holds references and views, so the JSON object, both texts and the damage string
// must outlive it.
class FieldReader {
  public:
    FieldReader(const Json& object, std::string_view source, std::string_view prefix, std::string& damage)
        : object_(object), source_(source), prefix_(prefix), damage_(damage) {}

    void Int(const char* name, int& field) const {
        const Json* v = Find(name);
        if (!v) return;
        // True for signed and unsigned integers but not for 5.0. An integer literal too large for
        // 64 bits is parsed as a floating-point number, so it ends as a wrong type and not as out
        // of range.
        if (v->is_number_integer()) {
            // The parser stores 5 as unsigned and -5 as signed, so each kind is compared in its
            // own type. 3000000000 is unsigned and above 2147483647, so the field keeps its
            // default.
            const bool isUnsigned = v->is_number_unsigned();
            const auto n = isUnsigned ? 0 : v->get<long long>();
            if (!isUnsigned && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
                field = static_cast<int>(n);
                return;
            }
            if (isUnsigned &&
                v->get<unsigned long long>() <= static_cast<unsigned>(std::numeric_limits<int>::max())) {
                field = static_cast<int>(v->get<unsigned long long>());
                return;
            }
            Warn(name, "is out of the 32-bit range");
            return;
        }
        WrongType(name, std::string("should be an integer, found ") + v->type_name());
    }

    void Float(const char* name, float& field) const {
        const Json* v = Find(name);
        if (!v) return;
        // Integers are accepted too, since a whole float such as 0 is written without a decimal
        // point.
        if (v->is_number()) {
            const double d = v->get<double>();
            // Checked while still a double, because converting a value beyond the float range is
            // undefined. 1e39 fails here.
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
                field = static_cast<float>(d);
                return;
            }
            Warn(name, "is out of the float range");
            return;
        }
        WrongType(name, std::string("should be a number, found ") + v->type_name());
    }

    void Bool(const char* name, bool& field) const {
        const Json* v = Find(name);
        if (!v) return;
        if (v->is_boolean()) {
            field = v->get<bool>();
            return;
        }
        WrongType(name, std::string("should be true or false, found ") + v->type_name());
    }

    void Text(const char* name, std::string& field) const {
        const Json* v = Find(name);
        if (!v) return;
        if (v->is_string()) {
            field = v->get<std::string>();
            return;
        }
        if (v->is_null()) return;  // an absent text
        WrongType(name, std::string("should be a string, found ") + v->type_name());
    }

    void List(const char* name, std::vector<std::string>& field) const {
        const Json* v = Find(name);
        if (!v) return;
        if (v->is_null()) return;
        if (!v->is_array()) {
            WrongType(name, std::string("should be a list of strings, found ") + v->type_name());
            return;
        }
        // A stored list replaces the default entries instead of adding to them, so an empty array
        // empties the field. For null the defaults stay.
        field.clear();
        field.reserve(v->size());
        // Counts positions in the stored array, skipped entries included, so the warning points at
        // the right one.
        std::size_t index = 0;
        for (const Json& e : *v) {
            if (e.is_string())
                field.push_back(e.get<std::string>());
            else
                Warn(name, "entry " + std::to_string(index) + " should be a string, found " + e.type_name() +
                               "; skipped");
            ++index;
        }
    }

  private:
    const Json* Find(const char* name) const {
        const auto it = object_.find(name);
        return it == object_.end() ? nullptr : &*it;
    }
    void Warn(const char* name, const std::string& what) const {
        Log::Warning(std::string(source_) + ": field \"" + std::string(prefix_) + name + "\" " + what +
                     "; keeping the default");
    }
    // A field of the wrong type: the record was not written by the game as it stands.
    void WrongType(const char* name, const std::string& what) const {
        // Keeps the first problem found; later ones are dropped. The readers for the record and
        // its statistics share this string.
        if (damage_.empty()) damage_ = "field \"" + std::string(prefix_) + name + "\" " + what;
    }

    const Json& object_;
    std::string_view source_;
    std::string_view prefix_;
    std::string& damage_;
};

}  // namespace

void SaveCodec::ToJsonTo(const SaveRecord& r, std::string& out) {
    // Clearing first lets a caller pass the same buffer for repeated saves.
    out.clear();
    out.push_back('{');
    Key(out, "statistics", true);
    out.push_back('{');
    // The nested object starts its own comma sequence, so its first key is marked as first again.
    Key(out, "totalPlayedHours", true);
    AppendInt(out, r.statistics.totalPlayedHours);
    Key(out, "totalPlayedMinutes");
    AppendInt(out, r.statistics.totalPlayedMinutes);
    Key(out, "totalPlayedSeconds");
    AppendInt(out, r.statistics.totalPlayedSeconds);
    Key(out, "lastCheckedTime");
    AppendFloat(out, r.statistics.lastCheckedTime);
    out.push_back('}');
    Key(out, "gameVersion");
    AppendString(out, r.gameVersion);
    Key(out, "lastPlayed");
    AppendString(out, r.lastPlayed);
    Key(out, "currentWorld");
    AppendInt(out, r.currentWorld);
    Key(out, "currentContract");
    AppendInt(out, r.currentContract);
    Key(out, "currentSubLevel");
    AppendInt(out, r.currentSubLevel);
    Key(out, "playerHealth");
    AppendInt(out, r.playerHealth);
    Key(out, "playerArmor");
    AppendInt(out, r.playerArmor);
    Key(out, "currency");
    AppendInt(out, r.currency);
    Key(out, "selectedSkin");
    AppendString(out, r.selectedSkin);
    Key(out, "unlockedSkins");
    AppendList(out, r.unlockedSkins);
    Key(out, "unlockedItems");
    AppendList(out, r.unlockedItems);
    Key(out, "forceItems");
    AppendList(out, r.forceItems);
    Key(out, "currentSelectedWeapon");
    AppendString(out, r.currentSelectedWeapon);
    Key(out, "currentItems");
    AppendList(out, r.currentItems);
    Key(out, "tutorialFinished");
    out.append(r.tutorialFinished ? "true" : "false");
    Key(out, "usedFreeReroll");
    out.append(r.usedFreeReroll ? "true" : "false");
    Key(out, "usedFreeRevive");
    out.append(r.usedFreeRevive ? "true" : "false");
    Key(out, "ownsReviveBooster");
    out.append(r.ownsReviveBooster ? "true" : "false");
    Key(out, "showWeapons");
    out.append(r.showWeapons ? "true" : "false");
    Key(out, "finishedContracts");
    AppendInt(out, r.finishedContracts);
    out.push_back('}');
}

std::string SaveCodec::ToJson(const SaveRecord& record) {
    std::string out;
    ToJsonTo(record, out);
    return out;
}

std::string SaveCodec::ToBase64(const SaveRecord& record) {
    return Base64::Encode(ToJson(record));
}

void SaveCodec::ScrambleTo(std::string_view base64, std::string& out) {
    out.clear();
    // The key's high byte puts every ASCII character at or above U+0800, where UTF-8 takes three
    // bytes.
    out.reserve(base64.size() * 3);
    // "A" is 0x41, and 0x41 XOR 0x5A17 is 0x5A56, written as E5 A9 96.
    for (const char c : base64) AppendUtf8(out, (static_cast<unsigned char>(c) ^ kMask) & 0xFFFFu);
}

std::string SaveCodec::Scramble(std::string_view base64) {
    std::string out;
    ScrambleTo(base64, out);
    return out;
}

// Rejects the input at the first bad byte, and base64 then holds the part decoded so far, so use
// it only after a true result. Empty input gives true and an empty text.
bool SaveCodec::Unscramble(std::string_view bytes, std::string& base64) {
    base64.clear();
    base64.reserve(bytes.size() / 3);
    std::size_t i = 0;
    // A byte-order mark at the start is not part of the text.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        unsigned cp;
        std::size_t len;
        // One-byte and two-byte forms are decoded although Scramble does not produce them for
        // Base64 text. Their values stay below U+0800, so the XOR leaves them far above ASCII and
        // the alphabet check refuses them.
        if (b0 < 0x80) {
            cp = b0;
            len = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1Fu;
            len = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0Fu;
            len = 3;
        } else {
            return false;  // four-byte sequences cannot hold a scrambled Base64 character
        }
        // Tested before the continuation bytes are read, so a file cut off inside a character
        // fails here without reading past the end.
        if (i + len > bytes.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E5 A9 96 goes from 0x5 to 0x169 to 0x5A56.
            cp = cp << 6 | (b & 0x3Fu);
        }
        i += len;
        // The same XOR undoes the scrambling, so 0x5A56 becomes 0x41, "A" again.
        const unsigned plain = (cp ^ kMask) & 0xFFFFu;
        if (plain >= 0x80 || !Base64::IsAlphabet(plain)) return false;
        base64.push_back(static_cast<char>(plain));
    }
    return true;
}

SaveCodec::Result SaveCodec::DecodeFile(std::string_view fileBytes, std::string_view source) {
    std::string base64;
    if (!Unscramble(fileBytes, base64)) {
        Result r;
        r.failed = Stage::Base64;
        r.detail = "not a scrambled Base64 text";
        return r;
    }
    return DecodeBase64(base64, source);
}

SaveCodec::Result SaveCodec::DecodeBase64(std::string_view base64, std::string_view source) {
    std::string bytes;
    if (!Base64::DecodeTo(base64, bytes)) {
        Result r;
        r.failed = Stage::Base64;
        r.detail = "malformed Base64";
        return r;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // ToJson replaces every non-ASCII character, so a high byte here shows that the text did
        // not come from it. The stage of its own lets the log tell this from broken JSON.
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
            Result r;
            r.failed = Stage::Text;
            r.detail = "byte " + std::to_string(i) + " is not ASCII";
            return r;
        }
    }
    return DecodeJson(bytes, source);
}

SaveCodec::Result SaveCodec::DecodeJson(std::string_view json, std::string_view source) {
    Result result;
    // The last argument turns exceptions off, so malformed text gives a discarded value to test
    // for instead of a throw.
    Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        result.failed = Stage::Json;
        result.detail = doc.is_discarded() ? "not valid JSON" : "not a JSON object";
        return result;
    }
    SaveRecord& r = result.record;
    // Fields that are absent or refused keep these values, so this has to come before any reading.
    r = SaveRecord::Fresh();
    const FieldReader f(doc, source, "", result.damage);
    // Runs before the types are checked, so a missing field is named ahead of a wrong type. With
    // "currency" missing and "statistics" a string, the damage names "currency".
    for (const char* required : requiredFields)
        if (!doc.contains(required) && result.damage.empty())
            result.damage = std::string("required field \"") + required + "\" is missing";
    if (const auto it = doc.find("statistics"); it != doc.end()) {
        // Anything but an object counts as damage, null included, unlike texts and lists, where
        // null means absent.
        if (it->is_object()) {
            const FieldReader s(*it, source, "statistics.", result.damage);
            s.Int("totalPlayedHours", r.statistics.totalPlayedHours);
            s.Int("totalPlayedMinutes", r.statistics.totalPlayedMinutes);
            s.Int("totalPlayedSeconds", r.statistics.totalPlayedSeconds);
            s.Float("lastCheckedTime", r.statistics.lastCheckedTime);
        } else if (result.damage.empty()) {
            result.damage = std::string("field \"statistics\" should be an object, found ") + it->type_name();
        }
    }
    // From here the order does not affect the values, but it decides which wrongly typed field is
    // named when there are several.
    f.Text("gameVersion", r.gameVersion);
    f.Text("lastPlayed", r.lastPlayed);
    f.Int("currentWorld", r.currentWorld);
    f.Int("currentContract", r.currentContract);
    f.Int("currentSubLevel", r.currentSubLevel);
    f.Int("playerHealth", r.playerHealth);
    f.Int("playerArmor", r.playerArmor);
    f.Int("currency", r.currency);
    f.Text("selectedSkin", r.selectedSkin);
    f.List("unlockedSkins", r.unlockedSkins);
    f.List("unlockedItems", r.unlockedItems);
    f.List("forceItems", r.forceItems);
    f.Text("currentSelectedWeapon", r.currentSelectedWeapon);
    f.List("currentItems", r.currentItems);
    f.Bool("tutorialFinished", r.tutorialFinished);
    f.Bool("usedFreeReroll", r.usedFreeReroll);
    f.Bool("usedFreeRevive", r.usedFreeRevive);
    f.Bool("ownsReviveBooster", r.ownsReviveBooster);
    f.Bool("showWeapons", r.showWeapons);
    f.Int("finishedContracts", r.finishedContracts);  // absent in records older than it
    return result;
}

}  // namespace vantora::game
