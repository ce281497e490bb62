// Fuzz target for the content loaders: arbitrary bytes read as a definition record, a template
// and a Tiled map. Bad content must be reported, never crash or hang.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/ContentProblems.h"
#include "engine/assets/LevelAsset.h"
#include "engine/assets/Registry.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"

using namespace vantora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsoleEnabled(false);
    return 0;
}

namespace {
// As the asset database reads a definition file: {"type": name, "fields": {...}}.
void ReadDefinition(const Json& doc, ContentProblems& problems) {
    if (!doc.is_object()) return;
    const auto type = doc.find("type");
    if (type == doc.end() || !type->is_string()) return;
    const DefinitionType* t = DefinitionRegistry::Find(type->get<std::string>());
    if (!t) return;
    auto record = t->create();
    const auto fields = doc.find("fields");
    if (fields == doc.end() || !fields->is_object()) return;
    ReadContext ctx;
    ReadFields(t->fields, t->cast(*record), *fields, ctx, [&](const std::string& field, const std::string& m) {
        problems.Add("fuzz.json", "fuzz", field, m);
    });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return 0;
    ContentProblems problems;
    ReadDefinition(doc, problems);
    ParseTemplate(doc, "fuzz", "fuzz.json", problems);
    // Tilesets named by the map resolve to nothing: the parser must report and go on.
    ParseTiledMap(doc, "fuzz", "fuzz.tmj", [](const std::string&, std::string& error) -> std::optional<Json> {
        error = "no tilesets while fuzzing";
        return std::nullopt;
    }, problems);
    return 0;
}
