/*
 * Turns the JSON of a Tiled map into a LevelAsset: a grid of floor and wall cells plus a list of
 * placed objects in world units. ParseTiledMap checks the document, builds one Parser over the new
 * level, and lets ReadMap drive it. ReadMap fixes the tile size, grid size and tilesets first,
 * because the layer readers divide by the tile size, write into the grid and look tile ids up. Bad
 * content goes to the shared ContentProblems list and reading carries on where it can, so a level
 * may come back partly filled. Tilesets and templates are cached in the Parser for one parse.
 */
#include "engine/assets/LevelAsset.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/assets/TileData.h"
#include "engine/scene/Layers.h"

namespace vantora {
namespace {
using CellKind = LevelGeometry::CellKind;
using Shape = LevelObject::Shape;
// A tile id of 0x80000005 (tile 5 with a flip flag) becomes 5.
constexpr std::uint32_t kGidMask = 0x0FFFFFFFu;  // the top bits are Tiled's flip flags

// `relative` as written in `file` (both under the assets root), as a path from the assets root.
std::string Beside(const std::string& file, const std::string& relative) {
    // Works on the text of the path alone: "maps/a/level.json" with "../tiles/x.json" gives
    // "maps/tiles/x.json". The result also serves as the cache key for tilesets and templates, so
    // normalising makes two spellings of one file share an entry.
    return (std::filesystem::path(file).parent_path() / relative).lexically_normal().generic_string();
}

// The readable part of a JSON library error ("type must be number, but is string").
std::string Brief(const char* what) {
    std::string s = what;
    // rfind with position 0 tests for a prefix. The text is cut just past the first "] ", and one
    // without that prefix is returned whole.
    if (const auto close = s.find("] "); s.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        s = s.substr(close + 2);
    return s;
}

// What a tileset says about one of its tiles.
struct TileInfo {
    // Unset means decoration: PlaceTiles leaves the cell as it was.
    std::optional<CellKind> kind;
    std::string className;
    // "kind" is left out because a tile object inherits this list, and ReadProperty would report
    // "kind" as an unknown property.
    Json properties = Json::array();  // the tile's properties other than "kind"
};

// A loaded tileset: its tiles by local id, and how many it has (0: not said).
struct Tileset {
    // Holds just the tiles the tileset has something to say about. An id missing here can still be
    // a valid tile, see Tile().
    std::unordered_map<int, TileInfo> tiles;
    // Zero turns off the upper bound check in Tile().
    std::uint32_t count = 0;
};

// A tileset as the map (or a template) numbers it.
struct TilesetUse {
    std::uint32_t firstGid = 1;
    // Points into Parser::tilesets, so it is valid as long as the Parser is.
    const Tileset* set = nullptr;
};

// A Tiled object template: its object and the tileset its tile id counts in.
struct TiledTemplate {
    Json object;
    std::vector<TilesetUse> tilesets;
};

// Holds references to the caller's data and must not outlive it. It is an aggregate that
// ParseTiledMap fills by position, so the order of the fields matters.
struct Parser {
    const std::string& file;
    ContentProblems& problems;
    LevelAsset& level;
    const TiledFileReader& readFile;
    float tileW = 1, tileH = 1;
    // Must stay a container whose elements keep their address on insertion: TilesetUse keeps
    // pointers to the values while more tilesets are added.
    std::map<std::string, Tileset> tilesets;                        // by file (embedded ones by map index)
    std::vector<TilesetUse> mapTilesets;                            // by first id, ascending
    std::map<std::string, std::optional<TiledTemplate>> templates;  // by file; nullopt: failed

    // Runs `read`; a value of the wrong JSON type inside it is reported under `label` and skipped.
    template <typename F>
    void Guarded(const std::string& label, F&& read) {
        // What `read` did before the exception stays done, so the scope a caller wraps decides how
        // much is lost: one object, one layer or the rest of the map. Other exception types pass
        // through.
        try {
            read();
        } catch (const Json::exception& e) {
            problems.Add(file, label, "", "malformed: " + Brief(e.what()));
        }
    }

    // Pixels to world units, with one tile as one unit on the ground plane. Tiled's y grows
    // downwards and becomes negative z: with 16 x 16 tiles, (32, 48) gives (2, 0, -3).
    Vector3 ToWorld(double x, double y) const {
        return {static_cast<float>(x / tileW), 0.0f, static_cast<float>(-y / tileH)};
    }

    // The tile that `gid` names in `uses`, or null; `known` tells whether a tileset holds it.
    static const TileInfo* Tile(const std::vector<TilesetUse>& uses, std::uint32_t gid, bool& known) {
        // Null has two meanings, which `known` separates: false means no tileset holds the id,
        // true means the tile exists but its tileset gives no details. With first ids 1 and 101,
        // id 105 is local tile 4 of the second tileset.
        known = false;
        const TilesetUse* use = nullptr;
        // Keeps the last match, which is the right one because ReadTilesets sorts by first id.
        for (const auto& u : uses)
            if (u.firstGid <= gid) use = &u;
        if (!use || !use->set) return nullptr;
        const std::uint32_t local = gid - use->firstGid;
        // Catches ids past the end of the tileset, such as those of a following tileset that could
        // not be read and was left out of the list.
        if (use->set->count != 0 && local >= use->set->count) return nullptr;
        known = true;
        const auto it = use->set->tiles.find(static_cast<int>(local));
        return it == use->set->tiles.end() ? nullptr : &it->second;
    }

    // Fills `out` from a tileset's JSON, embedded or external. `where` names the tileset in
    // problem reports. The count is read first, so it holds even when the tile list is missing or
    // malformed.
    void ReadTileset(const Json& ts, Tileset& out, const std::string& where) {
        out.count = ts.value("tilecount", 0u);
        const auto tiles = ts.find("tiles");
        if (tiles == ts.end()) return;
        if (!tiles->is_array()) {
            problems.Add(file, where, "tiles", Expected("a list", *tiles));
            return;
        }
        for (const auto& t : *tiles) {
            const int id = t.value("id", -1);
            if (id < 0) continue;
            const std::string tileLabel = where + " tile " + std::to_string(id);
            TileInfo info;
            // The class may be stored under either key; "class" wins when both are present.
            info.className =
                t.contains("class") ? t.value("class", std::string()) : t.value("type", std::string());
            if (const auto props = t.find("properties"); props != t.end()) {
                if (!props->is_array()) {
                    problems.Add(file, tileLabel, "properties", Expected("a list", *props));
                    // Drops the whole tile, its class included. Its id then counts as a known tile
                    // without details.
                    continue;
                }
                for (const auto& p : *props) {
                    if (p.value("name", std::string()) != "kind") {
                        info.properties.push_back(p);
                        continue;
                    }
                    // A missing or non-string value ends up as an empty string below, and so lands
                    // in the branch that reports it. The comparison is case sensitive.
                    const Json value = p.value("value", Json());
                    const std::string kind = value.is_string() ? value.get<std::string>() : "";
                    if (kind == "floor")
                        info.kind = CellKind::Floor;
                    else if (kind == "wall")
                        info.kind = CellKind::Wall;
                    else if (kind == "empty")
                        info.kind = CellKind::Empty;
                    else
                        problems.Add(file, tileLabel, "kind",
                                     Expected("\"floor\", \"wall\" or \"empty\"", value));
                }
            }
            out.tiles[id] = std::move(info);
        }
    }

    // The tilesets a map or template lists; `base` is the file they are written in.
    std::vector<TilesetUse> ReadTilesets(const Json& sets, const std::string& base) {
        // Returns the uses sorted by first id, as Tile() needs. The map's own list and a
        // template's single tileset both come through here and share the cache.
        std::vector<TilesetUse> uses;
        for (const auto& ts : sets) {
            TilesetUse use;
            // The default suits a lone tileset, whose ids start at 1.
            use.firstGid = ts.value("firstgid", 1u);
            if (auto src = ts.find("source"); src != ts.end() && src->is_string()) {
                // Relative to the file that names the tileset, which for a template is the
                // template and not the map.
                const std::string path = Beside(base, src->get<std::string>());
                const std::string where = "tileset '" + src->get<std::string>() + "'";
                if (auto known = tilesets.find(path); known != tilesets.end()) {
                    use.set = &known->second;
                } else {
                    std::string error;
                    // An empty reader counts as a failed read.
                    const auto external = readFile ? readFile(path, error) : std::nullopt;
                    if (!external) {
                        problems.Add(file, where, "source",
                                     error.empty() ? "cannot read the tileset" : error);
                        // Nothing is cached for a failed read, so another file that names the same
                        // tileset tries again and reports it again.
                        continue;
                    }
                    Tileset& set = tilesets[path];
                    // If this stops part way, the tiles read so far are kept and the tileset is
                    // still used, so its ids stay known.
                    Guarded(where, [&] { ReadTileset(*external, set, where); });
                    use.set = &set;
                }
            } else {
                const std::string where = "tileset '" + ts.value("name", std::string()) + "'";
                // An embedded tileset has no path, so the number of tilesets held so far makes its
                // key distinct. The cache does not shrink, so the number does not come up twice.
                Tileset& set = tilesets[base + "#" + std::to_string(tilesets.size())];
                Guarded(where, [&] { ReadTileset(ts, set, where); });
                use.set = &set;
            }
            uses.push_back(use);
        }
        std::sort(uses.begin(), uses.end(),
                  [](const auto& a, const auto& b) { return a.firstGid < b.firstGid; });
        return uses;
    }

    // Writes one block of ids at cell (col, row); the first id no tileset holds is reported.
    void PlaceTiles(const std::vector<std::uint32_t>& ids, int w, int col0, int row0,
                    const std::string& label) {
        bool reported = false;
        // Zero cannot match a real id here, since empty cells are skipped before the comparison.
        // The first tile is therefore looked up.
        std::uint32_t lastGid = 0;  // runs of one tile are common: look each run up once
        const TileInfo* tile = nullptr;
        bool known = false;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::uint32_t gid = ids[i] & kGidMask;
            if (gid == 0) continue;
            if (gid != lastGid) {
                tile = Tile(mapTilesets, gid, known);
                lastGid = gid;
            }
            if (!known) {
                if (!reported)
                    problems.Add(file, label, "data",
                                 "tile id " + std::to_string(gid) + " is in none of the map's tilesets");
                // One report per block is enough: a missing tileset would otherwise give one for
                // every cell it covers.
                reported = true;
                continue;
            }
            if (!tile || !tile->kind) continue;  // decoration
            // Ids run row by row: in a block 16 wide, index 35 is column 3, row 2, before the
            // block's own start is added.
            const int c = col0 + static_cast<int>(i % w), r = row0 + static_cast<int>(i / w);
            const CellKind old = level.geometry.Kind(c, r);
            // Where tiles overlap, the kind with the larger enum value wins, so reordering
            // CellKind changes levels. Empty is the exception: it overwrites what earlier layers
            // put there, which cuts a hole that a later layer can fill again.
            if (static_cast<int>(*tile->kind) > static_cast<int>(old) || *tile->kind == CellKind::Empty)
                level.geometry.SetKind(c, r, *tile->kind);
        }
    }

    // A tile layer's offset in whole cells; a part of a tile cannot hold a wall.
    std::optional<std::pair<int, int>> CellOffset(double offX, double offY, const std::string& label) {
        const double c = offX / tileW, r = offY / tileH;
        // The tolerance absorbs rounding from the division. With 16-pixel tiles, an offset of 32
        // is 2 cells, while 24 is 1.5 cells and is refused.
        if (std::fabs(c - std::round(c)) > 1e-6 || std::fabs(r - std::round(r)) > 1e-6) {
            problems.Add(
                file, label, "offsetx",
                "a tile layer must be offset by whole tiles (reset its offset in the Layers view, or "
                "move it by multiples of the tile size)");
            return std::nullopt;
        }
        return std::make_pair(static_cast<int>(std::round(c)), static_cast<int>(std::round(r)));
    }

    // Reads one tile layer, stored as a single block or as chunks. `offX` and `offY` are the
    // summed pixel offsets of the layer, its groups and the infinite map's shift. Encoding and
    // compression are stated on the layer and apply to its chunks too.
    void ReadTileLayer(const Json& layer, const std::string& label, double offX, double offY) {
        const auto cells = CellOffset(offX, offY, label);
        if (!cells) return;
        const std::string encoding = layer.value("encoding", std::string());
        const std::string compression = layer.value("compression", std::string());
        // A chunk and an undivided layer use the same keys for size, position and data, so one
        // reader serves both. A return in here gives up this block alone; the remaining chunks are
        // still read.
        auto readBlock = [&](const Json& block, const std::string& where) {
            const int w = block.value("width", 0), h = block.value("height", 0);
            // Checked before decoding because the product of the two sides is the number of ids
            // asked of the decoder.
            if (w < 0 || h < 0 || w > kMaxMapSide * 4 || h > kMaxMapSide * 4) {
                problems.Add(
                    file, where, "width",
                    "block size " + std::to_string(w) + " x " + std::to_string(h) + " is out of range");
                return;
            }
            const auto data = block.find("data");
            std::string error;
            const auto ids =
                data == block.end()
                    ? std::nullopt
                    : DecodeTileData(*data, encoding, compression,
                                     static_cast<std::size_t>(w) * static_cast<std::size_t>(h), error);
            if (!ids) {
                problems.Add(file, where, "data", data == block.end() ? "missing" : error);
                return;
            }
            // A chunk at x = -16 in a map that starts there gets a shift of 16 cells and lands in
            // column 0.
            PlaceTiles(*ids, w, block.value("x", 0) + cells->first, block.value("y", 0) + cells->second,
                       where);
        };
        if (const auto chunks = layer.find("chunks"); chunks != layer.end()) {
            if (!chunks->is_array()) {
                problems.Add(file, label, "chunks", Expected("a list", *chunks));
                return;
            }
            // The offset holds the shift to the map's top-left chunk.
            for (std::size_t i = 0; i < chunks->size(); ++i)
                readBlock((*chunks)[i], label + " chunk " + std::to_string(i));
            return;
        }
        readBlock(layer, label);
    }

    // The object template at `path` (relative to the assets root), read once.
    const TiledTemplate* LoadTemplate(const std::string& path, std::string& error) {
        // A template that failed earlier is in the cache as nullopt. Later instances get this
        // short message instead of the full error again.
        if (auto it = templates.find(path); it != templates.end()) {
            if (!it->second) error = "cannot be used (see the first problem with it)";
            return it->second ? &*it->second : nullptr;
        }
        // The empty slot goes in before anything can fail, so an early return or an exception
        // below leaves the template marked as unusable.
        auto& slot = templates[path];
        const auto doc = readFile ? readFile(path, error) : std::nullopt;
        if (!doc) {
            if (error.empty()) error = "cannot read the file";
            return nullptr;
        }
        // find() on a JSON value that is not an object gives end(), so these lookups may come
        // before the is_object() test.
        const auto type = doc->find("type");
        const auto object = doc->find("object");
        if (!doc->is_object() || type == doc->end() || *type != "template" || object == doc->end() ||
            !object->is_object()) {
            error = "'" + path + "' is not a Tiled object template";
            return nullptr;
        }
        TiledTemplate t;
        t.object = *object;
        // ReadTilesets expects a list, hence the array of one. Passing the template's path makes
        // the tileset's source resolve from the template.
        if (auto ts = doc->find("tileset"); ts != doc->end() && ts->is_object())
            t.tilesets = ReadTilesets(Json::array({*ts}), path);
        slot = std::move(t);
        // The slot is a map element, so the pointer stays good while further templates are loaded.
        return &*slot;
    }

    // Appends `props` (a Tiled property list) to `into`, replacing properties of the same name.
    static void MergeProperties(Json& into, const Json& props) {
        // A replaced property keeps its place in the list but takes the new entry whole, type
        // included. New names go to the end.
        for (const auto& p : props) {
            const std::string name = p.is_object() ? p.value("name", std::string()) : std::string();
            auto same = std::find_if(into.begin(), into.end(), [&](const Json& q) {
                return q.is_object() && q.value("name", std::string()) == name;
            });
            if (same != into.end())
                *same = p;
            else
                into.push_back(p);
        }
    }

    // Applies one Tiled property to `obj`. Reserved names are tried first, then component class
    // properties, then "Component.field" names; whatever is left is reported. A bad value is
    // reported and skipped, leaving the object's field as it was.
    void ReadProperty(LevelObject& obj, const Json& p, const std::string& label) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
            problems.Add(file, label, "properties", Expected("a property with a name", p));
            return;
        }
        const std::string name = p["name"].get<std::string>();
        const std::string type = p.value("type", std::string());
        Json value = p.value("value", Json());
        // Reports under the property's name and passes the test result on, so each branch can
        // check and assign in one step.
        auto expect = [&](bool ok, const char* what) {
            if (!ok) problems.Add(file, label, name, Expected(what, value));
            return ok;
        };
        if (type == "object") {
            if (!expect(value.is_number_integer(), "an object id")) return;
            // Object references are wrapped so that an override can be told from a plain number: 7
            // becomes {"$object": 7}. Tiled uses 0 for no object, which becomes null. This comes
            // before the name checks so that "Component.field" overrides store the wrapped form.
            value = value.get<int>() == 0 ? Json() : Json{{"$object", value.get<int>()}};
        }
        if (name == "template" && type == "file") {
            // Picked with Tiled's file chooser: a path relative to the map.
            if (expect(value.is_string() && !value.get<std::string>().empty(), "a template file"))
                obj.templateFile = Beside(file, value.get<std::string>());
        } else if (name == "template") {
            if (expect(value.is_string() && !value.get<std::string>().empty(), "a template address"))
                obj.templateAddress = value.get<std::string>();
        } else if (name == "layer") {
            // A value that is not a string takes the same path as an unknown layer name.
            const int l = value.is_string() ? Layers::NameToLayer(value.get<std::string>()) : -1;
            if (expect(l >= 0, "a layer name")) obj.gameLayer = l;
        } else if (name == "tag") {
            if (expect(value.is_string(), "a string")) obj.tag = value.get<std::string>();
        } else if (name == "static") {
            if (expect(value.is_boolean(), "true or false")) obj.isStatic = value.get<bool>();
        } else if (name == "active") {
            if (expect(value.is_boolean(), "true or false")) obj.active = value.get<bool>();
        } else if (type == "class" && name.find('.') == std::string::npos) {
            // A component's class property: each member overrides that field.
            if (!expect(value.is_object(), "the component's members")) return;
            // Kept as one override under the component's name, with the members still together in
            // an object.
            obj.overrides.emplace_back(name, value);
        } else if (name.find('.') != std::string::npos) {
            // File paths become relative to the assets root and are wrapped as {"$file": path}. An
            // empty choice becomes null.
            if (type == "file")
                value = value.is_string() && !value.get<std::string>().empty()
                            ? Json{{"$file", Beside(file, value.get<std::string>())}}
                            : Json();
            obj.overrides.emplace_back(name, value);
        } else {
            problems.Add(
                file, label, name,
                "unknown property (expected \"template\", \"layer\", \"tag\", \"static\", \"active\", "
                "\"Component.field\" or a component's class property)");
        }
    }

    // Builds one LevelObject in stages: merge in the Tiled template, look up the tile, combine the
    // properties, place the shape, then apply the properties. The object joins the level at the
    // very end, so a return or exception on the way adds nothing half built.
    void ReadObject(const Json& instance, const std::string& layerName, double offX, double offY) {
        LevelObject obj;
        obj.id = instance.value("id", 0);
        obj.layerName = layerName;
        std::string label = ObjectLabel(instance.value("name", std::string()), obj.id);
        // An instance of a Tiled template: the template's object, with what the instance sets.
        Json merged;  // a template instance: its template's object with what the instance sets
        const Json* source = &instance;
        // Decides which numbering the object's tile id belongs to. It is the map's unless the id
        // comes from a template.
        const std::vector<TilesetUse>* gidTilesets = &mapTilesets;
        if (const auto tpl = instance.find("template"); tpl != instance.end()) {
            if (!tpl->is_string()) {
                problems.Add(file, label, "template", Expected("a template file", *tpl));
                return;
            }
            obj.tiledTemplate = Beside(file, tpl->get<std::string>());
            std::string error;
            const TiledTemplate* t = LoadTemplate(obj.tiledTemplate, error);
            if (!t) {
                problems.Add(file, label, "template",
                             "Tiled template '" + tpl->get<std::string>() + "': " + error);
                return;
            }
            // A copy, because the template is cached and other instances start from it too.
            merged = t->object;
            // A tile id counts in the tilesets of the file it was written in: id 3 from a template
            // with first id 1 is local tile 2, whatever the map's numbering.
            if (!instance.contains("gid") && merged.contains("gid")) gidTilesets = &t->tilesets;
            // The instance's keys win over the template's. Properties are the exception and merge
            // by name, so an instance that sets one keeps the template's others.
            for (const auto& [key, value] : instance.items()) {
                if (key == "template") continue;
                if (key == "properties" && value.is_array() && merged.contains("properties") &&
                    merged["properties"].is_array())
                    MergeProperties(merged["properties"], value);
                else
                    merged[key] = value;
            }
            // The name may come from the template, so the label is made again for the reports that
            // follow.
            label = ObjectLabel(merged.value("name", std::string()), obj.id);
            source = &merged;
        }
        const Json& o = *source;
        obj.name = o.value("name", std::string());
        obj.className =
            o.contains("class") ? o.value("class", std::string()) : o.value("type", std::string());
        obj.visible = o.value("visible", true);
        if (o.contains("text")) {
            problems.Add(
                file, label, "text",
                "text objects are not used by the game (delete it, or draw a point that names a template)");
            return;
        }
        Json inherited;  // the tile's properties, then the object's own
        const Json* props = nullptr;
        if (const auto gid = o.find("gid"); gid != o.end()) {
            // Ids with flip flags can exceed a signed 32-bit integer: 0x80000005 is 2147483653.
            // The value is therefore tested in 64 bits, and only then narrowed and masked.
            const bool whole =
                gid->is_number_unsigned() || (gid->is_number_integer() && gid->get<std::int64_t>() >= 0);
            if (!whole || gid->get<std::uint64_t>() > 0xFFFFFFFFull) {
                problems.Add(file, label, "gid", Expected("a tile id", *gid));
                return;
            }
            bool known = false;
            const TileInfo* tile = Tile(*gidTilesets, gid->get<std::uint32_t>() & kGidMask, known);
            if (!known) {
                problems.Add(file, label, "gid",
                             "tile id " + gid->dump() + " is in none of the map's tilesets");
                return;
            }
            if (tile) {
                if (!tile->properties.empty()) {
                    // Copied because merging the object's own properties below changes the list,
                    // and the tile is shared by other objects.
                    inherited = tile->properties;
                    props = &inherited;
                }
                // The tile's class is a default that the object's own class overrides.
                if (obj.className.empty()) obj.className = tile->className;
            }
        }
        if (const auto own = o.find("properties"); own != o.end()) {
            if (!own->is_array()) {
                problems.Add(file, label, "properties", Expected("a list of properties", *own));
                return;
            }
            // Own properties replace the tile's by name. Without any from the tile, the object's
            // list is used in place and no copy is made.
            if (props)
                MergeProperties(inherited, *own);
            else
                props = &*own;
        }
        const double x = o.value("x", 0.0) + offX, y = o.value("y", 0.0) + offY;
        const double w = o.value("width", 0.0), h = o.value("height", 0.0);
        const double rot = o.value("rotation", 0.0);
        obj.yaw = static_cast<float>(rot);
        const double rr = rot * kDeg2Rad, cs = std::cos(rr), sn = std::sin(rr);
        // Tiled rotates about the object's (x, y); with y down, this matrix turns clockwise on screen.
        auto rotated = [&](double dx, double dy) {
            // At 90 degrees cs is 0 and sn is 1, so a step of 16 to the right becomes a step of 16
            // down, before ToWorld flips y.
            return ToWorld(x + dx * cs - dy * sn, y + dx * sn + dy * cs);
        };
        const Json* pts = nullptr;
        if (auto p = o.find("polyline"); p != o.end()) {
            pts = &*p;
            obj.shape = Shape::Polyline;
        }
        // Tested after the polyline, so a polygon wins if an object has both.
        if (auto p = o.find("polygon"); p != o.end()) {
            pts = &*p;
            obj.closed = true;
            obj.shape = Shape::Polygon;
        }
        // In tiles, before rotation; the turn is kept apart in `yaw`.
        obj.size = {static_cast<float>(w / tileW), static_cast<float>(h / tileH)};
        if (pts) {
            obj.isRoute = true;
            obj.size = {0, 0};
            // Points are given relative to the object's origin. They are stored as turned,
            // absolute world positions, so `yaw` must not be applied to them again.
            for (const auto& pt : *pts) obj.points.push_back(rotated(pt.value("x", 0.0), pt.value("y", 0.0)));
            obj.position = ToWorld(x, y);
        } else if (o.value("point", false)) {
            obj.shape = Shape::Point;
            obj.size = {0, 0};
            obj.position = ToWorld(x, y);
        } else if (o.contains("gid")) {
            obj.shape = Shape::Tile;
            obj.position = rotated(w / 2, -h / 2);  // tile objects hang from their bottom-left corner
        } else {
            obj.shape = o.value("ellipse", false) ? Shape::Ellipse : Shape::Rectangle;
            // Positions are centres: a 32 x 32 rectangle at (16, 16) with 16-pixel tiles and no
            // rotation has its centre at pixel (32, 32), world (2, 0, -2).
            obj.position = rotated(w / 2, h / 2);
        }
        if (props)
            for (const auto& p : *props) ReadProperty(obj, p, label);
        level.objects.push_back(std::move(obj));
    }

    // A "visible" that is missing or not a boolean counts as visible. ReadLayers and ChunkBounds
    // share this test, so a hidden layer neither fills cells nor widens the map.
    static bool Visible(const Json& layer) {
        const auto v = layer.find("visible");
        return v == layer.end() || !v->is_boolean() || v->get<bool>();
    }

    // Tile layers, objects and groups; hidden layers are skipped with all they hold, and offsets
    // add up through groups (parallax only matters to a side view, so it is not read).
    void ReadLayers(const Json& layers, int depth, double offX, double offY) {
        int index = 0;
        for (const auto& layer : layers) {
            // Guarded by index first, since reading the name can itself fail. Once the name is
            // known, the inner guards report under it.
            Guarded("layer " + std::to_string(index++), [&] {
                if (!Visible(layer)) return;
                const std::string type = layer.value("type", std::string());
                const std::string name = layer.value("name", std::string());
                const std::string label = "layer '" + name + "'";
                const double x = offX + layer.value("offsetx", 0.0), y = offY + layer.value("offsety", 0.0);
                if (type == "tilelayer") {
                    Guarded(label, [&] { ReadTileLayer(layer, label, x, y); });
                } else if (type == "objectgroup") {
                    if (auto objs = layer.find("objects"); objs != layer.end() && objs->is_array()) {
                        int n = 0;
                        // Each object has its own guard, so a malformed one does not take the rest
                        // of the layer with it.
                        for (const auto& o : *objs)
                            Guarded("object " + std::to_string(n++) + " of " + label,
                                    [&] { ReadObject(o, name, x, y); });
                    }
                } else if (type == "group") {
                    // Limits the recursion. ChunkBounds stops at the same depth, so the bounds
                    // count no chunks from groups that are not read here.
                    if (depth + 1 >= kMaxLayerDepth) {
                        problems.Add(file, label, "layers",
                                     "groups nest deeper than " + std::to_string(kMaxLayerDepth) +
                                         " levels (move its layers out of some of the groups)");
                        return;
                    }
                    if (auto inner = layer.find("layers"); inner != layer.end() && inner->is_array())
                        ReadLayers(*inner, depth + 1, x, y);
                }
                // Image layers are decoration only.
            });
        }
    }

    // The cell bounds of an infinite map's visible chunks, as [minCol, minRow, maxCol, maxRow).
    void ChunkBounds(const Json& layers, int depth, int (&b)[4]) const {
        for (const auto& layer : layers) {
            if (!layer.is_object() || !Visible(layer)) continue;
            const std::string type = layer.value("type", std::string());
            if (type == "group" && depth + 1 < kMaxLayerDepth) {
                if (auto inner = layer.find("layers"); inner != layer.end() && inner->is_array())
                    ChunkBounds(*inner, depth + 1, b);
                continue;
            }
            const auto chunks = layer.find("chunks");
            if (type != "tilelayer" || chunks == layer.end() || !chunks->is_array()) continue;
            for (const auto& c : *chunks) {
                if (!c.is_object()) continue;
                const int cx = c.value("x", 0), cy = c.value("y", 0);
                const int cw = std::clamp(c.value("width", 0), 0, kMaxMapSide * 4);
                const int ch = std::clamp(c.value("height", 0), 0, kMaxMapSide * 4);
                // Ignores chunks at extreme positions, which also keeps the sums below within int.
                if (cx < -(1 << 20) || cy < -(1 << 20) || cx > (1 << 20) || cy > (1 << 20)) continue;
                b[0] = std::min(b[0], cx);
                b[1] = std::min(b[1], cy);
                b[2] = std::max(b[2], cx + cw);
                b[3] = std::max(b[3], cy + ch);
            }
        }
    }
};

// Declared early because ParseTiledMap calls it. The definition sits in the unnamed namespace
// further down, which is the same namespace within this source file.
void ReadMap(const Json& doc, Parser& parser);
}  // namespace

const LevelObject* LevelAsset::FindObject(int id) const {
    // A linear search that returns the first match if ids repeat. The pointer refers into
    // `objects` and does not survive changes to that list. Objects without an id are stored as 0.
    for (const auto& o : objects)
        if (o.id == id) return &o;
    return nullptr;
}

// Does not return null: a document that cannot be used gives a level with just its address and
// file set, and the reason in `problems`. Callers must look there to tell a full level from a
// partial one.
std::shared_ptr<LevelAsset> ParseTiledMap(const Json& doc, const std::string& address,
                                          const std::string& file, const TiledFileReader& readFile,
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
    Parser parser{file, problems, *level, readFile, 1, 1, {}, {}, {}};
    // The outermost guard, for wrong types in the map's own fields. It ends ReadMap early but
    // keeps what was already read.
    parser.Guarded("map", [&] { ReadMap(doc, parser); });
    // Comes after all the layers because a later layer can still change a cell.
    level->geometry.MergeWalls();
    return level;
}

namespace {
// Reads the map's own fields and then its layers. A wrong orientation is reported but does not
// stop the reading, while a size out of range does.
void ReadMap(const Json& doc, Parser& parser) {
    const std::string& file = parser.file;
    ContentProblems& problems = parser.problems;
    LevelAsset& level = parser.level;
    if (doc.value("orientation", std::string("orthogonal")) != "orthogonal")
        problems.Add(
            file, "", "orientation",
            "only orthogonal maps are supported (set Orientation to Orthogonal in the map's properties)");
    parser.tileW = doc.value("tilewidth", 0.0f);
    parser.tileH = doc.value("tileheight", 0.0f);
    // Written as a negated test so that NaN fails too. Falling back to 1 keeps the later divisions
    // by the tile size valid.
    if (!(parser.tileW > 0) || !(parser.tileH > 0)) {
        problems.Add(file, "", "tilewidth", "tile width and height must be positive");
        parser.tileW = parser.tileH = 1;
    }
    const auto layers = doc.find("layers");
    const bool hasLayers = layers != doc.end() && layers->is_array();
    long long width = doc.value("width", 0), height = doc.value("height", 0);
    double offX = 0, offY = 0;
    if (doc.value("infinite", false)) {
        // Chunks may lie left of or above the origin: the map starts at the top-left chunk.
        int b[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        if (hasLayers) parser.ChunkBounds(*layers, 0, b);
        // No chunk was found, so the bounds are still inverted; the map becomes 0 x 0.
        if (b[0] > b[2]) b[0] = b[1] = b[2] = b[3] = 0;
        width = static_cast<long long>(b[2]) - b[0];
        height = static_cast<long long>(b[3]) - b[1];
        // The shift is in pixels so that objects and tile layers move together. A leftmost column
        // of -16 with 16-pixel tiles gives 256, which CellOffset turns back into 16 cells.
        offX = -static_cast<double>(b[0]) * parser.tileW;
        offY = -static_cast<double>(b[1]) * parser.tileH;
    }
    // Must come before Resize, which is given these numbers. After the return the level has no
    // properties, tilesets or objects from the map.
    if (width < 0 || height < 0 || width > kMaxMapSide || height > kMaxMapSide) {
        problems.Add(file, "", "width",
                     "map size " + std::to_string(width) + " x " + std::to_string(height) +
                         " is out of range (at most " + std::to_string(kMaxMapSide) + " x " +
                         std::to_string(kMaxMapSide) + " tiles fit a phone's memory; split the level)");
        return;
    }
    level.geometry.Resize(static_cast<int>(width), static_cast<int>(height));
    if (auto props = doc.find("properties"); props != doc.end()) {
        if (!props->is_array()) {
            problems.Add(file, "map", "properties", Expected("a list of properties", *props));
        } else {
            for (const auto& p : *props) {
                const Json value = p.value("value", Json());
                // If a name repeats, the later property wins. Object references get the same
                // {"$object": id} form as in ReadProperty.
                level.properties[p.value("name", std::string())] =
                    p.value("type", std::string()) == "object" && value.is_number_integer() &&
                            value.get<int>() != 0
                        ? Json{{"$object", value.get<int>()}}
                        : value;
            }
        }
        // The height is copied into the geometry and also stays among the properties. A bad value
        // leaves the geometry's default in place.
        if (auto wh = level.properties.find("wallHeight"); wh != level.properties.end()) {
            if (wh->is_number() && wh->get<float>() > 0)
                level.geometry.wallHeight = wh->get<float>();
            else
                problems.Add(file, "map", "wallHeight", Expected("a positive number", *wh));
        }
    }
    // Must come before ReadLayers: with an empty list, every tile id would be reported as unknown.
    if (auto sets = doc.find("tilesets"); sets != doc.end() && sets->is_array())
        parser.mapTilesets = parser.ReadTilesets(*sets, file);
    if (hasLayers) parser.ReadLayers(*layers, 0, offX, offY);
}

}  // namespace

}  // namespace vantora
