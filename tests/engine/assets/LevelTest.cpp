// Tiled levels: wall and floor cells, merged walls, objects from templates with overrides,
// routes from polylines, references between objects, and problems named by object and field.
#include <gtest/gtest.h>

#include "engine/assets/LevelAsset.h"
#include "engine/assets/LevelData.h"
#include "engine/assets/Route.h"
#include "engine/assets/TiledXml.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "tests/engine/assets/Fixture.h"
#include "tests/engine/assets/TestTypes.h"

namespace vantora::test {
namespace {
using CellKind = LevelGeometry::CellKind;

// Compares with a fixed tolerance on each axis, because positions come from pixel divisions and
// rotations that rarely land on exact floats. The checks are non-fatal, so one call can report
// several axes.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Level, GeometryHasCellsAndMergedWalls) {
    AssetDatabase db(FixtureRoot());
    const auto level = db.LoadLevel("levels/yard");
    ASSERT_TRUE(level) << level.error;
    const LevelGeometry& g = level->geometry;
    EXPECT_EQ(g.width, 6);
    EXPECT_EQ(g.height, 5);
    EXPECT_FLOAT_EQ(g.wallHeight, 3);
    EXPECT_EQ(g.Kind(0, 0), CellKind::Wall);
    EXPECT_EQ(g.Kind(1, 1), CellKind::Floor);
    EXPECT_EQ(g.Kind(3, 2), CellKind::Wall);  // a flipped tile is still a wall
    // Columns run from 0 to 5, so column 6 lies outside the map. It reads as Empty instead of
    // failing, which lets callers probe neighbours at the border.
    EXPECT_EQ(g.Kind(6, 0), CellKind::Empty);
    EXPECT_TRUE(g.IsWalkable(4, 3));
    // Top row, bottom row, two side columns, the two-cell block in the middle.
    ASSERT_EQ(g.walls.size(), 5u);
    int cells = 0;
    // The sum of the rectangle areas does not depend on which rectangle takes a shared corner. A
    // total of 20 shows that merging neither dropped a wall cell nor counted one twice, provided
    // the count of five also holds.
    for (const auto& w : g.walls) cells += w.cols * w.rows;
    EXPECT_EQ(cells, 6 + 6 + 3 + 3 + 2);
    const auto& top = g.walls[0];
    EXPECT_EQ(top.cols, 6);
    EXPECT_EQ(top.rows, 1);
    // The top row spans x from 0 to 6 and z from 0 to -1, because rows going down the map go
    // towards negative z. Its centre is therefore (3, 1.5, -0.5), with y at half of the wall
    // height of 3, and the half extents are half of 6, 3 and 1.
    ExpectNear(top.center, {3, 1.5f, -0.5f});
    ExpectNear(top.halfExtents, {3, 1.5f, 0.5f});
    const auto& left = g.walls[1];
    EXPECT_EQ(left.col, 0);
    EXPECT_EQ(left.row, 1);
    EXPECT_EQ(left.rows, 4);  // greedy: the column takes the corner below it
    // Column 2 gives x = 2 + 0.5 and row 3 gives z = -(3 + 0.5), at floor height 0. CellAt must
    // undo this exactly, as the next check shows.
    ExpectNear(g.CellCenter(2, 3), {2.5f, 0, -3.5f});
    EXPECT_EQ(g.CellAt({2.5f, 0, -3.5f}), std::make_pair(2, 3));
    // Just left of the map there is no cell. Simply truncating -0.1 would give column 0 and
    // wrongly place the point inside.
    EXPECT_FALSE(g.CellAt({-0.1f, 0, -1}));
}

TEST(Level, ObjectsComeFromTemplatesWithOverridesRoutesAndReferences) {
    AssetDatabase db(FixtureRoot());
    World world;
    int loadedEvents = 0;
    // The event is reached through a static call and outlives this test, while the handler refers
    // to a local counter. The token is kept so that the handler can be taken off again.
    const EventToken token = LevelData::OnLevelLoaded().Subscribe([&](LevelData&) { ++loadedEvents; });
    LevelData* level = db.InstantiateLevel("levels/yard", world);
    // Done before the first ASSERT, which returns from the test on failure and would leave a
    // handler pointing at a dead local.
    LevelData::OnLevelLoaded().Unsubscribe(token);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_FALSE(HasProblem(db.Problems(), "yard.tmj")) << db.Problems().ToString();
    EXPECT_EQ(level->Geometry().walls.size(), 5u);
    ASSERT_NE(level->Property("bonusTime"), nullptr);
    EXPECT_EQ(*level->Property("bonusTime"), 40);

    GameObject* a = level->ObjectById(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "Guard A");
    EXPECT_EQ(a->Tag(), "Boss");
    EXPECT_EQ(a->Layer(), Layers::NameToLayer("Enemy"));
    // This is the centre of column 2, row 1, by the same rule as CellCenter.
    ExpectNear(a->GetTransform().Position(), {2.5f, 0, -1.5f});
    EXPECT_NEAR(a->GetTransform().Yaw(), 90, 1e-3f);
    Sentry* sa = a->GetComponent<Sentry>();
    ASSERT_NE(sa, nullptr);
    EXPECT_FLOAT_EQ(sa->speedAtAwake, 4.5f);
    EXPECT_EQ(sa->ammo, 3);
    // A channel byte of 128 becomes about 0.502. Green is checked next to it because a colour with
    // its channels read in the wrong order could still look plausible from alpha alone.
    EXPECT_NEAR(sa->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sa->tint.g, 1);
    ASSERT_EQ(sa->route.size(), 3u);
    // The points are world positions, not offsets from the polyline's own origin. They are the
    // centres of cells (1, 1), (3, 1) and (3, 3): two cells right, then two down.
    ExpectNear(sa->route[0], {1.5f, 0, -1.5f});
    ExpectNear(sa->route[1], {3.5f, 0, -1.5f});
    ExpectNear(sa->route[2], {3.5f, 0, -3.5f});
    // A reference made inside a template has to point at this instance's own child, not at the
    // template or at another guard built from it.
    EXPECT_EQ(sa->muzzle.Get(), &a->GetTransform().Find("Body")->GetGameObject());
    Sentry* inner = a->GetTransform().Find("Body")->GetGameObject().GetComponent<Sentry>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->callSign, "inner");

    GameObject* b = level->ObjectById(2);
    ASSERT_NE(b, nullptr);
    ExpectNear(b->GetTransform().Position(), {4.5f, 0, -3.5f});
    // The level refers to another object by id, and the handle ends up on that object's Sentry
    // component, matching the type of the field. The link is one way, so the other guard's buddy
    // stays null.
    EXPECT_EQ(sa->buddy.Get(), b->GetComponent<Sentry>());
    EXPECT_EQ(b->GetComponent<Sentry>()->buddy.Get(), nullptr);

    GameObject* patrol = level->ObjectById(3);
    ASSERT_NE(patrol, nullptr);
    ASSERT_NE(patrol->GetComponent<Route>(), nullptr);
    EXPECT_EQ(patrol->GetComponent<Route>()->points, sa->route);
    EXPECT_FALSE(patrol->GetComponent<Route>()->closed);
    // The route is not copied: the pointer leads to the points held by the level asset, and so
    // depends on that asset staying alive. An object that is not a route gives null.
    EXPECT_EQ(level->RouteById(3), &level->Asset().FindObject(3)->points);
    EXPECT_EQ(level->RouteById(1), nullptr);

    // A template picked as a file in Tiled is found through the catalogue.
    GameObject* picked = level->ObjectById(5);
    ASSERT_NE(picked, nullptr);
    EXPECT_NE(picked->GetComponent<Sentry>(), nullptr);
    ExpectNear(picked->GetTransform().Position(), {4.5f, 0, -1.5f});

    GameObject* hidden = level->ObjectById(4);
    ASSERT_NE(hidden, nullptr);
    // The object is still built and can be found by its id; it is merely switched off, so game
    // code can activate it later.
    EXPECT_FALSE(hidden->ActiveSelf());

    // A template kept switched off for pools still shows where a level places it.
    GameObject* pooled = level->ObjectById(6);
    ASSERT_NE(pooled, nullptr);
    EXPECT_TRUE(pooled->ActiveSelf());
}

TEST(Level, LoadSceneReplacesSceneObjectsButKeepsSurvivors) {
    AssetDatabase db(FixtureRoot());
    World world;
    GameObject& keeper = world.CreateGameObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    GameObject& old = world.CreateGameObject("Old");
    ASSERT_NE(db.LoadScene("levels/yard", world), nullptr);
    // This load works at once, unlike the one through AssetSystem, so both flags can be read
    // before any Step. After the Step the test looks objects up by name and no longer touches old.
    EXPECT_TRUE(old.IsDestroyed());
    EXPECT_FALSE(keeper.IsDestroyed());
    world.Step(0.02f);
    EXPECT_NE(world.Find("Guard A"), nullptr);
    EXPECT_EQ(world.Find("Old"), nullptr);
    // A bad address leaves the current scene alone.
    EXPECT_EQ(db.LoadScene("levels/nowhere", world), nullptr);
    EXPECT_NE(world.Find("Guard A"), nullptr);
}

TEST(Level, BadObjectsAreReportedAndTheRestLoads) {
    AssetDatabase db(FixtureRoot());
    World world;
    // Drops what was reported when the catalogue opened, so that the exact count below concerns
    // this level alone.
    db.Problems().Clear();
    LogCapture log;
    LevelData* level = db.InstantiateLevel("levels/broken", world);
    ASSERT_NE(level, nullptr);
    const char* expected[] = {
        "levels/broken.tmj: object 'Guard 3' (id 12): field 'Sentry.speed': expected a number, got \"fast\"",
        "levels/broken.tmj: object 'Guard 3' (id 12): field 'Sentry.route': object 99 is not a polyline",
        "levels/broken.tmj: object 'Guard 3' (id 12): field 'Sentry.buddy': no object with id 77",
        "levels/broken.tmj: object 'Guard 3' (id 12): field 'Ghost.x': unknown component \"Ghost\"",
        "levels/broken.tmj: object 'Guard 3' (id 12): field 'mood': unknown property",
        "levels/broken.tmj: object 'Nobody' (id 13): field 'template': \"templates/nope\": unknown address",
        "levels/broken.tmj: object 'Unlisted' (id 14): field 'template': file 'templates/unlisted.json' is "
        "not "
        "listed in the catalogue",
        "levels/broken.tmj: tileset 'tilesets/missing.tsj': field 'source': cannot read file "
        "'levels/tilesets/missing.tsj'",
        "levels/broken.tmj: layer 'floor': field 'data': has 3 tiles, expected 4",
    };
    for (const char* e : expected) {
        EXPECT_TRUE(HasProblem(db.Problems(), e)) << e << "\n" << db.Problems().ToString();
        EXPECT_TRUE(log.Contains(e)) << e;
    }
    // An exact count catches what the loop cannot: a problem reported twice, or a complaint about
    // something that is fine. A new fault in the fixture level needs its own line in the list.
    EXPECT_EQ(db.Problems().Count(), std::size(expected)) << db.Problems().ToString();
    GameObject* guard = level->ObjectById(12);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->GetComponent<Sentry>()->ammo, 6);
    // The unreadable "fast" leaves the speed as it was, while ammo on the same object is still
    // set. One bad property does not discard the others.
    EXPECT_FLOAT_EQ(guard->GetComponent<Sentry>()->speed, 2.5f);
    // Without a usable template there is nothing to build, so the id has no object, although the
    // rest of the level loads.
    EXPECT_EQ(level->ObjectById(13), nullptr);
}

TEST(Level, RotatedShapesAndTileObjectsMapToWorld) {
    // A 64x32 rectangle at (32, 32) turned 90 degrees clockwise: its centre swings below (x, y).
    const Json map =
        Json::parse(R"({"type": "map", "width": 4, "height": 4, "tilewidth": 32, "tileheight": 32,
        "tilesets": [{"firstgid": 1, "name": "t", "tilecount": 8}],
        "layers": [{"type": "objectgroup", "name": "o", "objects": [
          {"id": 1, "name": "r", "x": 32, "y": 32, "width": 64, "height": 32, "rotation": 90},
          {"id": 2, "name": "t", "x": 32, "y": 64, "width": 32, "height": 32, "gid": 5},
          {"id": 3, "name": "p", "x": 32, "y": 32, "rotation": 90, "polygon": [{"x": 0, "y": 0}, {"x": 32, "y": 0}, {"x": 0, "y": 32}]}
        ]}]})");
    ContentProblems problems;
    const auto level = ParseTiledMap(map, "m", "m.tmj", {}, problems);
    EXPECT_TRUE(problems.Empty()) << problems.ToString();
    ASSERT_EQ(level->objects.size(), 3u);
    // In tiles, the corner is (1, 1) and the centre lies (1, 0.5) from it. A clockwise quarter
    // turn with y pointing down maps (x, y) to (-y, x), so the offset becomes (-0.5, 1) and the
    // centre (0.5, 2), which is z = -2 in the world.
    ExpectNear(level->objects[0].position, {0.5f, 0, -2.0f});
    EXPECT_FLOAT_EQ(level->objects[0].yaw, 90);
    // Tiled anchors a tile object at its bottom left corner, not its top left. The centre is thus
    // at pixel (32 + 16, 64 - 16) = (48, 48), or 1.5 tiles each way. Treating y as the top would
    // put it one row too low.
    ExpectNear(level->objects[1].position, {1.5f, 0, -1.5f});
    const auto& poly = level->objects[2];
    EXPECT_TRUE(poly.closed);
    ASSERT_EQ(poly.points.size(), 3u);
    ExpectNear(poly.points[1], {1, 0, -2});  // +x on screen turned clockwise points down the screen
    // The offset (0, 32) turns into (-32, 0). Added to the object's position (32, 32) it gives
    // pixel (0, 32), which is x = 0 and z = -1.
    ExpectNear(poly.points[2], {0, 0, -1});
}

TEST(Level, MalformedMapsAreReportedNotThrown) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // The fifth case is used again by its index after the loop, so add new cases at the end or
    // adjust that index. The text of each is valid JSON; it is malformed only as a map. In the
    // case with tile id 3, the tileset starts at 1 and holds 2 tiles, so it covers ids 1 and 2 and
    // 3 is the first one outside.
    const Case cases[] = {
        {R"({"type": "map", "width": "six", "height": 2, "tilewidth": 32, "tileheight": 32})",
         "map: malformed"},
        {R"({"type": "map", "width": 100000, "height": 100000, "tilewidth": 32, "tileheight": 32})",
         "field 'width': map size 100000 x 100000 is out of range"},
        {R"({"type": "map", "width": 2, "height": 2, "tilewidth": 0, "tileheight": 32})",
         "field 'tilewidth': tile width and height must be positive"},
        {R"({"type": "map", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32, "layers": [7]})",
         "layer 0: malformed"},
        {R"({"type": "map", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32,
             "layers": [{"type": "objectgroup", "name": "o", "objects": [{"id": 1, "x": "left"}, {"id": 2}]}]})",
         "object 0 of layer 'o': malformed"},
        {R"({"type": "map", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32,
             "tilesets": [{"firstgid": 1, "name": "t", "tiles": [{"id": "zero"}]}]})",
         "tileset 't': malformed"},
        {R"({"type": "map", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32,
             "layers": [{"type": "tilelayer", "name": "w", "width": 2, "height": 2, "data": "eJxjYGBgAAAABAAB"}]})",
         "layer 'w': field 'data': expected a list of tile ids"},
        {R"([1, 2])", "not a Tiled map"},
        // Found from outside: a map this size needed gigabytes further on.
        {R"({"type": "map", "width": 2048, "height": 2048, "tilewidth": 32, "tileheight": 32})",
         "field 'width': map size 2048 x 2048 is out of range (at most 256 x 256 tiles"},
        {R"({"type": "map", "width": 2, "height": 1, "tilewidth": 32, "tileheight": 32, "tilesets": [{"firstgid": 1, "name": "t", "tilecount": 2}],
             "layers": [{"type": "tilelayer", "name": "w", "width": 2, "height": 1, "data": [1, -3]}]})",
         "layer 'w': field 'data': tile 1: expected a tile id (a whole number from 0), got -3"},
        {R"({"type": "map", "width": 2, "height": 1, "tilewidth": 32, "tileheight": 32, "tilesets": [{"firstgid": 1, "name": "t", "tilecount": 2}],
             "layers": [{"type": "tilelayer", "name": "w", "width": 2, "height": 1, "data": [1.5, 1]}]})",
         "layer 'w': field 'data': tile 0: expected a tile id (a whole number from 0), got 1.5"},
        {R"({"type": "map", "width": 2, "height": 1, "tilewidth": 32, "tileheight": 32, "tilesets": [{"firstgid": 1, "name": "t", "tilecount": 2}],
             "layers": [{"type": "tilelayer", "name": "w", "width": 2, "height": 1, "data": [1, 3]}]})",
         "layer 'w': field 'data': tile id 3 is in none of the map's tilesets"},
        {R"({"type": "map", "width": 2, "height": 1, "tilewidth": 32, "tileheight": 32,
             "layers": [{"type": "tilelayer", "name": "w", "width": 2, "height": 1, "encoding": "base64", "compression": "lz4", "data": "AAAA"}]})",
         "layer 'w': field 'data': unknown compression \"lz4\" (set Tile Layer Format"},
        {R"({"type": "map", "width": 2, "height": 1, "tilewidth": 32, "tileheight": 32,
             "layers": [{"type": "tilelayer", "name": "w", "width": 2, "height": 1, "offsetx": 5, "data": [0, 0]}]})",
         "layer 'w': field 'offsetx': a tile layer must be offset by whole tiles"},
        {R"({"type": "map", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32,
             "layers": [{"type": "objectgroup", "name": "o", "objects": [{"id": 4, "name": "p", "properties": {"template": "x"}}]}]})",
         "object 'p' (id 4): field 'properties': expected a list of properties, got an object"},
        {R"({"type": "map", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32,
             "layers": [{"type": "objectgroup", "name": "o", "objects": [{"id": 4, "name": "p",
               "properties": [{"name": "template", "type": "string", "value": ""}]}]}]})",
         "object 'p' (id 4): field 'template': expected a template address, got \"\""},
        {R"({"type": "map", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32,
             "layers": [{"type": "objectgroup", "name": "o", "objects": [{"id": 4, "template": "t/guard.tj", "x": 1, "y": 1}]}]})",
         "object '' (id 4): field 'template': Tiled template 't/guard.tj': cannot read"},
    };
    for (const Case& c : cases) {
        ContentProblems problems;
        std::shared_ptr<LevelAsset> level;
        EXPECT_NO_THROW(level = ParseTiledMap(Json::parse(c.json), "m", "m.tmj", {}, problems)) << c.json;
        // A level comes back even when the input is not a map at all, so callers have to look at
        // the problems, not at the pointer, to learn whether parsing went well.
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(HasProblem(problems, std::string("m.tmj: ") + c.problem)) << c.json << "\n"
                                                                              << problems.ToString();
    }
    // The good object next to a malformed one is kept.
    ContentProblems problems;
    const auto level = ParseTiledMap(Json::parse(cases[4].json), "m", "m.tmj", {}, problems);
    // Object 1 is dropped for its text in x. Object 2 gives no position at all and is kept, so a
    // missing coordinate is acceptable where a wrongly typed one is not.
    ASSERT_EQ(level->objects.size(), 1u);
    EXPECT_EQ(level->objects[0].id, 2);
}

TEST(Level, DeeplyNestedGroupsAreRefusedNotRecursedInto) {
    // Found from outside: 5,000 nested groups overflowed the stack under ASan.
    // Built in place: copying a value this deep would itself recurse.
    Json map = {{"type", "map"},   {"width", 2},       {"height", 2},
                {"tilewidth", 32}, {"tileheight", 32}, {"infinite", true}};
    // Points at the value still to be filled in. Indexing with a new key creates it as null, and
    // each round replaces that null with an array holding one more group.
    Json* at = &map["layers"];
    for (int i = 0; i < 5000; ++i) {
        *at = Json::array({Json::object()});
        // A reference, not a copy, so that the names are written into the tree itself and the
        // address taken from it below stays part of that tree.
        Json& group = (*at)[0];
        group["type"] = "group";
        group["name"] = "g" + std::to_string(i);
        at = &group["layers"];
    }
    *at = Json::array({{{"type", "objectgroup"}, {"name", "deep"}, {"objects", Json::array()}}});
    ContentProblems problems;
    ParseTiledMap(map, "m", "m.tmj", {}, problems);
    EXPECT_TRUE(HasProblem(problems, "field 'layers': groups nest deeper than 32 levels"))
        << problems.ToString();
    // The same as Tiled's XML.
    std::string xml = R"(<map orientation="orthogonal" width="2" height="2" tilewidth="32" tileheight="32">)";
    // All opening tags come first and then as many closing ones, which keeps the document well
    // formed. A failure can then be blamed on depth and not on bad XML.
    for (int i = 0; i < 5000; ++i) xml += "<group name=\"g\">";
    for (int i = 0; i < 5000; ++i) xml += "</group>";
    xml += "</map>";
    std::string error;
    const auto doc = TiledXmlToJson(xml, error);
    // The conversion has to succeed even at this depth. The limit is applied afterwards by
    // ParseTiledMap, so both formats share one rule and one message.
    ASSERT_TRUE(doc) << error;
    ContentProblems xmlProblems;
    ParseTiledMap(*doc, "m", "m.tmx", {}, xmlProblems);
    EXPECT_TRUE(HasProblem(xmlProblems, "field 'layers': groups nest deeper than 32 levels"))
        << xmlProblems.ToString();
}

TEST(Level, ClassPropertiesFillOmittedMembersAndFilePropertiesNameCatalogueEntries) {
    AssetDatabase db(FixtureRoot());
    World world;
    LevelData* level = db.InstantiateLevel("levels/classes", world);
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(HasProblem(db.Problems(), "classes.tmj")) << db.Problems().ToString();
    // Tiled left out y and z, which equal the class default 0; the template had (1, 2, 3).
    Sentry* offset = level->ObjectById(1)->GetComponent<Sentry>();
    ExpectNear(offset->offset, {4, 0, 0});
    // Checks that filling in omitted members stays within the class property and does not reset
    // other fields of the component.
    EXPECT_EQ(offset->ammo, 3);  // the template's, untouched
    // A component's class property sets the members it holds (a Vector3 member filled from its
    // class default) and leaves the template's other values.
    Sentry* whole = level->ObjectById(2)->GetComponent<Sentry>();
    EXPECT_EQ(whole->ammo, 7);
    ExpectNear(whole->offset, {0, 0, 2});
    // Speed and call sign are not part of what the level sets, so they must not fall back to the
    // defaults of a fresh component, where speed is 1.
    EXPECT_FLOAT_EQ(whole->speed, 2.5f);
    EXPECT_EQ(whole->callSign, "S");
    // A file chosen in Tiled, relative to the map, names its catalogue address.
    EXPECT_EQ(level->ObjectById(3)->GetComponent<Sentry>()->model.address, "templates/post");
}

TEST(Level, AMapWhoseTypeIsNotAStringIsReportedNotThrown) {
    // Found by fuzzing: the map's own "type" was read with a throwing accessor.
    ContentProblems problems;
    // Declared outside the macro, since the statement inside it runs in a block of its own and the
    // result is needed afterwards.
    std::shared_ptr<LevelAsset> level;
    EXPECT_NO_THROW(level =
                        ParseTiledMap(Json::parse(R"({"type": {"width": 3}})"), "m", "m.tmj", {}, problems));
    // The wrong type is treated like any other input that is not a map: a level object is still
    // returned and the reason is in the problems.
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(HasProblem(problems, "m.tmj: not a Tiled map"));
}

}  // namespace
}  // namespace vantora::test
