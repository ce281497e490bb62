#pragma once
// Named, typed fields of a component or a definition record, read from JSON values.
//
//   VANTORA_COMPONENT(Guard) {
//       f.Field("speed", &Guard::speed);             // float: any number
//       f.Field("route", &Guard::route);             // list of Vector3 (or a level's polyline)
//       f.Field("model", &Guard::model, AssetKind::Template);  // address, checked against the catalogue
//       f.Field("muzzle", &Guard::muzzle);           // Handle<GameObject>: path inside the template
//   }
//
// Supported field types: bool, int, float, std::string, Vector2, Vector3, Color, enums that
// have VANTORA_ENUM names, AssetRef, Handle<GameObject> / Handle<SomeComponent>, records with a
// static DescribeFields(Fields<Record>&), and std::vector of any of these. A wrong value yields
// a message such as "expected a number, got \"fast\"" and leaves the field as it was.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/assets/AssetKind.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/FieldNames.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace vantora {

using Json = nlohmann::json;
class Catalogue;

// Receives object references while a hierarchy is built and resolves them once it is complete.
class ReferenceScope {
  public:
    virtual ~ReferenceScope() = default;
    // Records that `value` names an object; `assign` runs with it later and returns an error
    // text (empty when fine). Returns an error text now when `value` cannot name an object.
    virtual std::string Defer(const Json& value, std::function<std::string(GameObject&)> assign) = 0;
    // The world points of a polyline that `value` names ({"$object": id} in a level); null if none.
    virtual const std::vector<Vector3>* Route(const Json& value) {
        (void)value;
        return nullptr;
    }
};

// What a field reader may consult.
struct ReadContext {
    const Catalogue* catalogue = nullptr;   // when set, addresses must be listed in it
    std::optional<AssetKind> expectedKind;  // of the address field being read
    ReferenceScope* references = nullptr;   // null where object references are not allowed
};

// A short description of a JSON value for messages: "\"fast\"", "12", "a list", "an object".
std::string DescribeJson(const Json& value);
// "expected <what>, got <value>".
std::string Expected(std::string_view what, const Json& got);
// Checks an address against the context's catalogue and expected kind; empty when fine.
std::string CheckAddress(const std::string& address, const ReadContext& ctx);

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    VantoraEnumNames(static_cast<E*>(nullptr));
};

class FieldList;

// Fields of one type, with their readers, independent of the type.
struct FieldInfo {
    std::string name;
    std::string typeName;           // "a number", "a list of Vector3", ...
    std::optional<AssetKind> kind;  // for address fields
    // Reads `value` into the field of `object` (a pointer to the described type); error or empty.
    std::function<std::string(void* object, const Json& value, ReadContext& ctx)> read;
    // The field's value in the form `read` takes; null for types without a writer.
    std::function<Json(const void* object)> write;
    // Tiled's property type for it ("bool", "int", "float", "string", "color", "object", "class");
    // empty when Tiled cannot edit it.
    std::string tiledType;
    std::string tiledClass;              // Tiled's class name for "class" fields (empty for records)
    std::vector<std::string> enumNames;  // the accepted names of an enum field
    const FieldList* members = nullptr;  // the fields of a record field
    // A class field's members at their defaults: Tiled leaves out members equal to these.
    Json classDefault;
};

class FieldList {
  public:
    const FieldInfo* Find(std::string_view name) const {
        for (const auto& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    const std::vector<FieldInfo>& All() const { return fields_; }
    void Add(FieldInfo info) { fields_.push_back(std::move(info)); }

  private:
    std::vector<FieldInfo> fields_;
};

// Reads every member of a JSON object into `object`; `onError(field, message)` for each
// unknown field or bad value (the other fields are still read).
void ReadFields(const FieldList& fields, void* object, const Json& values, ReadContext& ctx,
                const std::function<void(const std::string& field, const std::string& message)>& onError);

// How one C++ type is read from JSON. Specialise for new field types.
template <typename T>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static constexpr const char* kTiledType = "bool";
    static Json Write(bool v) { return v; }
    static std::string TypeName() { return "true or false"; }
    static std::string Read(const Json& j, bool& out, ReadContext&) {
        if (!j.is_boolean()) return Expected(TypeName(), j);
        out = j.get<bool>();
        return {};
    }
};

template <>
struct FieldCodec<int> {
    static constexpr const char* kTiledType = "int";
    static Json Write(int v) { return v; }
    static std::string TypeName() { return "an integer"; }
    static std::string Read(const Json& j, int& out, ReadContext&) {
        if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return "value " + j.dump() + " does not fit a 32-bit integer";
            out = static_cast<int>(v);
            return {};
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 2147483647.0) {
                out = static_cast<int>(d);
                return {};
            }
        }
        return Expected(TypeName(), j);
    }
};

// Bit masks (a body's constraints): a whole number from 0 up.
template <>
struct FieldCodec<std::uint32_t> {
    static constexpr const char* kTiledType = "int";
    static Json Write(std::uint32_t v) { return v; }
    static std::string TypeName() { return "a bit mask (a whole number from 0)"; }
    static std::string Read(const Json& j, std::uint32_t& out, ReadContext&) {
        if (j.is_number_unsigned() || (j.is_number_integer() && j.get<std::int64_t>() >= 0)) {
            const auto v = j.get<std::uint64_t>();
            if (v > std::numeric_limits<std::uint32_t>::max())
                return "value " + j.dump() + " does not fit 32 bits";
            out = static_cast<std::uint32_t>(v);
            return {};
        }
        return Expected(TypeName(), j);
    }
};

// A float as the shortest decimal that reads back as it (0.4f is 0.4, not 0.4000000059604645).
Json FloatJson(float v);

template <>
struct FieldCodec<float> {
    static constexpr const char* kTiledType = "float";
    static Json Write(float v) { return FloatJson(v); }
    static std::string TypeName() { return "a number"; }
    static std::string Read(const Json& j, float& out, ReadContext&) {
        if (!j.is_number()) return Expected(TypeName(), j);
        out = j.get<float>();
        return {};
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* kTiledType = "string";
    static Json Write(const std::string& v) { return v; }
    static std::string TypeName() { return "a string"; }
    static std::string Read(const Json& j, std::string& out, ReadContext&) {
        if (!j.is_string()) return Expected(TypeName(), j);
        out = j.get<std::string>();
        return {};
    }
};

template <>
struct FieldCodec<Vector2> {
    static constexpr const char* kTiledType = "class";
    static constexpr const char* kTiledClass = "Vector2";
    static Json Write(const Vector2& v) { return {{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}}; }
    static std::string TypeName() { return "a Vector2 ([x, y] or {\"x\", \"y\"})"; }
    static std::string Read(const Json& j, Vector2& out, ReadContext& ctx);
};

template <>
struct FieldCodec<Vector3> {
    static constexpr const char* kTiledType = "class";
    static constexpr const char* kTiledClass = "Vector3";
    static Json Write(const Vector3& v) {
        return {{"x", FloatJson(v.x)}, {"y", FloatJson(v.y)}, {"z", FloatJson(v.z)}};
    }
    static std::string TypeName() { return "a Vector3 ([x, y, z] or {\"x\", \"y\", \"z\"})"; }
    static std::string Read(const Json& j, Vector3& out, ReadContext& ctx);
};

template <>
struct FieldCodec<Color> {
    static constexpr const char* kTiledType = "color";
    // Tiled's "#AARRGGBB".
    static Json Write(const Color& c);
    static std::string TypeName() {
        return "a colour ([r, g, b, a], {\"r\", ...}, \"#RRGGBB\" or \"#AARRGGBB\")";
    }
    static std::string Read(const Json& j, Color& out, ReadContext& ctx);
};

template <>
struct FieldCodec<AssetRef> {
    static constexpr const char* kTiledType = "string";
    static Json Write(const AssetRef& v) { return v.address; }
    static std::string TypeName() { return "an asset address"; }
    static std::string Read(const Json& j, AssetRef& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.address.clear();
            return {};
        }
        if (!j.is_string()) return Expected(TypeName(), j);
        std::string address = j.get<std::string>();
        if (!address.empty())
            if (std::string e = CheckAddress(address, ctx); !e.empty()) return e;
        out.address = std::move(address);
        return {};
    }
};

template <NamedEnum E>
struct FieldCodec<E> {
    static constexpr const char* kTiledType = "string";
    static Json Write(E v) {
        for (const auto& n : VantoraEnumNames(static_cast<E*>(nullptr)))
            if (n.value == v) return std::string(n.name);
        return static_cast<std::int64_t>(v);
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const auto& n : VantoraEnumNames(static_cast<E*>(nullptr))) out.emplace_back(n.name);
        return out;
    }
    static std::string TypeName() {
        std::string s = "one of";
        for (const auto& n : VantoraEnumNames(static_cast<E*>(nullptr))) {
            s += " \"";
            s += n.name;
            s += "\"";
        }
        return s;
    }
    static std::string Read(const Json& j, E& out, ReadContext&) {
        const auto names = VantoraEnumNames(static_cast<E*>(nullptr));
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            for (const auto& n : names)
                if (n.name == s) {
                    out = n.value;
                    return {};
                }
        } else if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            for (const auto& n : names)
                if (static_cast<std::int64_t>(n.value) == v) {
                    out = n.value;
                    return {};
                }
        }
        return Expected(TypeName(), j);
    }
};

// Records: any type with a static DescribeFields(Fields<T>&).
template <typename T>
concept DescribedRecord = requires(Fields<T>& f) {
    T::DescribeFields(f);
};

template <DescribedRecord T>
const FieldList& RecordFields();

template <DescribedRecord T>
struct FieldCodec<T> {
    static constexpr const char* kTiledType = "class";
    static const FieldList* Members() { return &RecordFields<T>(); }
    static Json Write(const T& v) {
        Json out = Json::object();
        for (const auto& f : RecordFields<T>().All())
            if (f.write) out[f.name] = f.write(&v);
        return out;
    }
    static std::string TypeName() { return "an object"; }
    static std::string Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_object()) return Expected(TypeName(), j);
        std::string errors;
        ReadFields(RecordFields<T>(), &out, j, ctx,
                   [&errors](const std::string& field, const std::string& m) {
                       if (!errors.empty()) errors += "; ";
                       errors += "field '" + field + "': " + m;
                   });
        return errors;
    }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static Json Write(const std::vector<T>& values) requires requires(const T& t) { FieldCodec<T>::Write(t); }
    {
        Json out = Json::array();
        for (const T& v : values) out.push_back(FieldCodec<T>::Write(v));
        return out;
    }
    static std::string TypeName() { return "a list"; }
    static std::string Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) return Expected(TypeName(), j);
        std::vector<T> values(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            if (std::string e = FieldCodec<T>::Read(j[i], values[i], ctx); !e.empty())
                return "element " + std::to_string(i) + ": " + e;
        out = std::move(values);
        return {};
    }
};

// Points: a list of Vector3, or in a level a reference to a polyline object ({"$object": id}).
template <>
struct FieldCodec<std::vector<Vector3>> {
    static constexpr const char* kTiledType = "object";  // a polyline of the level
    static std::string TypeName() { return "a list of Vector3 or a polyline object"; }
    static std::string Read(const Json& j, std::vector<Vector3>& out, ReadContext& ctx);
};

// Name of a type for messages: the registered component name when there is one.
std::string ComponentTypeName(const std::type_info& type);

template <typename T>
struct FieldCodec<Handle<T>> {
    static constexpr const char* kTiledType = "object";
    static std::string TypeName() { return "an object reference"; }
    static std::string Read(const Json& j, Handle<T>& out, ReadContext& ctx) {
        out.Reset();
        if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) return {};
        if (!ctx.references) return "object references are only allowed in templates and levels";
        Handle<T>* target = &out;
        return ctx.references->Defer(j, [target](GameObject& g) -> std::string {
            if constexpr (std::is_same_v<T, GameObject>) {
                target->Reset(&g);
                return {};
            } else {
                T* c = g.template GetComponent<T>();
                if (!c) return "object '" + g.Name() + "' has no " + ComponentTypeName(typeid(T));
                target->Reset(c);
                return {};
            }
        });
    }
};

template <typename T>
concept FieldType = requires(const Json& j, T& v, ReadContext& c) {
    { FieldCodec<T>::Read(j, v, c) } -> std::convertible_to<std::string>;
};

// Fills a field description's writer and Tiled type from the codec of M, where it has them;
// `get` reaches the field inside an object of type T.
template <typename T, typename M, typename Get>
void DescribeForTiled(FieldInfo& info, Get get) {
    using Codec = FieldCodec<M>;
    if constexpr (requires(const M& m) { Codec::Write(m); }) {
        info.write = [get](const void* object) -> Json {
            return Codec::Write(get(*static_cast<const T*>(object)));
        };
        if constexpr (std::is_default_constructible_v<M>) {
            Json d = Codec::Write(M{});
            if (d.is_object()) info.classDefault = std::move(d);
        }
    }
    if constexpr (requires { Codec::kTiledType; }) info.tiledType = Codec::kTiledType;
    if constexpr (requires { Codec::kTiledClass; }) info.tiledClass = Codec::kTiledClass;
    if constexpr (requires { Codec::Names(); }) info.enumNames = Codec::Names();
    if constexpr (requires { Codec::Members(); }) info.members = Codec::Members();
}

// The builder passed to a type's field description.
template <typename T>
class Fields {
  public:
    explicit Fields(FieldList& list) : list_(&list) {}

    template <typename M, typename C>
    requires std::is_base_of_v<C, T> && FieldType<M> Fields& Field(std::string name, M C::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.typeName = FieldCodec<M>::TypeName();
        info.read = [member](void* object, const Json& value, ReadContext& ctx) {
            T& o = *static_cast<T*>(object);
            return FieldCodec<M>::Read(value, o.*member, ctx);
        };
        DescribeForTiled<T, M>(info, [member](const T& o) -> const M& { return o.*member; });
        list_->Add(std::move(info));
        return *this;
    }

    // A field of a part the type holds by value (`part`), listed as the type's own.
    template <typename P, typename C, typename M, typename D>
    requires std::is_base_of_v<C, T> && std::is_base_of_v<D, P> && FieldType<M> Fields& Field(
        std::string name, P C::*part, M D::*member) {
        FieldInfo info;
        info.name = std::move(name);
        info.typeName = FieldCodec<M>::TypeName();
        info.read = [part, member](void* object, const Json& value, ReadContext& ctx) {
            T& o = *static_cast<T*>(object);
            return FieldCodec<M>::Read(value, o.*part.*member, ctx);
        };
        DescribeForTiled<T, M>(info, [part, member](const T& o) -> const M& { return o.*part.*member; });
        list_->Add(std::move(info));
        return *this;
    }

    // An address field (AssetRef or a list of them) whose target must be of `kind`.
    template <typename M, typename C>
    requires std::is_base_of_v<C, T> &&
        (std::is_same_v<M, AssetRef> ||
         std::is_same_v<M, std::vector<AssetRef>>)Fields& Field(std::string name, M C::*member,
                                                                AssetKind kind) {
        FieldInfo info;
        info.name = std::move(name);
        info.typeName = FieldCodec<M>::TypeName();
        info.kind = kind;
        info.read = [member, kind](void* object, const Json& value, ReadContext& ctx) {
            T& o = *static_cast<T*>(object);
            const auto saved = ctx.expectedKind;
            ctx.expectedKind = kind;
            std::string e = FieldCodec<M>::Read(value, o.*member, ctx);
            ctx.expectedKind = saved;
            return e;
        };
        DescribeForTiled<T, M>(info, [member](const T& o) -> const M& { return o.*member; });
        list_->Add(std::move(info));
        return *this;
    }

  private:
    FieldList* list_;
};

template <DescribedRecord T>
const FieldList& RecordFields() {
    static const FieldList list = [] {
        FieldList l;
        Fields<T> f(l);
        T::DescribeFields(f);
        return l;
    }();
    return list;
}

}  // namespace vantora
