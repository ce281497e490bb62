#include "tools/content-check/ContentCheck.h"

#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/World.h"

namespace vantora {

ContentCheckResult RunContentCheck(const std::filesystem::path& assetsRoot) {
    ContentCheckResult result;
    AssetDatabase db(assetsRoot);
    World world;
    if (db.IsOpen()) {
        // Tables first, so localised fields of definitions and templates are checked against them.
        Localisation::Reset();
        Localisation::LoadAll(db);
        for (const CatalogueEntry& e : db.GetCatalogue().Entries()) {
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
                        std::error_code ec;
                        if (!std::filesystem::is_regular_file(*path, ec))
                            db.Problems().Add(e.file, "asset '" + e.address + "'", "file", "no such file");
                    }
                    break;
            }
            // Let the built objects run a frame so their wake-up code is exercised too.
            world.Step(1.0f / 60.0f);
            world.DestroySceneObjects();
            world.Step(1.0f / 60.0f);
        }
        // Every key must exist in the fallback language, or players of it would see the raw key.
        const auto languages = Localisation::Languages();
        const bool hasFallback = Localisation::HasTable(Localisation::kFallbackLanguage);
        if (!languages.empty() && !hasFallback)
            db.Problems().Add("", "", "", "no string table for the fallback language \"en\"");
        for (const CatalogueEntry& e : db.GetCatalogue().Entries()) {
            if (e.kind != AssetKind::Strings || !hasFallback) continue;
            const auto path = db.FilePath(e.address, e.kind);
            if (!path) continue;
            std::ifstream in(*path);
            const Json doc = Json::parse(in, nullptr, false);
            if (doc.is_discarded() || !doc.contains("strings") || !doc["strings"].is_object()) continue;
            for (const auto& [key, value] : doc["strings"].items()) {
                (void)value;
                if (!Localisation::Has(Localisation::kFallbackLanguage, key))
                    db.Problems().Add(e.file, "", key, "key is missing from the English table");
            }
        }
        Localisation::Reset();
    }
    result.problems = db.Problems();
    return result;
}

}  // namespace vantora
