#pragma once
// A template: a JSON description of an object hierarchy with components and field values.
//
//   { "name": "Guard", "layer": "Enemy", "tag": "Enemy", "static": false, "active": true,
//     "position": [0, 0, 0], "yaw": 90, "scale": [1, 1, 1],      // or "rotation": [x, y, z] degrees
//     "components": [ { "type": "Guard", "fields": { "speed": 3.5, "muzzle": "Body/Muzzle" } } ],
//     "children": [ { "name": "Body", ... }, { "template": "fx/spark", "position": [0, 1, 0] } ] }
//
// A child with "template" is an instance of that template; its other keys override the
// instance's root (name, transform, flags) and its components' fields.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ContentProblems.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Registry.h"
#include "engine/core/Math.h"

namespace vantora {

struct TemplateComponent {
    const ComponentType* type = nullptr;
    Json fields = Json::object();
};

struct TemplateNode {
    std::string templateAddress;  // non-empty: an instance of another template
    std::optional<std::string> name;
    std::optional<bool> active;
    std::optional<int> layer;
    std::optional<bool> isStatic;
    std::optional<std::string> tag;
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    std::optional<Vector3> scale;
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

struct TemplateAsset {
    std::string address;
    std::string file;  // relative to the assets root, for messages
    TemplateNode root;
};

// Parses template JSON; problems (unknown component, bad layer, wrong types) are reported with
// file, object path and field, and the offending part is skipped.
std::shared_ptr<TemplateAsset> ParseTemplate(const Json& doc, const std::string& address,
                                             const std::string& file, ContentProblems& problems);

// Reads the object keys shared by templates and template instances (name, flags, transform)
// from `j` into `node`; reports bad values under `objectLabel`.
void ReadNodeHeader(const Json& j, TemplateNode& node, const std::string& file,
                    const std::string& objectLabel, ContentProblems& problems);

}  // namespace vantora
