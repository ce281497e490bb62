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
//
// Only the JSON type's declaration is needed here: every reading and writing of a JSON value
// happens in Fields.cpp (and the codecs' own .cpp files), so a file that registers its fields
// does not parse the JSON library.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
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
// Reads a string into `out`, null as ""; "expected <typeName>, ..." for anything else.
std::string ReadTextOrNull(const Json& j, std::string& out, std::string_view typeName);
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
    // Writes the field's value of `object` into `out` in the form `read` takes; null for types
    // without a writer (FieldValue gives it as a value).
    std::function<void(const void* object, Json& out)> write;
    // Tiled's property type for it ("bool", "int", "float", "string", "color", "object", "class");
    // empty when Tiled cannot edit it.
    std::string tiledType;
    std::string tiledClass;              // Tiled's class name for "class" fields (empty for records)
    std::vector<std::string> enumNames;  // the accepted names of an enum field
    const FieldList* members = nullptr;  // the fields of a record field
    // A class field's members at their defaults (an object): Tiled leaves out members equal to
    // these. Null for other fields.
    std::shared_ptr<const Json> classDefault;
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

// The value of `field` in `object` as `field.write` gives it; null when it has no writer.
Json FieldValue(const FieldInfo& field, const void* object);

// Reads every member of a JSON object into `object`; `onError(field, message)` for each
// unknown field or bad value (the other fields are still read).
void ReadFields(const FieldList& fields, void* object, const Json& values, ReadContext& ctx,
                const std::function<void(const std::string& field, const std::string& message)>& onError);

// How one C++ type is read from JSON. Specialise for new field types.
template <typename T>
struct FieldCodec;

// The codecs of plain values read and write in Fields.cpp.
template <>
struct FieldCodec<bool> {
    static constexpr const char* kTiledType = "bool";
    static void Write(bool v, Json& out);
    static std::string TypeName() { return "true or false"; }
    static std::string Read(const Json& j, bool& out, ReadContext&);
};

template <>
struct FieldCodec<int> {
    static constexpr const char* kTiledType = "int";
    static void Write(int v, Json& out);
    static std::string TypeName() { return "an integer"; }
    // Whole numbers that fit 32 bits, also when written as 3.0.
    static std::string Read(const Json& j, int& out, ReadContext&);
};

// Bit masks (a body's constraints): a whole number from 0 up.
template <>
struct FieldCodec<std::uint32_t> {
    static constexpr const char* kTiledType = "int";
    static void Write(std::uint32_t v, Json& out);
    static std::string TypeName() { return "a bit mask (a whole number from 0)"; }
    static std::string Read(const Json& j, std::uint32_t& out, ReadContext&);
};

// A float as the shortest decimal that reads back as it (0.4f is 0.4, not 0.4000000059604645).
Json FloatJson(float v);

template <>
struct FieldCodec<float> {
    static constexpr const char* kTiledType = "float";
    static void Write(float v, Json& out);
    static std::string TypeName() { return "a number"; }
    static std::string Read(const Json& j, float& out, ReadContext&);
};

template <>
struct FieldCodec<std::string> {
    static constexpr const char* kTiledType = "string";
    static void Write(const std::string& v, Json& out);
    static std::string TypeName() { return "a string"; }
    static std::string Read(const Json& j, std::string& out, ReadContext&);
};

template <>
struct FieldCodec<Vector2> {
    static constexpr const char* kTiledType = "class";
    static constexpr const char* kTiledClass = "Vector2";
    static void Write(const Vector2& v, Json& out);
    static std::string TypeName() { return "a Vector2 ([x, y] or {\"x\", \"y\"})"; }
    static std::string Read(const Json& j, Vector2& out, ReadContext& ctx);
};

template <>
struct FieldCodec<Vector3> {
    static constexpr const char* kTiledType = "class";
    static constexpr const char* kTiledClass = "Vector3";
    static void Write(const Vector3& v, Json& out);
    static std::string TypeName() { return "a Vector3 ([x, y, z] or {\"x\", \"y\", \"z\"})"; }
    static std::string Read(const Json& j, Vector3& out, ReadContext& ctx);
};

template <>
struct FieldCodec<Color> {
    static constexpr const char* kTiledType = "color";
    // Tiled's "#AARRGGBB".
    static void Write(const Color& c, Json& out);
    static std::string TypeName() {
        return "a colour ([r, g, b, a], {\"r\", ...}, \"#RRGGBB\" or \"#AARRGGBB\")";
    }
    static std::string Read(const Json& j, Color& out, ReadContext& ctx);
};

// An address; null or "" is none, anything else must pass CheckAddress.
template <>
struct FieldCodec<AssetRef> {
    static constexpr const char* kTiledType = "string";
    static void Write(const AssetRef& v, Json& out);
    static std::string TypeName() { return "an asset address"; }
    static std::string Read(const Json& j, AssetRef& out, ReadContext& ctx);
};

// An enum value by its authored name (or its number), for the enum codec below.
struct EnumEntry {
    std::string_view name;
    std::int64_t value;
};
// Reads a name or a number listed in `entries` into `out`; "expected <typeName>, ..." if neither.
std::string ReadEnum(const Json& j, std::span<const EnumEntry> entries, std::string_view typeName,
                     std::int64_t& out);
// Writes the name of `value`, or the number when `entries` has no name for it.
void WriteEnum(std::span<const EnumEntry> entries, std::int64_t value, Json& out);

template <NamedEnum E>
struct FieldCodec<E> {
    static constexpr const char* kTiledType = "string";
    static void Write(E v, Json& out) { WriteEnum(Entries(), static_cast<std::int64_t>(v), out); }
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
        std::int64_t v = 0;
        std::string e = ReadEnum(j, Entries(), TypeName(), v);
        if (e.empty()) out = static_cast<E>(v);
        return e;
    }
    // The authored names with their values as numbers.
    static std::span<const EnumEntry> Entries() {
        static const std::vector<EnumEntry> entries = [] {
            std::vector<EnumEntry> list;
            for (const auto& n : VantoraEnumNames(static_cast<E*>(nullptr)))
                list.push_back({n.name, static_cast<std::int64_t>(n.value)});
            return list;
        }();
        return entries;
    }
};

// Records: any type with a static DescribeFields(Fields<T>&).
template <typename T>
concept DescribedRecord = requires(Fields<T>& f) {
    T::DescribeFields(f);
};

template <DescribedRecord T>
const FieldList& RecordFields();

// Writes every field of `object` that has a writer into `out`, an object.
void WriteRecord(const FieldList& fields, const void* object, Json& out);
// Reads a JSON object into `object` through `fields`; the problems of its members joined with
// "; " (each "field '<name>': <message>"), or "expected <typeName>, ..." when `j` is no object.
std::string ReadRecord(const FieldList& fields, void* object, const Json& j, ReadContext& ctx,
                       std::string_view typeName);

template <DescribedRecord T>
struct FieldCodec<T> {
    static constexpr const char* kTiledType = "class";
    static const FieldList* Members() { return &RecordFields<T>(); }
    static void Write(const T& v, Json& out) { WriteRecord(RecordFields<T>(), &v, out); }
    static std::string TypeName() { return "an object"; }
    static std::string Read(const Json& j, T& out, ReadContext& ctx) {
        return ReadRecord(RecordFields<T>(), &out, j, ctx, TypeName());
    }
};

// Writes a list of `count` elements into `out`; `element(i, slot)` writes the i-th.
void WriteList(std::size_t count, const std::function<void(std::size_t, Json&)>& element, Json& out);
// Reads a JSON list: `resize(n)` with its length, then `element(i, value)` for each element until
// one fails ("element <i>: <message>"); "expected <typeName>, ..." when `j` is no list.
std::string ReadList(const Json& j, std::string_view typeName, const std::function<void(std::size_t)>& resize,
                     const std::function<std::string(std::size_t, const Json&)>& element);

template <typename T>
struct FieldCodec<std::vector<T>> {
    static void Write(const std::vector<T>& values, Json& out) requires requires(const T& t, Json& j) {
        FieldCodec<T>::Write(t, j);
    }
    {
        WriteList(
            values.size(), [&values](std::size_t i, Json& slot) { FieldCodec<T>::Write(values[i], slot); },
            out);
    }
    static std::string TypeName() { return "a list"; }
    static std::string Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        std::vector<T> values;
        std::string e = ReadList(
            j, TypeName(), [&values](std::size_t n) { values.resize(n); },
            [&values, &ctx](std::size_t i, const Json& v) { return FieldCodec<T>::Read(v, values[i], ctx); });
        if (e.empty()) out = std::move(values);
        return e;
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
// Whether `j` names no object: null or "".
bool IsNoObject(const Json& j);

template <typename T>
struct FieldCodec<Handle<T>> {
    static constexpr const char* kTiledType = "object";
    static std::string TypeName() { return "an object reference"; }
    static std::string Read(const Json& j, Handle<T>& out, ReadContext& ctx) {
        out.Reset();
        if (IsNoObject(j)) return {};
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

// Keeps what `write` gives as the field's class default when it is an object.
void SetClassDefault(FieldInfo& info, const std::function<void(Json&)>& write);

// Fills a field description's writer and Tiled type from the codec of M, where it has them;
// `get` reaches the field inside an object of type T.
template <typename T, typename M, typename Get>
void DescribeForTiled(FieldInfo& info, Get get) {
    using Codec = FieldCodec<M>;
    if constexpr (requires(const M& m, Json& out) { Codec::Write(m, out); }) {
        info.write = [get](const void* object, Json& out) {
            Codec::Write(get(*static_cast<const T*>(object)), out);
        };
        if constexpr (std::is_default_constructible_v<M>)
            SetClassDefault(info, [](Json& out) { Codec::Write(M{}, out); });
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
