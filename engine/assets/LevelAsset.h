#pragma once
// A level read from a Tiled map (.tmj JSON or .tmx XML): floor and wall cells from tile layers
// (tiles carry a "kind" property: "floor", "wall" or "empty"), and placed objects from object
// layers. An object names its template with the custom property "template" (an address) and
// overrides fields with properties "Component.field" or "Child/Path/Component.field", or with a
// class property named after the component whose members are its fields; "layer", "tag",
// "static" and "active" set the object's own flags; a "template" property of Tiled's file type
// names the template's file, which must be listed in the catalogue. Other file properties become
// the address of that file. Tiled's own object templates (.tj, .tx) give their object's name,
// class, shape and properties, which the instance overrides; tile objects inherit their tile's
// properties. Hidden layers contribute nothing; layer and group offsets move what they hold.
// Polylines and polygons are routes: other objects take their points through an object-type
// property. Tiled pixels map to world metres: (x, y) -> (x, 0, -y) / tile size, and Tiled's
// clockwise rotation is the yaw.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/ContentProblems.h"
#include "engine/assets/Fields.h"
#include "engine/assets/LevelGeometry.h"

namespace vantora {

struct LevelObject {
    // What Tiled drew: the shape decides where the position is and what the size means.
    enum class Shape { Point, Rectangle, Ellipse, Tile, Polyline, Polygon };

    int id = 0;
    std::string name;
    std::string className;  // Tiled's class (or type) text
    std::string layerName;  // the Tiled object layer it is on
    std::string templateAddress;
    std::string templateFile;   // a file-typed "template" property, relative to the assets root
    std::string tiledTemplate;  // the Tiled object template (.tj / .tx) it is an instance of
    Shape shape = Shape::Rectangle;
    Vector2 size{0};      // world width (x) and depth (z) of a rectangle, ellipse or tile
    Vector3 position{0};  // world; rectangles and tiles give their centre
    float yaw = 0;
    bool visible = true;
    std::vector<Vector3> points;  // world points of a polyline or polygon
    bool closed = false;          // a polygon
    bool isRoute = false;         // has points
    std::optional<int> gameLayer;
    std::optional<std::string> tag;
    std::optional<bool> isStatic;
    std::optional<bool> active;
    // "Component.field" -> value; object-type values become {"$object": id}, other file-type
    // values {"$file": path relative to the assets root}.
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

// Reads a tileset or object template (JSON, or XML turned into the same JSON) by its path
// relative to the assets root; returns the JSON or nullopt with `error`.
using TiledFileReader = std::function<std::optional<Json>(const std::string& path, std::string& error)>;

// Groups nested deeper than this are refused (a map cannot make the loader recurse without end).
constexpr int kMaxLayerDepth = 32;
// The largest map, in tiles along each side: cells, walls and the navigation mesh of a bigger
// one would not fit a phone's memory.
constexpr int kMaxMapSide = 256;

// Parses a map document (.tmj, or a .tmx turned into JSON by TiledXmlToJson); problems name the
// file, the object and the property.
std::shared_ptr<LevelAsset> ParseTiledMap(const Json& doc, const std::string& address,
                                          const std::string& file, const TiledFileReader& readFile,
                                          ContentProblems& problems);

}  // namespace vantora
