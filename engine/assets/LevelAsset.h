#pragma once
// A level read from a Tiled JSON map (.tmj): floor and wall cells from tile layers (tiles carry a
// "kind" property: "floor" or "wall"), and placed objects from object layers. An object names its
// template with the custom property "template" (an address) and overrides fields with properties
// "Component.field" or "Child/Path/Component.field"; "layer", "tag", "static" and "active" set the
// object's own flags; a "template" property of Tiled's file type names the template's file, which
// must be listed in the catalogue. Polylines and polygons are routes: other objects take their points through
// an object-type property. Tiled pixels map to world metres: (x, y) -> (x, 0, -y) / tile size, and
// Tiled's clockwise rotation is the yaw.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ContentProblems.h"
#include "engine/assets/Fields.h"
#include "engine/assets/LevelGeometry.h"

namespace vantora {

struct LevelObject {
    int id = 0;
    std::string name;
    std::string className;  // Tiled's class (or type) text
    std::string layerName;  // the Tiled object layer it is on
    std::string templateAddress;
    std::string templateFile;  // a file-typed "template" property, relative to the assets root
    Vector3 position{0};       // world; rectangles and tiles give their centre
    float yaw = 0;
    bool visible = true;
    std::vector<Vector3> points;  // world points of a polyline or polygon
    bool closed = false;          // a polygon
    bool isRoute = false;         // has points
    std::optional<int> gameLayer;
    std::optional<std::string> tag;
    std::optional<bool> isStatic;
    std::optional<bool> active;
    // "Component.field" -> value; object-type values become {"$object": id}.
    std::vector<std::pair<std::string, Json>> overrides;
    std::string Label() const { return ObjectLabel(name, id); }
};

struct LevelAsset {
    std::string address;
    std::string file;
    LevelGeometry geometry;
    std::vector<LevelObject> objects;  // in layer order, then Tiled order
    Json properties = Json::object();  // the map's own custom properties

    const LevelObject* FindObject(int id) const;
};

// Reads a tileset file named relative to the map; returns the JSON or nullopt with `error`.
using TilesetReader = std::function<std::optional<Json>(const std::string& source, std::string& error)>;

// Parses a .tmj document; problems name the file, the object and the property.
std::shared_ptr<LevelAsset> ParseTiledMap(const Json& doc, const std::string& address,
                                          const std::string& file, const TilesetReader& readTileset,
                                          ContentProblems& problems);

}  // namespace vantora
