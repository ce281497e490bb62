/*
 * Converts JSON values to typed fields and back, for the codecs and field descriptions declared in
 * the header. ReadFields looks up each JSON key in a FieldList and calls that field's reader,
 * which ends in a codec's Read; records and lists come back through ReadRecord and ReadList for
 * their members. An empty string means success, and an error text gains a prefix at each level on
 * its way out, such as "field 'a': element 2: expected a number, got null". The ReadContext passed
 * along carries the catalogue, the expected asset kind and the object references.
 */
#include "engine/assets/Fields.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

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
            // The dumped text includes its quotes. A longer one keeps 38 characters and gains
            // four, the dots and a closing quote, so the result is 42 long, the same as the limit.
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

// Without a catalogue every address passes. The kind is compared only when the field being read
// has set expectedKind in the context; otherwise being listed is enough.
std::string CheckAddress(const std::string& address, const ReadContext& ctx) {
    if (!ctx.catalogue) return {};
    const CatalogueEntry* e = ctx.catalogue->Find(address);
    if (!e) return "unknown address \"" + address + "\"";
    if (ctx.expectedKind && e->kind != *ctx.expectedKind)
        return "address \"" + address + "\" is a " + std::string(AssetKindName(e->kind)) + ", expected a " +
               std::string(AssetKindName(*ctx.expectedKind));
    return {};
}

Json FieldValue(const FieldInfo& field, const void* object) {
    // Stays a JSON null when the field has no writer.
    Json out;
    if (field.write) field.write(object, out);
    return out;
}

void SetClassDefault(FieldInfo& info, const std::function<void(Json&)>& write) {
    Json d;
    write(d);
    // Numbers, strings and lists are dropped here, so classDefault stays null for those fields.
    // Only a default written as an object, such as a Vector3 or a record, is kept.
    if (d.is_object()) info.classDefault = std::make_shared<const Json>(std::move(d));
}

void ReadFields(const FieldList& fields, void* object, const Json& values, ReadContext& ctx,
                const std::function<void(const std::string&, const std::string&)>& onError) {
    for (const auto& [key, value] : values.items()) {
        // A failed lookup or read is reported and the loop goes on, so one bad member does not
        // stop the later ones from being stored.
        const FieldInfo* f = fields.Find(key);
        if (!f) {
            onError(key, "unknown field");
            continue;
        }
        if (std::string e = f->read(object, value, ctx); !e.empty()) onError(key, e);
    }
}

void FieldCodec<bool>::Write(bool v, Json& out) {
    out = v;
}

std::string FieldCodec<bool>::Read(const Json& j, bool& out, ReadContext&) {
    if (!j.is_boolean()) return Expected(TypeName(), j);
    out = j.get<bool>();
    return {};
}

void FieldCodec<int>::Write(int v, Json& out) {
    out = v;
}

std::string FieldCodec<int>::Read(const Json& j, int& out, ReadContext&) {
    if (j.is_number_integer()) {
        // Read as 64 bits first so that the range can be checked before narrowing: 3000000000 gets
        // its own message instead of wrapping to a negative int.
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return "value " + j.dump() + " does not fit a 32-bit integer";
        out = static_cast<int>(v);
        return {};
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Accepts a float only when it has no fraction: 3.0 gives 3, while 3.5 falls through to
        // the "expected an integer" message. The size check comes before the cast because
        // converting a double outside int's range is undefined.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 2147483647.0) {
            out = static_cast<int>(d);
            return {};
        }
    }
    return Expected(TypeName(), j);
}

void FieldCodec<std::uint32_t>::Write(std::uint32_t v, Json& out) {
    out = v;
}

std::string FieldCodec<std::uint32_t>::Read(const Json& j, std::uint32_t& out, ReadContext&) {
    // A negative number or any float, even 3.0, is refused here, unlike in the int codec.
    if (j.is_number_unsigned() || (j.is_number_integer() && j.get<std::int64_t>() >= 0)) {
        const auto v = j.get<std::uint64_t>();
        if (v > std::numeric_limits<std::uint32_t>::max())
            return "value " + j.dump() + " does not fit 32 bits";
        out = static_cast<std::uint32_t>(v);
        return {};
    }
    return Expected(TypeName(), j);
}

void FieldCodec<float>::Write(float v, Json& out) {
    out = FloatJson(v);
}

std::string FieldCodec<float>::Read(const Json& j, float& out, ReadContext&) {
    // Integers count as numbers too, so 3 and 3.0 both read as 3.0f.
    if (!j.is_number()) return Expected(TypeName(), j);
    out = j.get<float>();
    return {};
}

void FieldCodec<std::string>::Write(const std::string& v, Json& out) {
    out = v;
}

std::string FieldCodec<std::string>::Read(const Json& j, std::string& out, ReadContext&) {
    if (!j.is_string()) return Expected(TypeName(), j);
    out = j.get<std::string>();
    return {};
}

void FieldCodec<AssetRef>::Write(const AssetRef& v, Json& out) {
    out = v.address;
}

std::string ReadTextOrNull(const Json& j, std::string& out, std::string_view typeName) {
    if (j.is_null()) {
        out.clear();
        return {};
    }
    if (!j.is_string()) return Expected(typeName, j);
    out = j.get<std::string>();
    return {};
}

std::string FieldCodec<AssetRef>::Read(const Json& j, AssetRef& out, ReadContext& ctx) {
    std::string address;
    if (std::string e = ReadTextOrNull(j, address, TypeName()); !e.empty()) return e;
    // Null and "" both arrive here as an empty address, meaning no asset, and skip the catalogue
    // check. The address is held in a local until it passes, so a failed read leaves the old
    // reference in place.
    if (!address.empty())
        if (std::string e = CheckAddress(address, ctx); !e.empty()) return e;
    out.address = std::move(address);
    return {};
}

std::string ReadEnum(const Json& j, std::span<const EnumEntry> entries, std::string_view typeName,
                     std::int64_t& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // Names must match exactly, including case. A number is accepted only if some entry has
        // it, so no unlisted value reaches the enum.
        for (const auto& e : entries)
            if (e.name == s) {
                out = e.value;
                return {};
            }
    } else if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        for (const auto& e : entries)
            if (e.value == v) {
                out = e.value;
                return {};
            }
    }
    return Expected(typeName, j);
}

void WriteEnum(std::span<const EnumEntry> entries, std::int64_t value, Json& out) {
    // When two names share a value, the first one listed is written.
    for (const auto& e : entries)
        if (e.value == value) {
            out = std::string(e.name);
            return;
        }
    out = value;
}

void WriteRecord(const FieldList& fields, const void* object, Json& out) {
    out = Json::object();
    // The writer is tested before out[f.name] is evaluated, because indexing creates the member; a
    // field without a writer is thus absent rather than null.
    for (const auto& f : fields.All())
        if (f.write) f.write(object, out[f.name]);
}

// Gathers the errors of all members instead of stopping at the first. Members that read well are
// stored even when others fail, so an error does not mean the object is unchanged.
std::string ReadRecord(const FieldList& fields, void* object, const Json& j, ReadContext& ctx,
                       std::string_view typeName) {
    if (!j.is_object()) return Expected(typeName, j);
    std::string errors;
    ReadFields(fields, object, j, ctx, [&errors](const std::string& field, const std::string& m) {
        if (!errors.empty()) errors += "; ";
        errors += "field '" + field + "': " + m;
    });
    return errors;
}

void WriteList(std::size_t count, const std::function<void(std::size_t, Json&)>& element, Json& out) {
    out = Json::array();
    for (std::size_t i = 0; i < count; ++i) {
        // Appends a null placeholder so that the callback can write the element in place.
        out.push_back(nullptr);
        element(i, out.back());
    }
}

std::string ReadList(const Json& j, std::string_view typeName, const std::function<void(std::size_t)>& resize,
                     const std::function<std::string(std::size_t, const Json&)>& element) {
    if (!j.is_array()) return Expected(typeName, j);
    // The target must have its full length before the first element is read, since the callback
    // addresses elements by index. Reading stops at the first failure, so callers that must keep
    // the old list read into a temporary one.
    resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (std::string e = element(i, j[i]); !e.empty()) return "element " + std::to_string(i) + ": " + e;
    return {};
}

bool IsNoObject(const Json& j) {
    return j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty());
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
        // Comparing with j.size() rejects members that are not in `names`: {"x": 1, "y": 2, "q":
        // 3} finds 2 of 3 and fails.
        return found >= minCount && found == j.size();
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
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
            // Each step takes the two digits after position i, so 7 characters fill c[0] to c[2]
            // and 9 fill all four. An invalid digit leaves its slot unset, which is why c is used
            // only when ok holds.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                // With 9 characters the alpha comes first and is moved to the end: "#80FF0000"
                // gives c = {128/255, 1, 0, 0}, which becomes red 1, green 0, blue 0, alpha about
                // 0.5.
                out = s.size() == 7 ? Color{c[0], c[1], c[2], 1.0f} : Color{c[1], c[2], c[3], c[0]};
                return {};
            }
        }
        return Expected(TypeName(), j);
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    // Alpha starts at 1 and only three numbers are required, so [1, 0, 0] is an opaque red.
    float v[4] = {0, 0, 0, 1};
    if (!ReadNumbers(j, names, v, 3)) return Expected(TypeName(), j);
    out = {v[0], v[1], v[2], v[3]};
    return {};
}

Json FloatJson(float v) {
    // JSON has no form for infinity or NaN, so these become null.
    if (!std::isfinite(v)) return Json();
    char text[32];
    // Widening 0.4f directly would give 0.4000000059604645. to_chars yields the shortest text that
    // identifies the float, "0.4", and parsing that as a double makes the JSON print it the same
    // way. to_chars adds no terminating zero, hence the std::string for strtod.
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

void FieldCodec<Vector2>::Write(const Vector2& v, Json& out) {
    out = {{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}};
}

void FieldCodec<Vector3>::Write(const Vector3& v, Json& out) {
    out = {{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}, {"z", FloatJson(v.z)}};
}

void FieldCodec<Color>::Write(const Color& c, Json& out) {
    static const char* hex = "0123456789abcdef";
    std::string s = "#";
    for (const float v : {c.a, c.r, c.g, c.b}) {
        // Clamping keeps b within 0 to 255 and both hex indexes within 0 to 15. For example 0.5
        // becomes 127.5, rounds to 128 and is written as "80".
        const int b = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        s += hex[b / 16];
        s += hex[b % 16];
    }
    out = std::move(s);
}

std::string FieldCodec<std::vector<Vector3>>::Read(const Json& j, std::vector<Vector3>& out,
                                                   ReadContext& ctx) {
    if (j.is_object() && j.contains("$object")) {
        // Without a reference scope no route can be found, so a "$object" value then ends in the
        // error below. The points are copied, so the field does not depend on the scope's list
        // afterwards.
        const std::vector<Vector3>* route = ctx.references ? ctx.references->Route(j) : nullptr;
        if (!route) return "object " + j["$object"].dump() + " is not a polyline or polygon of this level";
        out = *route;
        return {};
    }
    if (!j.is_array()) return Expected(TypeName(), j);
    // Filled separately and moved at the end, so one bad point leaves the field's old list whole.
    std::vector<Vector3> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (std::string e = FieldCodec<Vector3>::Read(j[i], values[i], ctx); !e.empty())
            return "element " + std::to_string(i) + ": " + e;
    out = std::move(values);
    return {};
}

std::string ComponentTypeName(const std::type_info& type) {
    if (const ComponentType* t = ComponentRegistry::Find(type)) return t->name;
    // For an unregistered type this is the implementation's own type name, so the text can differ
    // between compilers; use it for messages only.
    return type.name();
}

}  // namespace vantora
