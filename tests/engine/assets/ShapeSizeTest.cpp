// Rectangles and ellipses drawn in Tiled size their template's collider: a box takes the width
// and depth (its height stays), a sphere half the larger side; a point leaves the template's size.
// Linked with every registered type, as the game is, so the colliders are known by name.
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/LevelData.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "tests/engine/assets/TiledExport.h"

namespace vantora::test {
namespace {
namespace fs = std::filesystem;

TEST(TiledShapes, RectanglesAndEllipsesSizeTheTemplatesCollider) {
    Scratch scratch("tiled-shapes");
    fs::copy(VANTORA_SOURCE_DIR "/tests/fixtures/tiled/shapes", scratch.dir, fs::copy_options::recursive);
    fs::create_directories(scratch.dir / "out");
    for (const char* ext : {"tmj", "tmx"}) {
        const std::string error = ExportWithTiled(scratch.dir / "src" / "shapes.tmx",
                                                  scratch.dir / "out" / (std::string("shapes.") + ext));
        ASSERT_TRUE(error.empty()) << error;
    }
    for (const char* format : {"tmj", "tmx"}) {
        SCOPED_TRACE(format);
        AssetDatabase db(scratch.dir);
        World world;
        LevelData* level = db.InstantiateLevel(std::string(format) + "/shapes", world);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(db.Problems().Empty()) << db.Problems().ToString();
        const BoxCollider* box = level->ObjectById(1)->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->size.x, 3);
        EXPECT_FLOAT_EQ(box->size.y, 1.5f);
        EXPECT_FLOAT_EQ(box->size.z, 2);
        EXPECT_TRUE(box->isTrigger);
        const SphereCollider* ball = level->ObjectById(2)->GetComponent<SphereCollider>();
        ASSERT_NE(ball, nullptr);
        EXPECT_FLOAT_EQ(ball->radius, 1);
        const BoxCollider* unsized = level->ObjectById(4)->GetComponent<BoxCollider>();
        ASSERT_NE(unsized, nullptr);
        EXPECT_FLOAT_EQ(unsized->size.x, 1);
        EXPECT_FLOAT_EQ(unsized->size.z, 1);
    }
}

}  // namespace
}  // namespace vantora::test
