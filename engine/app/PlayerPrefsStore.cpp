/*
 * Holds preferences as typed values in memory, loaded from a JSON file on construction and written
 * back whole by Save. Setters and deletions change only memory, so they last only if Save follows.
 * Read drops single bad entries with a warning, and moves or copies a file it cannot parse aside
 * before starting afresh. Shared() gives the one store that lives in the App data folder.
 */
#include "engine/app/PlayerPrefsStore.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/Files.h"
#include "engine/core/Log.h"

namespace vantora {
namespace {

// A function-local static, so the slot exists before its first use whichever of Shared and
// ResetShared comes first.
std::unique_ptr<PlayerPrefsStore>& SharedSlot() {
    static std::unique_ptr<PlayerPrefsStore> store;
    return store;
}

// A number too large for a double (1e999) makes the whole document fail to parse; such a
// literal outside strings becomes null, so that only its own key is reported and dropped.
std::string NullOverflowingNumbers(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Text inside strings is copied unchanged, so a value such as "1e999" in quotes survives.
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out.push_back(c);
            // The escaped character is copied together with its backslash, so \" does not end the
            // string.
            if (c == '\\' && i + 1 < text.size())
                out.push_back(text[++i]);
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t j = i + 1;
            while (j < text.size() && std::strchr("0123456789+-.eE", text[j])) ++j;
            const std::string token = text.substr(i, j - i);
            // strtod gives infinity for 1e999, which turns the token into null; 12.5 stays finite
            // and is copied as written.
            const double v = std::strtod(token.c_str(), nullptr);
            out += std::isfinite(v) ? token : std::string("null");
            i = j;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace

PlayerPrefsStore::PlayerPrefsStore(std::filesystem::path path) : path_(std::move(path)) {
    Read();
}

void PlayerPrefsStore::Read() {
    // Cleared first, so each early return below leaves an empty store and the getters give their
    // defaults.
    values_.clear();
    Files::RemoveStaleTemporaries(path_);
    // The limit is 1 MiB (1048576 bytes). A missing, unreadable or larger file gives nothing here,
    // and the file is left alone.
    const auto text = Files::ReadAll(path_, 1u << 20);
    if (!text) return;
    const std::string file = path_.string();
    // With exceptions off, a syntax error gives a discarded value instead of throwing.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    // Second try, only after a failure: if an overflowing number was the sole problem, the other
    // keys still load.
    if (doc.is_discarded()) doc = nlohmann::json::parse(NullOverflowingNumbers(*text), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        const std::string why = doc.is_discarded() ? "not valid JSON" : "not a JSON object";
        const std::filesystem::path aside(file + ".damaged");
        std::error_code ec;
        // On success this replaces a ".damaged" file kept from an earlier time.
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            // Renaming can fail (the name is taken by a folder, say): a copy keeps it as well.
            std::error_code copyEc;
            std::filesystem::copy_file(path_, aside, std::filesystem::copy_options::overwrite_existing,
                                       copyEc);
            if (copyEc) {
                // Nowhere to keep it: leave the file as it is rather than write over it now.
                Log::Warning(file + ": " + why + "; could not keep it as " + aside.string() + " (" +
                             ec.message() + "), so it is left in place; using default preferences");
                return;
            }
        }
        Log::Warning(file + ": " + why + "; keeping it as " + aside.string() +
                     " and using default preferences");
        // values_ is empty here, so this writes an empty object, and the next start finds a valid
        // file.
        Save();
        return;
    }
    for (const auto& [key, value] : doc.items()) {
        if (value.is_boolean()) {
            // Booleans become 1 or 0, so GetInt can read them; the next Save writes them as
            // numbers.
            values_[key] = value.get<bool>() ? 1 : 0;
        } else if (value.is_number_integer()) {
            const auto v = value.get<long long>();
            // Checked in the wider type before narrowing: 3000000000 does not fit an int and is
            // dropped, not wrapped.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                Log::Warning(file + ": key \"" + key + "\": " + std::to_string(v) +
                             " is out of the integer range; ignored");
                continue;
            }
            values_[key] = static_cast<int>(v);
        } else if (value.is_number_float()) {
            const double v = value.get<double>();
            // A finite double can still be too large for a float: 1e39 is dropped, as the limit is
            // about 3.4e38.
            if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
                Log::Warning(file + ": key \"" + key + "\": number out of range; ignored");
                continue;
            }
            values_[key] = static_cast<float>(v);
        } else if (value.is_string()) {
            values_[key] = value.get<std::string>();
        } else {
            // Null, arrays and objects end up here, including the nulls put in by
            // NullOverflowingNumbers.
            Log::Warning(file + ": key \"" + key + "\": expected a number or a string, found " +
                         value.type_name() + "; ignored");
        }
    }
}

// Unlike GetInt, lets the caller tell a missing key from a stored value. A float or string under
// the key also counts as missing.
std::optional<int> PlayerPrefsStore::FindInt(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return std::nullopt;
}

int PlayerPrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    // The key exists but holds a float or a string; neither is converted.
    return defaultValue;
}

float PlayerPrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    // A number written without a fraction, such as 2, is loaded as an int, so it has to be
    // accepted here.
    if (const int* v = std::get_if<int>(&it->second)) return static_cast<float>(*v);
    return defaultValue;
}

std::string PlayerPrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

void PlayerPrefsStore::SetInt(std::string_view key, int value) {
    // The new value replaces the old one whatever its type: after SetFloat on the same key, GetInt
    // gives its default.
    values_.insert_or_assign(std::string(key), value);
}
void PlayerPrefsStore::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), value);
}
void PlayerPrefsStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

bool PlayerPrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PlayerPrefsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    // Deleting a key that is not there does nothing.
    if (it != values_.end()) values_.erase(it);
}

void PlayerPrefsStore::DeleteAll() {
    values_.clear();
}

bool PlayerPrefsStore::Save() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        // k is a named capture because C++17 lambdas cannot capture a structured binding directly.
        // Each value keeps its own type in the JSON.
        std::visit([&, &k = key](const auto& v) { doc[k] = v; }, value);
    }
    // Replace invalid UTF-8 in hand-written strings rather than refusing to save.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text.push_back('\n');
    // The file is replaced whole, so keys that Read dropped are gone from it after this.
    return Files::WriteAtomic(path_, text);
}

// The path is fixed when the store is first made. A later App::SetDataDir does not move it until
// ResetShared is called.
PlayerPrefsStore& PlayerPrefsStore::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<PlayerPrefsStore>(App::DataDir() / "preferences.json");
    return *slot;
}

void PlayerPrefsStore::ResetShared() {
    // References obtained from Shared() are invalid after this; the next call makes a new store
    // and reads the file again.
    SharedSlot().reset();
}

}  // namespace vantora
