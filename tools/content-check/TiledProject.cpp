/*
 * Turns the component registry into the JSON document of a Tiled project. MakeTiledProject goes
 * through the components by name, makes a fresh instance of each and hands its field values to
 * Types::Member. That call adds the enum or class types the field needs before it returns the
 * member entry, so a component's class comes after the new types its fields brought in. Types
 * holds the growing list and remembers what it has already added, so shared types appear once.
 */
#include "tools/content-check/TiledProject.h"

#include <algorithm>
#include <map>

#include "engine/assets/Registry.h"

namespace vantora {
namespace {

// Collects the property types in the order first met, named once each.
class Types {
  public:
    // The member entry of `field` in a class, with `value` as its default; null if Tiled cannot edit it.
    Json Member(const FieldInfo& field, const std::string& owner, const Json& value) {
        if (field.tiledType.empty()) return Json();
        Json m = {{"name", field.name}, {"type", field.tiledType}};
        // The owner may itself be a nested record's name, so names grow with depth: field c of
        // record A.b gives A.b.c.
        const std::string qualified = owner + "." + field.name;
        if (!field.enumNames.empty()) {
            m["propertyType"] = Enum(qualified, field.enumNames);
            // An enum default that is not a string falls back to the first listed name.
            m["value"] = value.is_string() ? value : Json(field.enumNames.front());
        } else if (field.tiledType == "class") {
            const Json defaults = field.classDefault ? *field.classDefault : Json();
            // A field with a member list gets a class named after its place; one without uses
            // tiledClass, which many fields can share.
            m["propertyType"] = field.members ? Record(qualified, *field.members, defaults)
                                              : Class(field.tiledClass, defaults);
            m["value"] = Json::object();  // every member at the class default
        } else if (field.tiledType == "object") {
            m["value"] = 0;
        } else {
            m["value"] = value.is_null() ? Json(field.tiledType == "string" ? Json("") : Json(0)) : value;
        }
        return m;
    }

    // A class whose members are all numbers (Vector2, Vector3), from its default.
    std::string Class(const std::string& name, const Json& defaults) {
        // The first caller's defaults stay in the class; later fields with the same class name do
        // not change them.
        if (!named_.count(name)) {
            Json members = Json::array();
            for (const auto& [k, v] : defaults.items())
                members.push_back({{"name", k}, {"type", "float"}, {"value", v}});
            Add(name, {{"type", "class"}, {"members", members}});
        }
        return name;
    }

    // A record field's class; records of one C++ type share the class of their first field.
    std::string Record(const std::string& name, const FieldList& fields, const Json& defaults) {
        if (const auto it = records_.find(&fields); it != records_.end()) return it->second;
        // Stored before the members are visited, so a record that contains itself finds its name
        // here instead of recursing without end.
        records_[&fields] = name;
        Json members = Json::array();
        for (const auto& f : fields.All()) {
            Json m = Member(f, name,
                            defaults.is_object() && defaults.contains(f.name) ? defaults[f.name] : Json());
            if (!m.is_null()) members.push_back(std::move(m));
        }
        Add(name, {{"type", "class"}, {"members", members}});
        return name;
    }

    std::string Enum(const std::string& name, const std::vector<std::string>& values) {
        if (!named_.count(name))
            Add(name,
                {{"type", "enum"}, {"storageType", "string"}, {"values", values}, {"valuesAsFlags", false}});
        return name;
    }

    void Add(const std::string& name, Json type) {
        named_[name] = true;
        // Ids follow the order of the Add calls: the first type gets 1, the third gets 3.
        type["id"] = static_cast<int>(all_.size()) + 1;
        type["name"] = name;
        all_.push_back(std::move(type));
    }

    Json& All() { return all_; }

  private:
    Json all_ = Json::array();
    std::map<std::string, bool> named_;
    std::map<const FieldList*, std::string> records_;
};

}  // namespace

Json MakeTiledProject() {
    Types types;
    auto components = ComponentRegistry::All();
    // Sorting keeps the ids independent of the order in which the registry lists its components.
    std::sort(components.begin(), components.end(), [](auto* a, auto* b) { return a->name < b->name; });
    for (const ComponentType* type : components) {
        if (type->fields.All().empty()) continue;
        const std::shared_ptr<Component> fresh = type->create();
        Json members = Json::array();
        for (const auto& f : type->fields.All()) {
            Json m = types.Member(f, type->name, FieldValue(f, type->cast(*fresh)));
            if (!m.is_null()) members.push_back(std::move(m));
        }
        // A component whose fields all came back null from Member gets no class.
        if (!members.empty()) types.Add(type->name, {{"type", "class"}, {"members", members}});
    }
    return {{"automappingRulesFile", ""},
            {"commands", Json::array()},
            {"extensionsPath", "extensions"},
            {"folders", Json::array({"."})},
            {"propertyTypes", std::move(types.All())}};
}

}  // namespace vantora
