#include "engine/assets/LevelAsset.h"

#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/scene/Layers.h"

namespace vantora {
namespace {
using CellKind = LevelGeometry::CellKind;
constexpr std::uint32_t kGidMask = 0x0FFFFFFFu;  // the top bits are Tiled's flip flags

// A Tiled property's value as a field value: object references become {"$object": id}.
Json PropertyValue(const Json& p) {
    const Json value = p.value("value", Json());
    if (p.value("type", std::string()) == "object") {
        if (!value.is_number_integer() || value.get<int>() == 0) return Json();
        return Json{{"$object", value.get<int>()}};
    }
    return value;
}

// The readable part of a JSON library error ("type must be number, but is string").
std::string Brief(const char* what) {
    std::string s = what;
    if (const auto close = s.find("] "); s.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        s = s.substr(close + 2);
    return s;
}

struct Parser {
    const std::string& file;
    ContentProblems& problems;
    LevelAsset& level;
    float tileW = 1, tileH = 1;
    std::unordered_map<std::uint32_t, CellKind> tileKinds;  // gid -> kind

    // Runs `read`; a value of the wrong JSON type inside it is reported under `label` and skipped.
    template <typename F>
    void Guarded(const std::string& label, F&& read) {
        try {
            read();
        } catch (const Json::exception& e) {
            problems.Add(file, label, "", "malformed: " + Brief(e.what()));
        }
    }

    Vector3 ToWorld(double x, double y) const {
        return {static_cast<float>(x / tileW), 0.0f, static_cast<float>(-y / tileH)};
    }

    void ReadTileset(const Json& ts, std::uint32_t firstGid, const std::string& where) {
        const auto tiles = ts.find("tiles");
        if (tiles == ts.end()) return;
        if (!tiles->is_array()) {
            problems.Add(file, where, "tiles", Expected("a list", *tiles));
            return;
        }
        for (const auto& t : *tiles) {
            const int id = t.value("id", -1);
            const auto props = t.find("properties");
            if (id < 0 || props == t.end() || !props->is_array()) continue;
            for (const auto& p : *props) {
                if (p.value("name", std::string()) != "kind") continue;
                const std::string kind =
                    p.value("value", Json()).is_string() ? p["value"].get<std::string>() : "";
                const std::string tileLabel = where + " tile " + std::to_string(id);
                if (kind == "floor")
                    tileKinds[firstGid + id] = CellKind::Floor;
                else if (kind == "wall")
                    tileKinds[firstGid + id] = CellKind::Wall;
                else if (kind == "empty")
                    tileKinds[firstGid + id] = CellKind::Empty;
                else
                    problems.Add(file, tileLabel, "kind",
                                 Expected("\"floor\", \"wall\" or \"empty\"", p.value("value", Json())));
            }
        }
    }

    void ReadTileLayer(const Json& layer, const std::string& label) {
        const auto data = layer.find("data");
        if (layer.contains("chunks")) {
            problems.Add(file, label, "chunks", "infinite maps are not supported");
            return;
        }
        if (data == layer.end() || !data->is_array()) {
            problems.Add(file, label, "data",
                         "expected a list of tile ids (save the map with CSV layer format)");
            return;
        }
        const int w = layer.value("width", 0), h = layer.value("height", 0);
        const int ox = layer.value("x", 0), oy = layer.value("y", 0);
        if (static_cast<std::size_t>(w) * static_cast<std::size_t>(h) != data->size()) {
            problems.Add(file, label, "data",
                         "has " + std::to_string(data->size()) + " tiles, expected " + std::to_string(w * h));
            return;
        }
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const Json& v = (*data)[static_cast<std::size_t>(r) * w + c];
                if (!v.is_number_unsigned() && !v.is_number_integer()) continue;
                const std::uint32_t gid = v.get<std::uint32_t>() & kGidMask;
                if (gid == 0) continue;
                const auto k = tileKinds.find(gid);
                if (k == tileKinds.end()) continue;  // decoration
                const CellKind old = level.geometry.Kind(c + ox, r + oy);
                if (static_cast<int>(k->second) > static_cast<int>(old) || k->second == CellKind::Empty)
                    level.geometry.SetKind(c + ox, r + oy, k->second);
            }
    }

    void ReadObject(const Json& o, const std::string& layerName) {
        LevelObject obj;
        obj.id = o.value("id", 0);
        obj.name = o.value("name", std::string());
        obj.className =
            o.contains("class") ? o.value("class", std::string()) : o.value("type", std::string());
        obj.layerName = layerName;
        obj.visible = o.value("visible", true);
        const std::string label = obj.Label();
        if (o.contains("template"))
            problems.Add(file, label, "template",
                         "Tiled object templates (.tx) are not supported; use the \"template\" property");
        const double x = o.value("x", 0.0), y = o.value("y", 0.0);
        const double w = o.value("width", 0.0), h = o.value("height", 0.0);
        const double rot = o.value("rotation", 0.0);
        obj.yaw = static_cast<float>(rot);
        const double rr = rot * kDeg2Rad, cs = std::cos(rr), sn = std::sin(rr);
        // Tiled rotates about the object's (x, y); with y down, this matrix turns clockwise on screen.
        auto rotated = [&](double dx, double dy) {
            return ToWorld(x + dx * cs - dy * sn, y + dx * sn + dy * cs);
        };
        const Json* pts = nullptr;
        if (auto p = o.find("polyline"); p != o.end()) pts = &*p;
        if (auto p = o.find("polygon"); p != o.end()) {
            pts = &*p;
            obj.closed = true;
        }
        if (pts) {
            obj.isRoute = true;
            for (const auto& pt : *pts) obj.points.push_back(rotated(pt.value("x", 0.0), pt.value("y", 0.0)));
            obj.position = ToWorld(x, y);
        } else if (o.value("point", false)) {
            obj.position = ToWorld(x, y);
        } else if (o.contains("gid")) {
            obj.position = rotated(w / 2, -h / 2);  // tile objects hang from their bottom-left corner
        } else {
            obj.position = rotated(w / 2, h / 2);
        }
        if (auto props = o.find("properties"); props != o.end() && props->is_array()) {
            for (const auto& p : *props) {
                const std::string name = p.value("name", std::string());
                const Json value = PropertyValue(p);
                auto expect = [&](bool ok, const char* what) {
                    if (!ok) problems.Add(file, label, name, Expected(what, value));
                    return ok;
                };
                if (name == "template" && p.value("type", std::string()) == "file") {
                    // Picked with Tiled's file chooser: a path relative to the map.
                    if (expect(value.is_string(), "a file"))
                        obj.templateFile =
                            (std::filesystem::path(file).parent_path() / value.get<std::string>())
                                .lexically_normal()
                                .generic_string();
                } else if (name == "template") {
                    if (expect(value.is_string(), "an asset address"))
                        obj.templateAddress = value.get<std::string>();
                } else if (name == "layer") {
                    const int l = value.is_string() ? Layers::NameToLayer(value.get<std::string>()) : -1;
                    if (expect(l >= 0, "a layer name")) obj.gameLayer = l;
                } else if (name == "tag") {
                    if (expect(value.is_string(), "a string")) obj.tag = value.get<std::string>();
                } else if (name == "static") {
                    if (expect(value.is_boolean(), "true or false")) obj.isStatic = value.get<bool>();
                } else if (name == "active") {
                    if (expect(value.is_boolean(), "true or false")) obj.active = value.get<bool>();
                } else if (name.find('.') != std::string::npos) {
                    obj.overrides.emplace_back(name, value);
                } else {
                    problems.Add(
                        file, label, name,
                        "unknown property (expected \"template\", \"layer\", \"tag\", \"static\", \"active\" "
                        "or \"Component.field\")");
                }
            }
        }
        level.objects.push_back(std::move(obj));
    }

    void ReadLayers(const Json& layers) {
        int index = 0;
        for (const auto& layer : layers) {
            Guarded("layer " + std::to_string(index++), [&] {
                const std::string type = layer.value("type", std::string());
                const std::string name = layer.value("name", std::string());
                const std::string label = "layer '" + name + "'";
                if (type == "tilelayer") {
                    Guarded(label, [&] { ReadTileLayer(layer, label); });
                } else if (type == "objectgroup") {
                    if (auto objs = layer.find("objects"); objs != layer.end() && objs->is_array()) {
                        int n = 0;
                        for (const auto& o : *objs)
                            Guarded("object " + std::to_string(n++) + " of " + label,
                                    [&] { ReadObject(o, name); });
                    }
                } else if (type == "group") {
                    if (auto inner = layer.find("layers"); inner != layer.end() && inner->is_array())
                        ReadLayers(*inner);
                }
                // Image layers are decoration only.
            });
        }
    }
};

void ReadMap(const Json& doc, Parser& parser, LevelAsset& level, const std::string& file,
             const TilesetReader& readTileset, ContentProblems& problems);
}  // namespace

const LevelObject* LevelAsset::FindObject(int id) const {
    for (const auto& o : objects)
        if (o.id == id) return &o;
    return nullptr;
}

std::shared_ptr<LevelAsset> ParseTiledMap(const Json& doc, const std::string& address,
                                          const std::string& file, const TilesetReader& readTileset,
                                          ContentProblems& problems) {
    auto level = std::make_shared<LevelAsset>();
    level->address = address;
    level->file = file;
    // Checked without value(), which throws on a "type" that is not a string.
    const auto type = doc.is_object() ? doc.find("type") : doc.end();
    if (!doc.is_object() || type == doc.end() || !type->is_string() || type->get<std::string>() != "map") {
        problems.Add(file, "", "", "not a Tiled map (expected \"type\": \"map\")");
        return level;
    }
    Parser parser{file, problems, *level, 1, 1, {}};
    parser.Guarded("map", [&] { ReadMap(doc, parser, *level, file, readTileset, problems); });
    level->geometry.MergeWalls();
    return level;
}

namespace {
void ReadMap(const Json& doc, Parser& parser, LevelAsset& levelRef, const std::string& file,
             const TilesetReader& readTileset, ContentProblems& problems) {
    LevelAsset* level = &levelRef;
    if (doc.value("orientation", std::string("orthogonal")) != "orthogonal")
        problems.Add(file, "", "orientation", "only orthogonal maps are supported");
    if (doc.value("infinite", false)) problems.Add(file, "", "infinite", "infinite maps are not supported");
    parser.tileW = doc.value("tilewidth", 0.0f);
    parser.tileH = doc.value("tileheight", 0.0f);
    if (parser.tileW <= 0 || parser.tileH <= 0) {
        problems.Add(file, "", "tilewidth", "tile width and height must be positive");
        parser.tileW = parser.tileH = 1;
    }
    const int width = doc.value("width", 0), height = doc.value("height", 0);
    if (width < 0 || height < 0 || static_cast<long long>(width) * height > (1 << 22)) {
        problems.Add(
            file, "", "width",
            "map size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range");
        return;
    }
    level->geometry.Resize(width, height);
    if (auto props = doc.find("properties"); props != doc.end() && props->is_array()) {
        for (const auto& p : *props) level->properties[p.value("name", std::string())] = PropertyValue(p);
        if (auto wh = level->properties.find("wallHeight"); wh != level->properties.end()) {
            if (wh->is_number() && wh->get<float>() > 0)
                level->geometry.wallHeight = wh->get<float>();
            else
                problems.Add(file, "map", "wallHeight", Expected("a positive number", *wh));
        }
    }
    if (auto sets = doc.find("tilesets"); sets != doc.end() && sets->is_array()) {
        for (const auto& ts : *sets) {
            const auto firstGid = ts.value("firstgid", 1u);
            if (auto src = ts.find("source"); src != ts.end() && src->is_string()) {
                const std::string where = "tileset '" + src->get<std::string>() + "'";
                std::string error;
                const auto external =
                    readTileset ? readTileset(src->get<std::string>(), error) : std::nullopt;
                if (!external) {
                    problems.Add(file, where, "source", error.empty() ? "cannot read the tileset" : error);
                    continue;
                }
                parser.Guarded(where, [&] { parser.ReadTileset(*external, firstGid, where); });
            } else {
                const std::string where = "tileset '" + ts.value("name", std::string()) + "'";
                parser.Guarded(where, [&] { parser.ReadTileset(ts, firstGid, where); });
            }
        }
    }
    if (auto layers = doc.find("layers"); layers != doc.end() && layers->is_array())
        parser.ReadLayers(*layers);
}

}  // namespace

}  // namespace vantora
