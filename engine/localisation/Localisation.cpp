/*
 * Holds one process-wide set of string tables and the selected language, and turns keys into
 * display text. LoadAll parses the catalogue's string assets and passes them to AddTable; Get and
 * GetCount then use Find for the pattern and Substitute for the arguments. A missing text ends as
 * the key itself, not as an error. The shared state has no lock, so callers on several threads
 * must order their calls. Tables have to be loaded before content is read for the keys in that
 * content to be checked.
 */
#include "engine/localisation/Localisation.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"

namespace vantora {
namespace {
struct Table {
    std::string name;
    std::unordered_map<std::string, std::string> strings;
};

struct State {
    // The transparent comparator lets a string_view be looked up without building a string, and
    // the ordered map is what makes Languages come out sorted.
    std::map<std::string, Table, std::less<>> tables;
    std::string selected;
};

State& S() {
    static State s;
    return s;
}

// The pointer leads into the stored table, so it lasts until that language is replaced or Reset
// runs; callers copy the text out before returning.
const std::string* Find(std::string_view language, std::string_view key) {
    const auto t = S().tables.find(language);
    if (t == S().tables.end()) return nullptr;
    const auto it = t->second.strings.find(std::string(key));
    return it == t->second.strings.end() ? nullptr : &it->second;
}
}  // namespace

std::string LocalisedText::Resolve() const {
    return Localisation::Get(key);
}

std::string FieldCodec<LocalisedText>::Read(const Json& j, LocalisedText& out, ReadContext&) {
    if (std::string e = ReadTextOrNull(j, out.key, TypeName()); !e.empty()) return e;
    if (!out.key.empty() && Localisation::HasTable(Localisation::kFallbackLanguage) &&
        !Localisation::Has(Localisation::kFallbackLanguage, out.key))
        return "no string \"" + out.key + "\" in the English table";
    return {};
}

void Localisation::Reset() {
    S() = State{};
    OnLanguageChanged().Clear();
}

bool Localisation::AddTable(const Json& doc, const std::string& file, ContentProblems& problems) {
    if (!doc.is_object()) {
        problems.Add(file, "", "", Expected("a string table object", doc));
        return false;
    }
    const auto lang = doc.find("language");
    if (lang == doc.end() || !lang->is_string() || lang->get_ref<const std::string&>().empty()) {
        problems.Add(file, "", "language", "expected a language code such as \"en\"");
        return false;
    }
    const auto strings = doc.find("strings");
    if (strings == doc.end() || !strings->is_object()) {
        problems.Add(file, "", "strings", "expected an object of key: text");
        return false;
    }
    Table t;
    const auto name = doc.find("name");
    t.name = name != doc.end() && name->is_string() ? name->get<std::string>() : lang->get<std::string>();
    for (const auto& [key, value] : strings->items()) {
        if (!value.is_string()) {
            problems.Add(file, "", key, Expected("a string", value));
            // A bad entry costs that one key; the rest of the table still loads.
            continue;
        }
        t.strings.emplace(key, value.get<std::string>());
    }
    for (const auto& [key, value] : doc.items()) {
        (void)value;
        if (key != "language" && key != "name" && key != "strings")
            problems.Add(file, "", key, "unknown key");
    }
    // Replaces the whole table without merging: with two files for "en", keys found in the first
    // alone are gone after the second.
    S().tables[lang->get<std::string>()] = std::move(t);
    return true;
}

int Localisation::LoadAll(AssetDatabase& database) {
    int loaded = 0;
    for (const CatalogueEntry& e : database.GetCatalogue().Entries()) {
        if (e.kind != AssetKind::Strings) continue;
        const auto path = database.FilePath(e.address, AssetKind::Strings);
        if (!path) continue;
        std::ifstream in(*path);
        // With exceptions off, bad text gives a discarded value instead of a throw; a file that
        // failed to open reads as empty and ends the same way.
        const Json doc = Json::parse(in, nullptr, false);
        if (doc.is_discarded()) {
            database.Problems().Add(e.file, "", "", "not valid JSON");
            continue;
        }
        loaded += AddTable(doc, e.file, database.Problems()) ? 1 : 0;
    }
    return loaded;
}

bool Localisation::HasTable(std::string_view language) {
    return S().tables.find(language) != S().tables.end();
}

std::vector<std::string> Localisation::Languages() {
    std::vector<std::string> out;
    for (const auto& [code, t] : S().tables) out.push_back(code);
    return out;
}

std::string Localisation::LanguageName(std::string_view language) {
    const auto t = S().tables.find(language);
    return t == S().tables.end() ? std::string(language) : t->second.name;
}

bool Localisation::Has(std::string_view language, std::string_view key) {
    return Find(language, key) != nullptr;
}

const std::string& Localisation::SelectedLanguage() {
    return S().selected;
}

void Localisation::SelectLanguage(std::string language) {
    if (language == S().selected) return;
    if (!HasTable(language)) Log::Warning("No string table for language '" + language + "'; English is used");
    // Stored before the event, so a listener that calls Get already sees the new language. The
    // event passes the stored string because the parameter has been moved from.
    S().selected = std::move(language);
    OnLanguageChanged().Invoke(S().selected);
}

Event<const std::string&>& Localisation::OnLanguageChanged() {
    static Event<const std::string&> e;
    return e;
}

std::string Localisation::Get(std::string_view key, std::span<const std::string> args) {
    const std::string* text = S().selected.empty() ? nullptr : Find(S().selected, key);
    if (!text) text = Find(kFallbackLanguage, key);
    if (!text) return Substitute(key, args);
    return Substitute(*text, args);
}

std::string Localisation::GetCount(std::string_view key, long long count, std::span<const std::string> args) {
    // The count takes slot 0 and moves the caller's arguments up by one: key "jobs", count 3 and
    // {"Rome"} give form "jobs.other" and arguments {"3", "Rome"}. Zero and negative counts use
    // ".other" too.
    std::vector<std::string> all{std::to_string(count)};
    all.insert(all.end(), args.begin(), args.end());
    const std::string form = std::string(key) + (count == 1 ? ".one" : ".other");
    // The selected language's own wording first, either form; English only when it has neither.
    for (std::string_view language : {std::string_view(S().selected), kFallbackLanguage}) {
        if (language.empty()) continue;
        if (const std::string* text = Find(language, form)) return Substitute(*text, all);
        if (const std::string* text = Find(language, key)) return Substitute(*text, all);
    }
    return Substitute(key, all);
}

AssetRequest<std::string> Localisation::GetAsync(std::string key, Object* requester,
                                                 std::function<void(const std::string&)> done,
                                                 std::vector<std::string> args) {
    auto s = std::make_shared<detail::RequestState<std::string>>();
    // Key, callback and arguments move into the closure because it may run after this call
    // returns. The look-up happens then, so a language selected in between counts.
    auto run = [s, key = std::move(key), done = std::move(done), args = std::move(args)] {
        s->result = Get(key, args);
        // Set before the callback, so a callback that checks the request finds it finished.
        s->done = true;
        if (done) done(s->result);
    };
    if (AssetSystem* system = AssetSystem::Instance())
        system->Post(requester, std::move(run), [s] { s->done = s->dropped = true; });
    else
        run();
    return AssetRequest<std::string>(s);
}

std::string Localisation::Substitute(std::string_view pattern, std::span<const std::string> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9')
                index = index * 10 + static_cast<std::size_t>(pattern[j++] - '0');
            // Needs at least one digit, a closing brace and an argument for the index. With {"5",
            // "2"}, "{1} of {0}" gives "2 of 5", while "{}", "{x}" and "{7}" come out unchanged,
            // since just the brace is copied and the scan goes on behind it. Inserted arguments
            // are not scanned again.
            if (j > i + 1 && j < pattern.size() && pattern[j] == '}' && index < args.size()) {
                out += args[index];
                i = j;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace vantora
