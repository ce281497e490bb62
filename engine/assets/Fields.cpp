#include "engine/assets/Fields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/assets/Catalogue.h"
#include "engine/assets/Registry.h"

namespace vantora {

std::string DescribeJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::string: {
            std::string s = value.dump();
            if (s.size() > 42) s = s.substr(0, 38) + "...\"";
            return s;
        }
        default:
            return value.dump();
    }
}

std::string Expected(std::string_view what, const Json& got) {
    return "expected " + std::string(what) + ", got " + DescribeJson(got);
}

std::string CheckAddress(const std::string& address, const ReadContext& ctx) {
    if (!ctx.catalogue) return {};
    const CatalogueEntry* e = ctx.catalogue->Find(address);
    if (!e) return "unknown address \"" + address + "\"";
    if (ctx.expectedKind && e->kind != *ctx.expectedKind)
        return "address \"" + address + "\" is a " + std::string(AssetKindName(e->kind)) + ", expected a " +
               std::string(AssetKindName(*ctx.expectedKind));
    return {};
}

void ReadFields(const FieldList& fields, void* object, const Json& values, ReadContext& ctx,
                const std::function<void(const std::string&, const std::string&)>& onError) {
    for (const auto& [key, value] : values.items()) {
        const FieldInfo* f = fields.Find(key);
        if (!f) {
            onError(key, "unknown field");
            continue;
        }
        if (std::string e = f->read(object, value, ctx); !e.empty()) onError(key, e);
    }
}

namespace {
// Reads numbers from an array or from named members of an object.
template <std::size_t N>
bool ReadNumbers(const Json& j, const char* const (&names)[N], float (&out)[N], std::size_t minCount) {
    if (j.is_array()) {
        if (j.size() < minCount || j.size() > N) return false;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            out[i] = j[i].get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        std::size_t found = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const auto it = j.find(names[i]);
            if (it == j.end()) continue;
            if (!it->is_number()) return false;
            out[i] = it->template get<float>();
            ++found;
        }
        return found >= minCount && found == j.size();
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

std::string FieldCodec<Vector2>::Read(const Json& j, Vector2& out, ReadContext&) {
    static const char* const names[] = {"x", "y"};
    float v[2] = {0, 0};
    if (!ReadNumbers(j, names, v, 2)) return Expected(TypeName(), j);
    out = {v[0], v[1]};
    return {};
}

std::string FieldCodec<Vector3>::Read(const Json& j, Vector3& out, ReadContext&) {
    static const char* const names[] = {"x", "y", "z"};
    float v[3] = {0, 0, 0};
    if (!ReadNumbers(j, names, v, 3)) return Expected(TypeName(), j);
    out = {v[0], v[1], v[2]};
    return {};
}

std::string FieldCodec<Color>::Read(const Json& j, Color& out, ReadContext&) {
    if (j.is_string()) {
        // "#RRGGBB" or Tiled's "#AARRGGBB".
        const auto& s = j.get_ref<const std::string&>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4];
            bool ok = true;
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = s.size() == 7 ? Color{c[0], c[1], c[2], 1.0f} : Color{c[1], c[2], c[3], c[0]};
                return {};
            }
        }
        return Expected(TypeName(), j);
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    float v[4] = {0, 0, 0, 1};
    if (!ReadNumbers(j, names, v, 3)) return Expected(TypeName(), j);
    out = {v[0], v[1], v[2], v[3]};
    return {};
}

Json FloatJson(float v) {
    if (!std::isfinite(v)) return Json();
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

Json FieldCodec<Color>::Write(const Color& c) {
    static const char* hex = "0123456789abcdef";
    std::string s = "#";
    for (const float v : {c.a, c.r, c.g, c.b}) {
        const int b = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        s += hex[b / 16];
        s += hex[b % 16];
    }
    return s;
}

std::string FieldCodec<std::vector<Vector3>>::Read(const Json& j, std::vector<Vector3>& out,
                                                   ReadContext& ctx) {
    if (j.is_object() && j.contains("$object")) {
        const std::vector<Vector3>* route = ctx.references ? ctx.references->Route(j) : nullptr;
        if (!route) return "object " + j["$object"].dump() + " is not a polyline or polygon of this level";
        out = *route;
        return {};
    }
    if (!j.is_array()) return Expected(TypeName(), j);
    std::vector<Vector3> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (std::string e = FieldCodec<Vector3>::Read(j[i], values[i], ctx); !e.empty())
            return "element " + std::to_string(i) + ": " + e;
    out = std::move(values);
    return {};
}

std::string ComponentTypeName(const std::type_info& type) {
    if (const ComponentType* t = ComponentRegistry::Find(type)) return t->name;
    return type.name();
}

}  // namespace vantora
