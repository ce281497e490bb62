// Loading a Tiled level of 100 placed objects (each a four-object template with overridden fields,
// a route taken from a polyline and a reference to another object) and building it into a world.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LevelAsset.h"
#include "engine/assets/LevelData.h"
#include "engine/scene/World.h"

using namespace vantora;
using nlohmann::json;

namespace {

// Measures parsing a generated level from JSON and from XML, building it into a world, and the
// whole scene change. MakeAssets writes the catalogue, the walker template and one map in both
// formats to a temporary folder; Root does this on first use, and the benchmarks open their own
// databases on that folder. Walker is the component filled first from the template and then from
// the map's object properties. What is unloaded between iterations decides whether a benchmark
// includes reading the files.
class Walker : public Component {
  public:
    float speed = 1;
    int health = 100;
    bool alert = false;
    Color tint;
    std::vector<Vector3> route;
    Handle<GameObject> eyes;
    Handle<Walker> buddy;
};

// These strings are the names the assets use. The template gives "speed" the value 2, and the map
// overrides it through "Walker.speed", so a field renamed here must be renamed in the JSON below
// as well.
VANTORA_COMPONENT(Walker) {
    f.Field("speed", &Walker::speed);
    f.Field("health", &Walker::health);
    f.Field("alert", &Walker::alert);
    f.Field("tint", &Walker::tint);
    f.Field("route", &Walker::route);
    f.Field("eyes", &Walker::eyes);
    f.Field("buddy", &Walker::buddy);
}

// Walkers take the object ids 1 to 100 and routes start at 1000, so the ids stay distinct as long
// as kObjects is below 1000.
constexpr int kObjects = 100;
constexpr int kRoutes = 10;
constexpr int kSize = 40;

// Writes the benchmark's assets folder once and returns its path.
std::filesystem::path MakeAssets() {
    // The path is fixed, so each run of the program overwrites the files of the previous one
    // instead of leaving new folders behind.
    const auto root = std::filesystem::temp_directory_path() / "vantora-bench-assets";
    std::filesystem::create_directories(root / "levels");
    // The addresses are what the benchmarks and the map refer to: "level" and "level-xml" select
    // the two formats, and "walker" is the value of each walker's template property.
    std::ofstream(root / "catalogue.json")
        << json{{"assets",
                 {{{"address", "walker"}, {"kind", "template"}, {"file", "walker.json"}},
                  {{"address", "level"}, {"kind", "level"}, {"file", "levels/level.tmj"}},
                  {{"address", "level-xml"}, {"kind", "level"}, {"file", "levels/level.tmx"}}}}}
               .dump();
    // Four objects per walker: the root, Body, Head and Eyes. The eyes handle is given as a path
    // from the root, "Head/Eyes", and the map does not override it, so it has to be resolved for
    // each walker.
    std::ofstream(root / "walker.json")
        << json{{"name", "Walker"},
                {"layer", "Enemy"},
                {"components",
                 {{{"type", "Walker"},
                   {"fields", {{"speed", 2}, {"tint", "#ff0000"}, {"eyes", "Head/Eyes"}}}}}},
                {"children",
                 {{{"name", "Body"}, {"position", {0, 1, 0}}},
                  {{"name", "Head"},
                   {"position", {0, 1.8, 0}},
                   {"children", {{{"name", "Eyes"}, {"position", {0, 0, 0.2}}}}}}}}}
               .dump();
    json floor = json::array(), walls = json::array();
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            // Cells are stored row by row. In the walls layer 2 is a wall and 0 an empty cell.
            // Besides the border, rows 4, 12, 20, 28 and 36 are walls with a gap at every fifth
            // column, for example at columns 5 and 10 of row 4.
            floor.push_back(1);
            walls.push_back(
                r == 0 || c == 0 || r == kSize - 1 || c == kSize - 1 || (r % 8 == 4 && c % 5 != 0) ? 2 : 0);
        }
    json objects = json::array();
    // Polyline points are relative to the object's own position. Route 2 starts at x 256, y 64 and
    // so runs through (320, 64) to (320, 160) in map pixels.
    for (int i = 0; i < kRoutes; ++i)
        objects.push_back(
            {{"id", 1000 + i},
             {"name", "Route " + std::to_string(i)},
             {"x", 64 + i * 96},
             {"y", 64},
             {"polyline", {{{"x", 0}, {"y", 0}}, {{"x", 64}, {"y", 0}}, {{"x", 64}, {"y", 96}}}}});
    // Walkers stand in a 10 by 10 grid; the last is at (1056, 1088), inside the map's 1280 pixels.
    // Walker i has id i + 1 and its buddy is the next one: walker 0 points to id 2, and walker 99
    // wraps round to id 1. Most buddies thus come later in the list than the walker naming them.
    // Ten walkers share each route, as walkers 3 and 13 both take 1003.
    for (int i = 0; i < kObjects; ++i)
        objects.push_back(
            {{"id", i + 1},
             {"name", "Walker " + std::to_string(i)},
             {"x", 48 + (i % 10) * 112},
             {"y", 80 + (i / 10) * 112},
             {"point", true},
             {"rotation", (i * 37) % 360},
             {"properties",
              {{{"name", "template"}, {"type", "string"}, {"value", "walker"}},
               {{"name", "Walker.speed"}, {"type", "float"}, {"value", 1.5 + i % 3}},
               {{"name", "Walker.health"}, {"type", "int"}, {"value", 50 + i}},
               {{"name", "Walker.route"}, {"type", "object"}, {"value", 1000 + i % kRoutes}},
               {{"name", "Walker.buddy"}, {"type", "object"}, {"value", (i + 1) % kObjects + 1}}}}});
    // Tile ids count from 0 within the tileset, while layer cells hold firstgid plus the id. With
    // firstgid 1 the floor is cell value 1 and the wall is 2.
    json tiles = {{{"id", 0}, {"properties", {{{"name", "kind"}, {"type", "string"}, {"value", "floor"}}}}},
                  {{"id", 1}, {"properties", {{{"name", "kind"}, {"type", "string"}, {"value", "wall"}}}}}};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    std::ofstream(root / "levels/level.tmj") << json{
        {"type", "map"},
        {"orientation", "orthogonal"},
        {"width", kSize},
        {"height", kSize},
        {"tilewidth", 32},
        {"tileheight", 32},
        {"tilesets", {{{"firstgid", 1}, {"name", "t"}, {"tiles", tiles}}}},
        {"layers",
         {{{"type", "tilelayer"}, {"name", "floor"}, {"width", kSize}, {"height", kSize}, {"data", floor}},
          {{"type", "tilelayer"}, {"name", "walls"}, {"width", kSize}, {"height", kSize}, {"data", walls}},
          {{"type", "objectgroup"},
           {"name", "objects"},
           {"objects", objects}}}}}.dump(1);
    // The same map as Tiled writes it in XML.
    std::ofstream xml(root / "levels/level.tmx");
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
           "width=\""
        << kSize << "\" height=\"" << kSize << "\" tilewidth=\"32\" tileheight=\"32\" infinite=\"0\">\n"
        << " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"2\" "
           "columns=\"2\">\n"
        << "  <tile id=\"0\"><properties><property name=\"kind\" value=\"floor\"/></properties></tile>\n"
        << "  <tile id=\"1\"><properties><property name=\"kind\" value=\"wall\"/></properties></tile>\n"
        << " </tileset>\n";
    // Both layers come from the arrays used for the JSON map, which keeps the two formats equal
    // cell for cell. Commas go between values only, none after the last.
    for (const auto& [name, data] : {std::pair{"floor", &floor}, std::pair{"walls", &walls}}) {
        xml << " <layer name=\"" << name << "\" width=\"" << kSize << "\" height=\"" << kSize
            << "\">\n  <data encoding=\"csv\">\n";
        for (std::size_t i = 0; i < data->size(); ++i)
            xml << (*data)[i] << (i + 1 < data->size() ? "," : "\n");
        xml << "</data>\n </layer>\n";
    }
    xml << " <objectgroup name=\"objects\">\n";
    for (const auto& o : objects) {
        // Streaming a JSON string writes its quotes too, so name needs none here, while the
        // numbers do. Routes carry no rotation and get 0.
        xml << "  <object id=\"" << o["id"] << "\" name=" << o["name"] << " x=\"" << o["x"] << "\" y=\""
            << o["y"] << "\" rotation=\"" << o.value("rotation", 0) << "\">\n";
        if (o.contains("properties")) {
            xml << "   <properties>\n";
            for (const auto& p : o["properties"]) {
                xml << "    <property name=" << p["name"] << " type=" << p["type"] << " value=\"";
                // The attribute's quotes are already open, so a string must be written as bare
                // text; streaming the JSON value would add a second pair.
                if (p["value"].is_string())
                    xml << p["value"].get<std::string>();
                else
                    xml << p["value"];
                xml << "\"/>\n";
            }
            xml << "   </properties>\n";
        }
        if (o.contains("polyline")) {
            xml << "   <polyline points=\"";
            // Gives "0,0 64,0 64,96 " for each route, the same relative points as in the JSON map.
            for (const auto& pt : o["polyline"]) xml << pt["x"] << "," << pt["y"] << " ";
            xml << "\"/>\n";
        } else {
            xml << "   <point/>\n";
        }
        xml << "  </object>\n";
    }
    xml << " </objectgroup>\n</map>\n";
    return root;
}

const std::filesystem::path& Root() {
    // A static local is initialised on the first call only, so the files are written once however
    // many benchmarks run.
    static const std::filesystem::path root = MakeAssets();
    return root;
}

// Reads and parses the level at `address` over and over, nothing cached.
void ParseRepeatedly(benchmark::State& state, const char* address) {
    AssetDatabase db(Root());
    for (auto _ : state) {
        auto level = db.LoadLevel(address);
        benchmark::DoNotOptimize(level.value.get());
        // The level has to be let go before UnloadUnused, or it would still count as used and the
        // next iteration would not read the files again.
        level = {};
        db.UnloadUnused();
    }
    // One more load after the timed loop, just to count the objects. A problem count above zero
    // means the generated assets no longer fit the loader, and the times are then not comparable.
    state.counters["objects"] = static_cast<double>(db.LoadLevel(address)->objects.size());
    state.counters["problems"] = static_cast<double>(db.Problems().Count());
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// Reading and parsing the map and its template.
void BM_ParseLevel(benchmark::State& state) {
    ParseRepeatedly(state, "level");
}
BENCHMARK(BM_ParseLevel)->Unit(benchmark::kMillisecond);

// The same level from Tiled's XML (.tmx), as new maps are saved by default.
void BM_ParseLevelXml(benchmark::State& state) {
    ParseRepeatedly(state, "level-xml");
}
BENCHMARK(BM_ParseLevelXml)->Unit(benchmark::kMillisecond);

// Building the parsed level into a world (and tearing it down, outside the timing).
void BM_InstantiateLevel(benchmark::State& state) {
    // The database outlives the iterations and UnloadUnused is not called here, so the parsed
    // level can be kept and the loop measures mainly the building.
    AssetDatabase db(Root());
    World world;
    std::size_t objects = 0;
    for (auto _ : state) {
        LevelData* level = db.InstantiateLevel("level", world);
        benchmark::DoNotOptimize(level);
        state.PauseTiming();
        // Counted while the level still stands, before it is destroyed.
        objects = world.ObjectCount();
        world.DestroySceneObjects();
        // The step lets the world finish removing the destroyed objects, so that they neither pile
        // up nor fall into the next timed build.
        world.Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["problems"] = static_cast<double>(db.Problems().Count());
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_InstantiateLevel)->Unit(benchmark::kMillisecond);

// The whole scene change from files: read, parse, replace the scene.
void BM_LoadSceneCold(benchmark::State& state) {
    AssetDatabase db(Root());
    World world;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.LoadScene("level", world));
        state.PauseTiming();
        world.DestroySceneObjects();
        world.Step(1.0f / 60.0f);
        // Comes after the step, when the old objects no longer hold on to the level's assets; this
        // is what makes the next load read and parse again.
        db.UnloadUnused();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_LoadSceneCold)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
