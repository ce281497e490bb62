/*
 * Walks the asset catalogue and gathers what it finds wrong in the database's problem list. The
 * first pass loads or builds entries in a scratch world and runs it briefly; the second examines
 * the levels that contracts refer to; the third compares string keys with the fallback language.
 * Localisation is shared static state, so it is reset before and after the passes.
 */
#include "tools/content-check/ContentCheck.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LevelAsset.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {

// The levels the contracts play, with the kind of slot: ContractObject records read through
// their registered fields, so the check needs no game type.
std::vector<std::pair<std::string, std::string>> PlayedLevels(AssetDatabase& db) {
    std::vector<std::pair<std::string, std::string>> out;
    const DefinitionType* contract = DefinitionRegistry::Find("ContractObject");
    const FieldInfo* subLevels = contract ? contract->fields.Find("subLevels") : nullptr;
    // Without the registered type or a writable field there is nothing to read, and the empty
    // result means no level gets the start and exit check.
    if (!subLevels || !subLevels->write) return out;
    for (const CatalogueEntry& e : db.GetCatalogue().Entries()) {
        if (e.kind != AssetKind::Definition) continue;
        const auto d = db.LoadDefinition(e.address);
        if (!d || DefinitionRegistry::Of(*d.value) != contract) continue;
        // cast takes a mutable reference, hence the const_cast; the record is then only handed to
        // FieldValue.
        void* record = contract->cast(const_cast<Definition&>(*d.value));
        // A slot with sceneReference "a" and type "boss" gives the pair ("a", "boss"), and one
        // without a type gives ("a", "normal"). Slots whose reference is absent or not a string
        // are skipped. The same address may come out several times.
        for (const Json& s : FieldValue(*subLevels, record))
            if (s.is_object() && s.value("sceneReference", Json()).is_string())
                out.emplace_back(s["sceneReference"].get<std::string>(),
                                 s.value("type", std::string("normal")));
    }
    return out;
}

// A played level needs one "PlayerStart" (where the ninja appears) and, unless the boss fight
// ends it, an "Exit" (where the ninja wins).
void CheckPlayedLevel(AssetDatabase& db, const std::string& address, const std::string& slot) {
    const auto level = db.LoadLevel(address);
    if (!level) return;
    // Points into level->objects, so it stays valid only while level is held.
    const LevelObject* start = nullptr;
    bool exit = false;
    for (const LevelObject& o : level->objects) {
        if (o.name == "Exit") exit = true;
        if (o.name != "PlayerStart") continue;
        // The first start is kept as the reference: three PlayerStart objects give two problems,
        // both naming the first one's id.
        if (start)
            db.Problems().Add(level->file, o.Label(), "name",
                              "a second PlayerStart (the first is id " + std::to_string(start->id) +
                                  "); the ninja starts at one only");
        else
            start = &o;
    }
    if (!start)
        db.Problems().Add(
            level->file, "map", "PlayerStart",
            "no object named \"PlayerStart\" (place a point named PlayerStart where the ninja starts)");
    if (!exit && slot != "boss")
        db.Problems().Add(
            level->file, "map", "Exit",
            "no object named \"Exit\" (place a point named Exit where the ninja leaves; only a boss "
            "level may have none)");
}

}  // namespace

// If the database does not open, the passes are skipped and the result carries only the problems
// recorded so far.
ContentCheckResult RunContentCheck(const std::filesystem::path& assetsRoot) {
    ContentCheckResult result;
    AssetDatabase db(assetsRoot);
    World world;
    if (db.IsOpen()) {
        // Tables first, so localised fields of definitions and templates are checked against them.
        Localisation::Reset();
        Localisation::LoadAll(db);
        for (const CatalogueEntry& e : db.GetCatalogue().Entries()) {
            // Counts catalogue entries of every kind, including string tables, which this loop
            // does not load.
            ++result.assetsChecked;
            switch (e.kind) {
                case AssetKind::Definition:
                    db.LoadDefinition(e.address);
                    break;
                case AssetKind::Template:
                    if (GameObject* g = db.Instantiate(e.address, nullptr, world)) world.Destroy(*g);
                    break;
                case AssetKind::Level:
                    db.LoadScene(e.address, world);
                    break;
                case AssetKind::Strings:
                    break;  // all tables together, below
                case AssetKind::Sound:
                case AssetKind::Texture:
                case AssetKind::Font:
                    if (const auto path = db.FilePath(e.address, e.kind)) {
                        // The error_code overload returns false instead of throwing, so an
                        // unreadable path becomes a reported problem and the run goes on.
                        std::error_code ec;
                        if (!std::filesystem::is_regular_file(*path, ec))
                            db.Problems().Add(e.file, "asset '" + e.address + "'", "file", "no such file");
                    }
                    break;
            }
            // Let the built objects run a frame so their wake-up code is exercised too.
            world.Step(1.0f / 60.0f);
            // All entries share one world, so this one's objects are cleared before the next is
            // loaded, and the extra step gives their removal a frame to run.
            world.DestroySceneObjects();
            world.Step(1.0f / 60.0f);
        }
        std::vector<std::string> checked;
        for (const auto& [address, slot] : PlayedLevels(db)) {
            // A level used by several contracts is examined once, with the slot kind of its first
            // appearance.
            if (std::find(checked.begin(), checked.end(), address) != checked.end()) continue;
            checked.push_back(address);
            CheckPlayedLevel(db, address, slot);
        }
        // Every key must exist in the fallback language, or players of it would see the raw key.
        const auto languages = Localisation::Languages();
        const bool hasFallback = Localisation::HasTable(Localisation::kFallbackLanguage);
        // One problem stands for the whole missing table. The loop below then skips its entries,
        // as otherwise each key in each language would be reported. Content with no languages at
        // all is accepted.
        if (!languages.empty() && !hasFallback)
            db.Problems().Add("", "", "", "no string table for the fallback language \"en\"");
        for (const CatalogueEntry& e : db.GetCatalogue().Entries()) {
            if (e.kind != AssetKind::Strings || !hasFallback) continue;
            const auto path = db.FilePath(e.address, e.kind);
            if (!path) continue;
            std::ifstream in(*path);
            // With exceptions turned off, malformed text yields a discarded value, which the next
            // line skips.
            const Json doc = Json::parse(in, nullptr, false);
            if (doc.is_discarded() || !doc.contains("strings") || !doc["strings"].is_object()) continue;
            for (const auto& [key, value] : doc["strings"].items()) {
                (void)value;
                // The comparison runs one way: a key found in another language but not in English
                // is reported against that other file, while a key found only in English passes.
                if (!Localisation::Has(Localisation::kFallbackLanguage, key))
                    db.Problems().Add(e.file, "", key, "key is missing from the English table");
            }
        }
        Localisation::Reset();
    }
    // Taken after all the passes, so it holds the problems from loading as well as those added
    // here.
    result.problems = db.Problems();
    return result;
}

}  // namespace vantora
