#pragma once
// String tables per language, the selected language, and look-ups that fall back to English and
// then to the key itself. Patterns take arguments by position: "{0} coins" with "12" -> "12 coins".
// Tables are JSON: { "language": "en", "name": "English", "strings": { "menu.play": "Play" } },
// listed in the catalogue with kind "strings".
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/ContentProblems.h"
#include "engine/assets/Fields.h"
#include "engine/core/Event.h"

namespace vantora {

class AssetDatabase;

// A reference into the string tables, as authored in definitions and templates ("displayName").
struct LocalisedText {
    std::string key;
    bool Empty() const { return key.empty(); }
    // The text in the selected language (see Localisation::Get).
    std::string Resolve() const;
    bool operator==(const LocalisedText&) const = default;
};

class Localisation {
  public:
    static constexpr std::string_view kFallbackLanguage = "en";

    // Forgets every table and the selection (tests).
    static void Reset();
    // Adds or replaces the table in `doc`; problems name `file`. False when it is not a table.
    static bool AddTable(const Json& doc, const std::string& file, ContentProblems& problems);
    // Loads every "strings" asset of the catalogue; returns how many tables loaded.
    static int LoadAll(AssetDatabase& database);
    static bool HasTable(std::string_view language);
    // Language codes with a table, sorted.
    static std::vector<std::string> Languages();
    // The display name of a language ("Deutsch"), or the code when the table gives none.
    static std::string LanguageName(std::string_view language);
    // True when this language has an entry for `key` (no fallback).
    static bool Has(std::string_view language, std::string_view key);

    // Empty until a language is selected.
    static const std::string& SelectedLanguage();
    static bool HasSelectedLanguage() { return !SelectedLanguage().empty(); }
    // Selects a language; a code without a table is still selected (look-ups fall back to English).
    static void SelectLanguage(std::string language);
    static Event<const std::string&>& OnLanguageChanged();

    // The text of `key` in the selected language, else English, else the key; "{n}" filled from args.
    static std::string Get(std::string_view key, std::span<const std::string> args = {});
    static std::string Get(std::string_view key, std::initializer_list<std::string> args) {
        return Get(key, std::span<const std::string>(args.begin(), args.size()));
    }
    // A text that names a count: "key.one" when `count` is 1, else "key.other", else plain `key`;
    // "{0}" is the count, "{1}"... the further args ("1 contract", "3 contracts").
    static std::string GetCount(std::string_view key, long long count,
                                std::span<const std::string> args = {});
    // The same, completed on a later frame through the AssetSystem; dropped when `requester` is
    // destroyed first. Without an AssetSystem it completes at once.
    static AssetRequest<std::string> GetAsync(std::string key, Object* requester = nullptr,
                                              std::function<void(const std::string&)> done = {},
                                              std::vector<std::string> args = {});

    // Replaces "{0}", "{1}", ... with the arguments; other braces are left as they are.
    static std::string Substitute(std::string_view pattern, std::span<const std::string> args);
};

// Reads a string key. While an English table is loaded the key must be in it (the key is kept
// either way, so a look-up still shows something).
template <>
struct FieldCodec<LocalisedText> {
    static std::string TypeName() { return "a string key"; }
    static std::string Read(const Json& j, LocalisedText& out, ReadContext&);
};

}  // namespace vantora
