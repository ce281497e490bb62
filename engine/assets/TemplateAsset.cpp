/*
 * Turns template JSON into a tree of nodes, adding mistakes to a problem list and carrying on, so
 * one pass can report several. ParseTemplate chooses the root's name and starts ParseNode, which
 * calls itself for children and leaves name, flags and transform to ReadNodeHeader. Fields of a
 * node that were absent or rejected stay unset, which keeps them distinct from values the author
 * gave. A reference to another template is stored as an address and not followed here.
 */
#include "engine/assets/TemplateAsset.h"

#include "engine/scene/Layers.h"

namespace vantora {
namespace {

// The path is the chain of names from the root, joined with slashes, and serves only to label
// problems. A value that is not an object is reported and leaves the node at its defaults.
void ParseNode(const Json& j, TemplateNode& node, const std::string& file, const std::string& path,
               ContentProblems& problems) {
    const std::string label = "object '" + path + "'";
    if (!j.is_object()) {
        problems.Add(file, label, "", Expected("an object", j));
        return;
    }
    if (const auto t = j.find("template"); t != j.end()) {
        if (t->is_string() && !t->get_ref<const std::string&>().empty())
            node.templateAddress = t->get<std::string>();
        else
            problems.Add(file, label, "template", Expected("an asset address", *t));
    }
    ReadNodeHeader(j, node, file, label, problems);
    if (const auto cs = j.find("components"); cs != j.end()) {
        if (!cs->is_array()) {
            problems.Add(file, label, "components", Expected("a list", *cs));
        } else {
            for (const auto& c : *cs) {
                const auto type = c.is_object() ? c.find("type") : c.end();
                // The order of these tests matters: the iterator is read only once the entry is
                // known to be an object with a "type" key.
                if (!c.is_object() || type == c.end() || !type->is_string()) {
                    problems.Add(file, label, "components", "each component needs a \"type\" name");
                    continue;
                }
                const std::string& typeName = type->get_ref<const std::string&>();
                TemplateComponent tc;
                // The node keeps this pointer into the registry, where registering the same name
                // again destroys the old entry. Registration must therefore be finished before
                // templates are parsed.
                tc.type = ComponentRegistry::Find(typeName);
                if (!tc.type) {
                    problems.Add(file, label, "components", "unknown component \"" + typeName + "\"");
                    continue;
                }
                for (const auto& [key, value] : c.items()) {
                    if (key == "type") continue;
                    if (key == "fields") {
                        // The values stay as raw JSON; their names and types are not checked
                        // against the component's fields at this point.
                        if (value.is_object())
                            tc.fields = value;
                        else
                            problems.Add(file, label, typeName, Expected("an object of fields", value));
                    } else {
                        problems.Add(file, label, typeName + "." + key,
                                     "unknown key (fields go in \"fields\")");
                    }
                }
                // A component with bad or missing fields is still kept, with an empty field
                // object.
                node.components.push_back(std::move(tc));
            }
        }
    }
    if (const auto ch = j.find("children"); ch != j.end()) {
        if (!ch->is_array()) {
            problems.Add(file, label, "children", Expected("a list", *ch));
        } else {
            for (const auto& c : *ch) {
                TemplateNode child;
                // The label falls back from the child's name to its template address, then to "?".
                // An unnamed child made from "fx/spark" under Guard is reported as
                // 'Guard/fx/spark'.
                std::string childName = "?";
                if (c.is_object()) {
                    if (auto n = c.find("name"); n != c.end() && n->is_string())
                        childName = n->get<std::string>();
                    else if (auto t = c.find("template"); t != c.end() && t->is_string())
                        childName = t->get<std::string>();
                }
                // Entries that are not objects are passed on too, so that ParseNode reports them;
                // each still adds a default child.
                ParseNode(c, child, file, path + "/" + childName, problems);
                node.children.push_back(std::move(child));
            }
        }
    }
    // This list must match the keys read above and in ReadNodeHeader. A new key left out of it
    // would be read and still reported as unknown.
    static const char* const known[] = {"template", "name",     "active", "layer", "static",     "tag",
                                        "position", "rotation", "yaw",    "scale", "components", "children"};
    for (const auto& [key, value] : j.items()) {
        (void)value;
        bool ok = false;
        for (const char* k : known) ok = ok || key == k;
        if (!ok) problems.Add(file, label, key, "unknown key");
    }
}

}  // namespace

void ReadNodeHeader(const Json& j, TemplateNode& node, const std::string& file, const std::string& label,
                    ContentProblems& problems) {
    ReadContext ctx;
    // The optional's value type selects the codec. Reading into a temporary means that a failed
    // read leaves the field as it was.
    auto read = [&](const char* key, auto& out) {
        const auto it = j.find(key);
        if (it == j.end()) return;
        typename std::decay_t<decltype(out)>::value_type v{};
        if (std::string e = FieldCodec<decltype(v)>::Read(*it, v, ctx); !e.empty())
            problems.Add(file, label, key, e);
        else
            out = v;
    };
    read("name", node.name);
    read("active", node.active);
    read("static", node.isStatic);
    read("tag", node.tag);
    read("position", node.position);
    read("scale", node.scale);
    if (const auto it = j.find("layer"); it != j.end()) {
        // A value that is not text becomes -1, so it shares the error path of a name that gives a
        // negative layer.
        const int layer = it->is_string() ? Layers::NameToLayer(it->get<std::string>()) : -1;
        if (layer < 0)
            problems.Add(file, label, "layer", Expected("a layer name", *it));
        else
            node.layer = layer;
    }
    const auto yaw = j.find("yaw");
    const auto rot = j.find("rotation");
    // Giving both is reported, but parsing goes on and yaw wins through the order of the branches
    // below.
    if (yaw != j.end() && rot != j.end())
        problems.Add(file, label, "rotation", "give either \"yaw\" or \"rotation\"");
    if (yaw != j.end()) {
        float y = 0;
        if (std::string e = FieldCodec<float>::Read(*yaw, y, ctx); !e.empty())
            problems.Add(file, label, "yaw", e);
        else
            node.rotation = QuaternionFromYaw(y);
    } else if (rot != j.end()) {
        Vector3 euler{0};
        if (std::string e = FieldCodec<Vector3>::Read(*rot, euler, ctx); !e.empty())
            problems.Add(file, label, "rotation", e);
        else
            node.rotation = QuaternionFromEuler(euler);
    }
}

// The asset is returned even when parts of it were rejected, so callers must look at the problems
// to learn whether it was read in full.
std::shared_ptr<TemplateAsset> ParseTemplate(const Json& doc, const std::string& address,
                                             const std::string& file, ContentProblems& problems) {
    auto asset = std::make_shared<TemplateAsset>();
    asset->address = address;
    asset->file = file;
    std::string rootName = address;
    if (doc.is_object())
        if (auto n = doc.find("name"); n != doc.end() && n->is_string()) rootName = n->get<std::string>();
    ParseNode(doc, asset->root, file, rootName, problems);
    // The root ends up with a name in every case, taken from the address if the document has no
    // name text.
    if (!asset->root.name) asset->root.name = rootName;
    return asset;
}

}  // namespace vantora
