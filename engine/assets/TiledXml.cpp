/*
 * Parses Tiled XML with pugixml and builds the JSON tree for the same content. The entry function
 * picks a converter by root element, and the converters walk downward: a map gathers tilesets and
 * layers, a layer its tile ids, objects or sublayers. Small copy helpers carry attributes over
 * under the same name and leave absent ones out, so a consumer can tell missing from zero.
 * Converters report no errors: malformed numbers pass through as strings, and only the entry
 * function sets the error text. The result owns its strings and outlives the XML document.
 */
#include "engine/assets/TiledXml.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>
#include <string_view>

namespace vantora {
namespace {

// A number as Tiled wrote it; text that is not one stays text so the reader can name it.
Json Number(std::string_view text) {
    // Whitespace goes first, so a CSV token such as "\n17" becomes the number 17. The non-throwing
    // parse yields a discarded value for bad input: "12abc" stays a string, and so does "true",
    // which is valid JSON but no number.
    std::string s(text);
    s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
    Json j = Json::parse(s, nullptr, false);
    if (j.is_discarded() || !j.is_number()) return Json(s);
    return j;
}

void CopyNumber(const pugi::xml_node& n, const char* name, Json& out) {
    if (const auto a = n.attribute(name)) out[name] = Number(a.value());
}

void CopyString(const pugi::xml_node& n, const char* name, Json& out) {
    if (const auto a = n.attribute(name)) out[name] = a.value();
}

void CopyBool(const pugi::xml_node& n, const char* name, Json& out) {
    // Any value but "0" counts as true, even an empty one.
    if (const auto a = n.attribute(name)) out[name] = std::string_view(a.value()) != "0";
}

// Deeper nesting than this (of groups, or of class values) is cut off here; the level reader
// reports too-deep groups, and no class nests this deep.
constexpr int kMaxXmlDepth = 40;

// Class values recurse into an object of member name to plain value, dropping the member types;
// every other type ends the recursion. Depth starts at 0, so a class at depth 40 comes back as an
// empty object.
Json PropertyValue(const pugi::xml_node& p, const std::string& type, int depth = 0) {
    if (type == "class") {
        Json members = Json::object();
        if (depth >= kMaxXmlDepth) return members;
        for (const auto& m : p.child("properties").children("property")) {
            const std::string mt = m.attribute("type") ? m.attribute("type").value() : "string";
            members[m.attribute("name").value()] = PropertyValue(m, mt, depth + 1);
        }
        return members;
    }
    // Multi-line strings are written as the element's text instead of a value attribute.
    const std::string raw = p.attribute("value") ? p.attribute("value").value() : p.text().get();
    if (type == "int" || type == "float" || type == "object") return Number(raw);
    if (type == "bool") return raw == "true";
    return raw;
}

Json Properties(const pugi::xml_node& owner) {
    Json list = Json::array();
    for (const auto& p : owner.child("properties").children("property")) {
        const std::string type = p.attribute("type") ? p.attribute("type").value() : "string";
        Json j = {{"name", p.attribute("name").value()}, {"type", type}};
        CopyString(p, "propertytype", j);
        j["value"] = PropertyValue(p, type);
        list.push_back(std::move(j));
    }
    return list;
}

void CopyProperties(const pugi::xml_node& owner, Json& out) {
    if (owner.child("properties")) out["properties"] = Properties(owner);
}

// "x,y x,y ..." as [{"x", "y"}, ...].
Json Points(std::string_view text) {
    Json list = Json::array();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        const std::size_t end = std::min(text.find(' ', i), text.size());
        if (end == i) break;
        const std::string_view pair = text.substr(i, end - i);
        const std::size_t comma = pair.find(',');
        // substr(0, npos) takes the whole pair when there is no comma, so "7" becomes x 7, y 0.
        Json pt = {{"x", Number(pair.substr(0, comma))},
                   {"y", comma == std::string_view::npos ? Json(0) : Number(pair.substr(comma + 1))}};
        list.push_back(std::move(pt));
        i = end;
    }
    return list;
}

// The tile ids of a <data> or <chunk> element: CSV text, <tile gid> children, or base64 text.
Json TileData(const pugi::xml_node& data, const std::string& encoding) {
    if (encoding == "base64") {
        std::string s = data.text().get();
        s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
        return s;
    }
    Json ids = Json::array();
    if (encoding == "csv") {
        const std::string_view text = data.text().get();
        std::size_t i = 0;
        // At the last token, end is text.size(), so i becomes size + 1 and the loop ends: for
        // "1,2" i goes 0, 2, 4. A trailing comma gives one more pass with an empty token.
        while (i <= text.size()) {
            const std::size_t end = std::min(text.find(',', i), text.size());
            const std::string_view token = text.substr(i, end - i);
            // Blank tokens add no id, which lets a trailing comma pass, but "1,,2" also yields two
            // ids rather than three.
            if (token.find_first_not_of(" \t\r\n") != std::string_view::npos) ids.push_back(Number(token));
            i = end + 1;
        }
        return ids;
    }
    // With any other encoding the ids are child elements; a tile without gid is an empty cell and
    // must still add a 0, or later cells would shift.
    for (const auto& t : data.children("tile"))
        ids.push_back(t.attribute("gid") ? Number(t.attribute("gid").value()) : Json(0));
    return ids;
}

// Also called with a null node when a template has no object element; pugixml lookups on it find
// nothing, so the result is an empty object.
Json TiledObject(const pugi::xml_node& o) {
    Json j = Json::object();
    CopyNumber(o, "id", j);
    CopyString(o, "name", j);
    CopyString(o, "type", j);
    CopyString(o, "class", j);
    // gid can exceed 2^31 because Tiled keeps flip flags in its top bits; the JSON parse holds it
    // without loss.
    for (const char* k : {"x", "y", "width", "height", "rotation", "gid"}) CopyNumber(o, k, j);
    CopyBool(o, "visible", j);
    CopyString(o, "template", j);
    CopyProperties(o, j);
    if (o.child("ellipse")) j["ellipse"] = true;
    if (o.child("point")) j["point"] = true;
    if (const auto p = o.child("polygon")) j["polygon"] = Points(p.attribute("points").value());
    if (const auto p = o.child("polyline")) j["polyline"] = Points(p.attribute("points").value());
    if (const auto t = o.child("text")) j["text"] = {{"text", t.text().get()}};
    return j;
}

Json Tileset(const pugi::xml_node& ts) {
    Json j = {{"type", "tileset"}};
    CopyString(ts, "name", j);
    for (const char* k : {"tilewidth", "tileheight", "tilecount", "columns"}) CopyNumber(ts, k, j);
    CopyProperties(ts, j);
    Json tiles = Json::array();
    for (const auto& t : ts.children("tile")) {
        Json tile = Json::object();
        CopyNumber(t, "id", tile);
        CopyString(t, "type", tile);
        CopyString(t, "class", tile);
        CopyProperties(t, tile);
        tiles.push_back(std::move(tile));
    }
    if (!tiles.empty()) j["tiles"] = std::move(tiles);
    return j;
}

// A reference to an external tileset, or an embedded one, with its first id.
Json MapTileset(const pugi::xml_node& ts) {
    // An external reference carries only firstgid and source; an embedded set has no source
    // attribute, so the copy below adds nothing for it.
    Json j = ts.attribute("source") ? Json::object() : Tileset(ts);
    CopyNumber(ts, "firstgid", j);
    CopyString(ts, "source", j);
    return j;
}

Json Layers(const pugi::xml_node& parent, int depth = 0) {
    Json layers = Json::array();
    // Children are visited in document order rather than by kind, because the order of layers is
    // their drawing order; other elements, such as properties, are skipped.
    for (const auto& l : parent.children()) {
        const std::string_view tag = l.name();
        Json j = Json::object();
        if (tag == "layer")
            j["type"] = "tilelayer";
        else if (tag == "objectgroup")
            j["type"] = "objectgroup";
        else if (tag == "imagelayer")
            j["type"] = "imagelayer";
        else if (tag == "group")
            j["type"] = "group";
        else
            continue;
        CopyNumber(l, "id", j);
        CopyString(l, "name", j);
        CopyString(l, "class", j);
        for (const char* k : {"x", "y", "width", "height", "offsetx", "offsety", "opacity"})
            CopyNumber(l, k, j);
        CopyBool(l, "visible", j);
        CopyProperties(l, j);
        if (tag == "layer") {
            const auto data = l.child("data");
            const std::string encoding = data.attribute("encoding").value();
            // CSV and tile elements are turned into a number array below, so only base64 needs the
            // encoding named for whoever decodes the string.
            if (encoding == "base64") j["encoding"] = "base64";
            CopyString(data, "compression", j);
            // Chunks appear in infinite maps. The encoding is an attribute of the data element and
            // applies to every chunk in it.
            if (data.child("chunk")) {
                Json chunks = Json::array();
                for (const auto& c : data.children("chunk")) {
                    Json chunk = Json::object();
                    for (const char* k : {"x", "y", "width", "height"}) CopyNumber(c, k, chunk);
                    chunk["data"] = TileData(c, encoding);
                    chunks.push_back(std::move(chunk));
                }
                j["chunks"] = std::move(chunks);
            } else {
                j["data"] = TileData(data, encoding);
            }
        } else if (tag == "objectgroup") {
            Json objects = Json::array();
            for (const auto& o : l.children("object")) objects.push_back(TiledObject(o));
            j["objects"] = std::move(objects);
        } else if (tag == "group") {
            // Layers of the map are at depth 0; a group met at depth 40 keeps its entry but gets
            // an empty layers array, which bounds the recursion.
            j["layers"] = depth < kMaxXmlDepth ? Layers(l, depth + 1) : Json::array();
        }
        layers.push_back(std::move(j));
    }
    return layers;
}

Json Map(const pugi::xml_node& m) {
    Json j = {{"type", "map"}};
    // Versions are copied as text: as a number, "1.10" would turn into 1.1.
    for (const char* k : {"orientation", "renderorder", "version", "tiledversion"}) CopyString(m, k, j);
    for (const char* k : {"width", "height", "tilewidth", "tileheight"}) CopyNumber(m, k, j);
    CopyBool(m, "infinite", j);
    CopyProperties(m, j);
    Json sets = Json::array();
    for (const auto& ts : m.children("tileset")) sets.push_back(MapTileset(ts));
    j["tilesets"] = std::move(sets);
    j["layers"] = Layers(m);
    return j;
}

// Lines count from 1: offset 2 in "a\nb" has one newline before it and gives 2. The clamp keeps
// the iterator inside the text.
int LineAt(const std::string& text, std::ptrdiff_t offset) {
    const auto end =
        text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

}  // namespace

bool LooksLikeXml(const std::string& text) {
    // The three bytes of a UTF-8 byte order mark are skipped like whitespace. Blank or empty text
    // gives npos and so false.
    const std::size_t i = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return i != std::string::npos && text[i] == '<';
}

std::optional<Json> TiledXmlToJson(const std::string& text, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (!r) {
        error =
            "not valid XML (line " + std::to_string(LineAt(text, r.offset)) + ": " + r.description() + ")";
        return std::nullopt;
    }
    const pugi::xml_node root = doc.document_element();
    const std::string_view tag = root.name();
    if (tag == "map") return Map(root);
    if (tag == "tileset") return Tileset(root);
    if (tag == "template") {
        Json j = {{"type", "template"}};
        if (const auto ts = root.child("tileset")) j["tileset"] = MapTileset(ts);
        j["object"] = TiledObject(root.child("object"));
        return j;
    }
    error = "not a Tiled map, tileset or template (the root element is <" + std::string(tag) + ">)";
    return std::nullopt;
}

}  // namespace vantora
