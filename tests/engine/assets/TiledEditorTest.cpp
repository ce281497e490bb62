// Levels as the Tiled editor writes them: every fixture map under tests/fixtures/tiled/src, and
// every shipped level, is exported by the real editor (Debian's tiled, offscreen) to JSON and to
// XML, and the exported files are loaded. A missing or broken editor fails these tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/LevelAsset.h"
#include "engine/assets/LevelData.h"
#include "engine/scene/World.h"
#include "tests/engine/assets/Fixture.h"
#include "tests/engine/assets/TestTypes.h"
#include "tests/engine/assets/TiledExport.h"

namespace vantora::test {
namespace {
namespace fs = std::filesystem;
using CellKind = LevelGeometry::CellKind;
using Shape = LevelObject::Shape;

// Compares each axis with a small tolerance, since positions are computed in floating point. The
// checks are non-fatal, so all three axes are reported along with the label.
void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Returns the first override with that name, or null if there is none. The pointer leads into the
// object's own list, so it is valid only while the level is alive and its overrides are unchanged.
const Json* Override(const LevelObject& o, const std::string& name) {
    for (const auto& [n, v] : o.overrides)
        if (n == name) return &v;
    return nullptr;
}

// The fixture folder copied to scratch, with each source map exported to out/NAME.tmj and .tmx.
class TiledFixture : public ::testing::Test {
  protected:
    // Runs once for the whole suite, because each source map costs two runs of the editor. The
    // tests share the exported files and only read them.
    static void SetUpTestSuite() {
        scratch_ = new Scratch("tiled");
        fs::copy(VANTORA_SOURCE_DIR "/tests/fixtures/tiled", scratch_->dir, fs::copy_options::recursive);
        fs::create_directories(scratch_->dir / "out");
        // Every entry in src is handed to the editor, so that folder may hold nothing but maps.
        // For example, features.tmx gives out/features.tmj and out/features.tmx.
        for (const auto& e : fs::directory_iterator(scratch_->dir / "src"))
            for (const char* ext : {".tmj", ".tmx"}) {
                const std::string error =
                    ExportWithTiled(e.path(), scratch_->dir / "out" / (e.path().stem().string() + ext));
                // Errors are collected instead of asserted, so one failed export does not hide the
                // others.
                if (!error.empty()) exportErrors_ += error + "\n";
            }
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to load
    // files that were not exported.
    void SetUp() override { ASSERT_TRUE(exportErrors_.empty()) << exportErrors_; }

    static inline Scratch* scratch_ = nullptr;
    static inline std::string exportErrors_;
};

// Parses the level without building a world, so the raw overrides can be compared before they are
// applied to components.
TEST_F(TiledFixture, EditorFeaturesParseAsDrawnInBothFormats) {
    struct Expect {
        int id;
        const char* name;
        const char* className;
        Vector3 position;
        Shape shape;
        std::vector<std::pair<std::string, Json>> overrides;  // a subset of the object's overrides
    };
    // Tiled's y axis points down the map and comes out here as negative z, with the height left at
    // 0.
    const Expect expected[] = {
        // Offsets add up through the group (32, 0) and its layer (0, 32).
        {1, "Picked", "", {1.5f, 0, -1.5f}, Shape::Point, {}},
        // A Tiled template instance: its name, the template's class and properties, its own ammo.
        {2, "Guard Two", "Guardish", {3, 0, -3}, Shape::Point, {{"Sentry.speed", 3}, {"Sentry.ammo", 4}}},
        // A tile object takes its tile's class and properties.
        {4, "On a tile", "GuardTile", {4.5f, 0, -3.5f}, Shape::Tile, {{"Sentry.ammo", 5}}},
        // An XML template of a tile object: the tile's properties and the template's own.
        {5,
         "Crate",
         "GuardTile",
         {6.5f, 0, -4.5f},
         Shape::Tile,
         {{"Sentry.ammo", 5}, {"Sentry.callSign", "crate"}}},
        {6, "Sized", "", {2, 0, -4.5f}, Shape::Rectangle, {}},
        // A file property becomes a path from the assets root, for the catalogue to name.
        {7,
         "Filed",
         "",
         {1.5f, 0, -1.5f},
         Shape::Point,
         {{"Sentry.model", {{"$file", "templates/post.json"}}}}},
    };
    for (const char* format : {"tmj", "tmx"}) {
        SCOPED_TRACE(format);
        AssetDatabase db(scratch_->dir);
        const auto level = db.LoadLevel(std::string(format) + "/features");
        ASSERT_TRUE(level) << level.error;
        // Problems name the exported file that was loaded, not the source map it came from.
        const std::string file = "out/features." + std::string(format);
        EXPECT_TRUE(
            HasProblem(db.Problems(), file + ": object 'Sign' (id 8): field 'text': text objects are not "
                                             "used"))
            << db.Problems().ToString();
        // Parsing reports the text object alone. The unused size of 'Sized' is found only when the
        // level is built, which is why the next test expects two problems.
        EXPECT_EQ(db.Problems().Count(), 1u) << db.Problems().ToString();

        const LevelGeometry& g = level->geometry;
        EXPECT_EQ(g.width, 8);
        EXPECT_EQ(g.height, 6);
        EXPECT_FLOAT_EQ(g.wallHeight, 2.5f);
        EXPECT_EQ(g.Kind(0, 0), CellKind::Floor);  // the hidden layer's walls are not built
        EXPECT_TRUE(g.walls.empty());

        EXPECT_EQ(level->FindObject(3), nullptr);  // on a hidden layer
        EXPECT_EQ(level->FindObject(8), nullptr);  // a text object
        // Ids 3 and 8 are left out, which leaves the six objects of the table; an extra object
        // would fail here.
        EXPECT_EQ(level->objects.size(), std::size(expected));
        for (const Expect& e : expected) {
            const LevelObject* o = level->FindObject(e.id);
            ASSERT_NE(o, nullptr) << e.id;
            EXPECT_EQ(o->name, e.name);
            EXPECT_EQ(o->className, e.className) << e.name;
            ExpectNear(o->position, e.position, e.name);
            EXPECT_EQ(o->shape, e.shape) << e.name;
            EXPECT_EQ(o->templateAddress, "templates/sentry") << e.name;
            for (const auto& [name, value] : e.overrides) {
                // Looks each one up by name, so order does not matter and overrides missing from
                // the table are ignored.
                const Json* have = Override(*o, name);
                ASSERT_NE(have, nullptr) << e.name << " " << name;
                EXPECT_EQ(*have, value) << e.name << " " << name;
            }
        }
        // The path runs from the assets root, although the exported map itself lies in out.
        EXPECT_EQ(level->FindObject(5)->tiledTemplate, "tiled/crate.tx");
        EXPECT_FLOAT_EQ(level->FindObject(6)->size.x, 2);
        EXPECT_FLOAT_EQ(level->FindObject(6)->size.y, 1);
    }
}

TEST_F(TiledFixture, EditorFeaturesBuildIntoTheWorld) {
    for (const char* format : {"tmj", "tmx"}) {
        SCOPED_TRACE(format);
        // A new database and world for each format keep the first format's problems and objects
        // out of the second's counts.
        AssetDatabase db(scratch_->dir);
        World world;
        LevelData* level = db.InstantiateLevel(std::string(format) + "/features", world);
        ASSERT_NE(level, nullptr);
        // The only collider-less shape with a size is reported, not silently dropped.
        EXPECT_TRUE(HasProblem(db.Problems(),
                               "object 'Sized' (id 6): field 'width': the rectangle's size is not used"))
            << db.Problems().ToString();
        // The text object reported by parsing, plus the rectangle above.
        EXPECT_EQ(db.Problems().Count(), 2u) << db.Problems().ToString();
        EXPECT_EQ(world.Find("Unseen"), nullptr);
        // Gives null both when the id has no object and when the object has no Sentry, so the one
        // assertion before each use covers both cases.
        auto sentry = [&](int id) {
            GameObject* g = level->ObjectById(id);
            return g ? g->GetComponent<Sentry>() : nullptr;
        };
        ASSERT_NE(sentry(2), nullptr);
        EXPECT_EQ(sentry(2)->ammo, 4);
        EXPECT_FLOAT_EQ(sentry(2)->speed, 3);
        ASSERT_NE(sentry(4), nullptr);
        EXPECT_EQ(sentry(4)->ammo, 5);
        ASSERT_NE(sentry(5), nullptr);
        EXPECT_EQ(sentry(5)->callSign, "crate");
        ASSERT_NE(sentry(7), nullptr);
        // The parsed override held the file path templates/post.json; building turns it into the
        // address the catalogue gives that file.
        EXPECT_EQ(sentry(7)->model.address, "templates/post");
    }
}

TEST_F(TiledFixture, CompressedAndInfiniteMapsLoadInBothFormats) {
    for (const char* format : {"tmj", "tmx"}) {
        SCOPED_TRACE(format);
        AssetDatabase db(scratch_->dir);
        // gzip chunks, one left of the origin: the map starts at the left chunk.
        const auto chunked = db.LoadLevel(std::string(format) + "/chunked");
        ASSERT_TRUE(chunked) << chunked.error;
        // Two chunks of 16 columns make the width 32. Columns 0 to 15 come from the left chunk, so
        // the map's own column 0 lands at 16: the wall at 15 is the last column left of the
        // origin, and the object drawn at the origin stands at x 16.
        EXPECT_EQ(chunked->geometry.width, 32);
        EXPECT_EQ(chunked->geometry.height, 16);
        EXPECT_EQ(chunked->geometry.Kind(15, 0), CellKind::Wall);
        EXPECT_EQ(chunked->geometry.Kind(16, 0), CellKind::Floor);
        EXPECT_EQ(chunked->geometry.Kind(0, 0), CellKind::Empty);
        ASSERT_NE(chunked->FindObject(1), nullptr);
        ExpectNear(chunked->FindObject(1)->position, {16, 0, 0}, "origin");
        // zstd.
        const auto zstd = db.LoadLevel(std::string(format) + "/zstd");
        ASSERT_TRUE(zstd) << zstd.error;
        // Two rows with different kinds show that the unpacked cells land in the right rows, not
        // merely that unpacking succeeded.
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(zstd->geometry.Kind(c, 0), CellKind::Wall);
            EXPECT_EQ(zstd->geometry.Kind(c, 1), CellKind::Floor);
        }
        EXPECT_TRUE(db.Problems().Empty()) << db.Problems().ToString();
    }
}

// Every shipped level, saved again by the editor in both formats, parses to the same level.
TEST(TiledShippedLevels, SurviveTheEditorsRoundTrip) {
    Scratch scratch("tiled-shipped");
    // Only the levels are copied and catalogued, without their templates, which is enough because
    // this test loads levels and never instantiates them.
    fs::copy(VANTORA_SOURCE_DIR "/assets/levels", scratch.dir / "levels", fs::copy_options::recursive);
    fs::create_directories(scratch.dir / "out");
    Json entries = Json::array();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch.dir / "levels")) {
        if (e.path().extension() != ".tmj") continue;
        const std::string name = e.path().stem().string();
        names.push_back(name);
        // Each level gets three addresses: a level named a is orig/a for the shipped file, and
        // tmj/a and tmx/a for the two exports.
        entries.push_back(
            {{"address", "orig/" + name}, {"kind", "level"}, {"file", "levels/" + name + ".tmj"}});
        for (const char* ext : {"tmj", "tmx"}) {
            const std::string error = ExportWithTiled(e.path(), scratch.dir / "out" / (name + "." + ext));
            ASSERT_TRUE(error.empty()) << error;
            entries.push_back({{"address", std::string(ext) + "/" + name},
                               {"kind", "level"},
                               {"file", "out/" + name + "." + ext}});
        }
    }
    // Without this, an empty folder would skip the loops below and the test would pass having
    // compared nothing.
    ASSERT_FALSE(names.empty());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // catalogue before the database opens it.
    std::ofstream(scratch.dir / "catalogue.json") << Json{{"assets", entries}}.dump();
    AssetDatabase db(scratch.dir);
    for (const std::string& name : names) {
        const auto orig = db.LoadLevel("orig/" + name);
        ASSERT_TRUE(orig) << orig.error;
        for (const char* ext : {"tmj", "tmx"}) {
            SCOPED_TRACE(name + "." + ext);
            const auto copy = db.LoadLevel(std::string(ext) + "/" + name);
            ASSERT_TRUE(copy) << copy.error;
            // Cells are compared one by one, but walls only by their number.
            EXPECT_EQ(copy->geometry.cells, orig->geometry.cells);
            EXPECT_EQ(copy->geometry.walls.size(), orig->geometry.walls.size());
            EXPECT_EQ(copy->properties, orig->properties);
            // Fatal, because the loop uses one index for both lists and would read past the end of
            // a shorter copy. The objects must also keep their order.
            ASSERT_EQ(copy->objects.size(), orig->objects.size());
            for (std::size_t i = 0; i < orig->objects.size(); ++i) {
                const LevelObject& a = orig->objects[i];
                const LevelObject& b = copy->objects[i];
                EXPECT_EQ(b.id, a.id);
                EXPECT_EQ(b.name, a.name);
                ExpectNear(b.position, a.position, a.Label());
                EXPECT_EQ(b.templateAddress, a.templateAddress) << a.Label();
                EXPECT_EQ(b.points.size(), a.points.size()) << a.Label();
                // The editor writes properties sorted by name.
                auto sorted = [](std::vector<std::pair<std::string, Json>> v) {
                    // Sorts a copy taken by value, so the loaded levels stay as they are. Both
                    // sides are sorted, since the shipped file may list its properties in any
                    // order.
                    std::sort(v.begin(), v.end(),
                              [](const auto& x, const auto& y) { return x.first < y.first; });
                    return v;
                };
                EXPECT_EQ(sorted(b.overrides), sorted(a.overrides)) << a.Label();
            }
        }
    }
    // One database loads originals and copies alike, so a problem in a shipped level fails here
    // too.
    EXPECT_TRUE(db.Problems().Empty()) << db.Problems().ToString();
}

}  // namespace
}  // namespace vantora::test
