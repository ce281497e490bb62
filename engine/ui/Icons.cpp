/*
 * Stores an icon field as its bare name and, when reading, reports an error for a non-empty name
 * that the icon table lacks.
 */
#include "engine/ui/Icons.h"

namespace vantora {

void FieldCodec<IconName>::Write(const IconName& v, Json& out) {
    FieldCodec<std::string>::Write(v.name, out);
}

std::string FieldCodec<IconName>::Read(const Json& j, IconName& out, ReadContext&) {
    if (std::string e = ReadTextOrNull(j, out.name, TypeName()); !e.empty()) return e;
    if (!out.name.empty() && !Icons::Named(out.name)) return "no icon named \"" + out.name + "\"";
    return {};
}

}  // namespace vantora
