/*
 * Writes the registered component and definition types as plain text. ListRegisteredTypes calls
 * ListOf once per registry; ListOf sorts the types by name, makes one instance of each and passes
 * it to FieldLine, which prints the field with that instance's value as the default. The counts
 * come back through a reference and form the closing line.
 */
#include "tools/content-check/TypeList.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/Registry.h"

namespace vantora {

namespace {

// "  name: type [(kind address)] [one of a, b] = default".
std::string FieldLine(const FieldInfo& f, const void* fresh) {
    std::string line = "  " + f.name + ": " + f.typeName;
    if (f.kind) line += " (" + std::string(AssetKindName(*f.kind)) + ")";
    if (!f.enumNames.empty()) {
        line += ", one of";
        for (std::size_t i = 0; i < f.enumNames.size(); ++i) line += (i ? ", " : " ") + f.enumNames[i];
    }
    // Both the field's writer and an instance are needed to show a value.
    if (f.write && fresh)
        line += " = " + FieldValue(f, fresh).dump();
    else
        line += " (its default has no written form)";
    return line + "\n";
}

template <typename Base>
std::string ListOf(const char* kind, std::size_t& count) {
    auto types = TypeRegistry<Base>::All();
    std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
    std::string out;
    for (const RegisteredType<Base>* type : types) {
        out += std::string(kind) + " " + type->name + "\n";
        const std::shared_ptr<Base> fresh = type->create();
        // Without an instance the fields are still listed, just without their defaults.
        const void* object = fresh ? type->cast(*fresh) : nullptr;
        for (const FieldInfo& f : type->fields.All()) out += FieldLine(f, object);
    }
    count = types.size();
    return out;
}

}  // namespace

std::string ListRegisteredTypes() {
    std::size_t components = 0, definitions = 0;
    std::string out = ListOf<Component>("component", components);
    out += ListOf<Definition>("definition", definitions);
    out += std::to_string(components) + " component types, " + std::to_string(definitions) +
           " definition types\n";
    return out;
}

}  // namespace vantora
