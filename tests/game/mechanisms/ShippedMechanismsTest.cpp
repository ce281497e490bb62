// The shipped mechanism templates and the levels that use them: the locked door of Harbour 3
// closes its wall gap until the ninja brings the key, and the power button of Harbour 2 switches
// off the laser gate across a doorway (positions read from the maps).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/app/App.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/LevelData.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/Destructible.h"
#include "game/flow/LevelBuilder.h"
#include "game/mechanisms/Door.h"
#include "game/mechanisms/Exit.h"
#include "game/mechanisms/LaserGate.h"
#include "game/mechanisms/LaserGatePatrol.h"
#include "game/mechanisms/LaserWallCollider.h"
#include "game/mechanisms/PowerButton.h"
#include "game/opponents/Enemy.h"
#include "tests/game/mechanisms/MechanismsFixture.h"
#include "tests/support/TestSupport.h"

namespace vantora::game::testing {
namespace {

// Runs the shipped assets from the source tree in the headless world. Make creates a single
// template and Load a whole level with its walls, and both require that the asset database reports
// no problems. Load neither populates the level nor builds its meshes; tests that need the player
// or the coloured geometry call LevelBuilder afterwards.
class ShippedMechanismsTest : public MechanismsTest {
  protected:
    void SetUp() override {
        MechanismsTest::SetUp();
        App::SetDataDir(dataDir.Path());  // the level's player reads a save record: never the real one
        // The base SetUp has just replaced the world, so the asset system must be added again and
        // the pointer taken anew; the old one went with the old world.
        assets = &world->AddSystem<AssetSystem>(*world, VANTORA_SOURCE_DIR "/assets");
    }
    // The world goes first, while the data directory still points to the temporary one, so a save
    // written during its destruction would land there.
    void TearDown() override {
        MechanismsTest::TearDown();
        App::SetDataDir({});
    }
    // Belongs to the fixture and not to the world, so it outlasts a TearDown and SetUp repeated
    // within one test.
    vantora::testing::TempDir dataDir;
    AssetDatabase& Db() { return assets->Database(); }
    GameObject* Make(const char* address) {
        GameObject* g = Db().Instantiate(address, nullptr, *world);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. The callers check the returned pointer themselves.
        EXPECT_TRUE(Db().Problems().Empty()) << address << ": " << Db().Problems().ToString();
        return g;
    }
    // The level's objects, with its walls as one static collider.
    void Load(const char* address) {
        // A failed ASSERT in here leaves only Load; the calling test still goes on with its next
        // line.
        level = Db().InstantiateLevel(address, *world);
        ASSERT_NE(level, nullptr) << address;
        ASSERT_TRUE(Db().Problems().Empty()) << Db().Problems().ToString();
        std::vector<WallBox> boxes;
        for (const auto& wall : level->Geometry().walls)
            boxes.push_back(WallBox{wall.center, wall.halfExtents, 0});
        GameObject& walls = world->CreateGameObject("Walls");
        // The layer that the door and gate tests cast their rays against; on another layer the
        // walls would be missed.
        walls.SetLayer(Layers::NameToLayer("Obstacle"));
        walls.SetStatic(true);
        walls.AddComponent<StaticWallsCollider>().SetBoxes(std::move(boxes));
        Step();
    }
    AssetSystem* assets = nullptr;
    LevelData* level = nullptr;
};

// Checks the references that the hand-built mechanisms in the other tests set in code, but which
// here have to come from the template data.
TEST_F(ShippedMechanismsTest, TemplatesComeWiredUp) {
    GameObject* door = Make("templates/mechanisms/door");
    ASSERT_NE(door, nullptr);
    Door& d = *door->GetComponent<Door>();
    EXPECT_TRUE(d.duringOpeningClip && d.finishedOpeningClip) << "both sounds load";
    ASSERT_TRUE(d.audioSource);
    ASSERT_TRUE(d.myAnimation);
    GameObject& leaf = door->GetTransform().GetChild(0)->GetGameObject();
    EXPECT_NE(leaf.GetComponent<Collider>(), nullptr);
    EXPECT_EQ(&d.myAnimation->GetGameObject(), &leaf)
        << "the animation moves the leaf that carries the blocking box";

    for (const char* address :
         {"templates/mechanisms/laser-gate", "templates/mechanisms/laser-gate-patrol"}) {
        GameObject* gate = Make(address);
        ASSERT_NE(gate, nullptr);
        LaserGate& g = *gate->GetComponent<LaserGate>();
        ASSERT_TRUE(g.laser) << address;
        ASSERT_TRUE(g.patrol) << address;
        LaserWallCollider* wall = g.laser->GetComponent<LaserWallCollider>();
        ASSERT_NE(wall, nullptr) << address;
        // The beam must point back to this very gate, as its contacts are meant for the gate that
        // owns it.
        EXPECT_EQ(wall->laserGate.Get(), &g) << address;
        EXPECT_TRUE(g.laser->GetComponent<Collider>()->isTrigger) << address;
        EXPECT_TRUE(g.patrol->gateTransform) << address;
    }
    // The patrol's movement is checked only after a frame has run. The patrolling template must
    // then be playing, while the fixed one has built no movement at all.
    Step();
    EXPECT_TRUE(world->Find("LaserGatePatrol")->GetComponent<LaserGatePatrol>()->sequence.IsPlaying());
    EXPECT_FALSE(world->Find("LaserGate")->GetComponent<LaserGatePatrol>()->sequence.IsActive());

    GameObject* button = Make("templates/mechanisms/power-button");
    ASSERT_NE(button, nullptr);
    PowerButton& b = *button->GetComponent<PowerButton>();
    EXPECT_TRUE(b.button);
    ASSERT_TRUE(b.audioSource);
    EXPECT_TRUE(b.audioSource->Clip()) << "the press sound loads";
    ASSERT_EQ(b.cables.size(), 1u);
    ASSERT_TRUE(b.cables[0]);
    MeshRenderer* cable = b.cables[0]->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(cable, nullptr);
    EXPECT_GT(cable->GetMaterial(0)->GetFloat("_Blink"), 0.5f) << "the cable blinks until pressed";
}

TEST_F(ShippedMechanismsTest, Harbour3sDoorClosesTheGapUntilTheNinjaBringsTheKey) {
    Load("levels/w1-3");
    GameObject* door = world->Find("Door");
    GameObject* exit = world->Find("Exit");
    ASSERT_TRUE(door && exit);
    // Positions from the map: the door faces along its passage; "out" points away from the exit.
    const Vector3 at = door->GetTransform().Position(), along = door->GetTransform().Forward();
    // Where the exit lies ahead of the door the dot product is positive and the direction is
    // flipped, so "out" leads away from the exit whichever way the map turns the door.
    const Vector3 out = glm::dot(exit->GetTransform().Position() - at, along) > 0 ? -along : along;
    // Along the passage, from the exit's side toward the other.
    auto firstHit = [&] {
        // Starts 2.5 m from the door on the exit's side, 1 m up, and passes through the doorway.
        // Triggers are ignored, so only solid obstacles can stop it.
        return Physics::Raycast(at - out * 2.5f + Vector3{0, 1, 0}, out, 40, Layers::GetMask({"Obstacle"}),
                                QueryTriggerInteraction::Ignore);
    };
    auto hit = firstHit();
    ASSERT_TRUE(hit);
    // 2.4 of the 2.5 m: the ray stops at the leaf's near face, 0.1 m before the door's position.
    EXPECT_NEAR(hit->distance, 2.4f, 0.05f) << "the door's leaf fills the gap";

    // Standing 6 m out with the key: still shut. Within 3 m: open.
    PlayerController& ninja = Ninja(at + out * 6.0f);
    ninja.SetHasKey(true);
    // Two seconds is more than an opening takes, so a door that wrongly reacted at 6 m would be
    // noticed.
    StepSeconds(2);
    EXPECT_FALSE(door->GetComponent<Door>()->isOpen);
    ninja.GetTransform().SetPosition(at + out * 2.9f);
    StepSeconds(1.5f);
    EXPECT_TRUE(door->GetComponent<Door>()->isOpen);
    EXPECT_FALSE(ninja.HasKey());
    // The same ray again. The ninja now stands in its path, 5.4 m from the start, but on the
    // Player layer, which the mask leaves out, so only the leaf's move can lengthen the distance.
    hit = firstHit();
    ASSERT_TRUE(hit);
    EXPECT_GT(hit->distance, 9.0f) << "the ray now reaches the far wall";
}

TEST_F(ShippedMechanismsTest, Harbour2sButtonSwitchesOffTheGateAcrossADoorway) {
    Load("levels/w1-2");
    GameObject* gateObject = world->Find("LaserGate");
    GameObject* buttonObject = world->Find("PowerButton");
    ASSERT_NE(gateObject, nullptr);
    ASSERT_NE(buttonObject, nullptr);
    LaserGate& gate = *gateObject->GetComponent<LaserGate>();
    PowerButton& button = *buttonObject->GetComponent<PowerButton>();
    // The link between the two comes from the map; without it the press would leave the gate on.
    EXPECT_EQ(button.target.Get(), gateObject);
    // The beam spans a 1 m doorway: along it a wall (or its post) within half a metre either way,
    // across it open floor on both sides.
    const Vector3 middle = gateObject->GetTransform().Position() + Vector3{0, 1, 0};
    const Vector3 beam = glm::normalize(gate.laser->GetTransform().Forward());
    // A quarter turn in the floor plane: a beam along (0, 0, 1) gives (-1, 0, 0), so the two
    // directions are at right angles.
    const Vector3 across{-beam.z, 0, beam.x};
    const std::uint32_t walls = Layers::GetMask({"Obstacle"});
    // Both ways along the beam must meet a wall close by, and both ways across it must be free for
    // 1.5 m. Together that describes a doorway and rules out a beam standing in the open or inside
    // a wall.
    for (const float side : {1.0f, -1.0f}) {
        const auto jamb = Physics::Raycast(middle, beam * side, 3, walls, QueryTriggerInteraction::Ignore);
        ASSERT_TRUE(jamb) << "no wall along the beam";
        EXPECT_LT(jamb->distance, 0.6f);
        EXPECT_FALSE(Physics::Raycast(middle, across * side, 1.5f, walls, QueryTriggerInteraction::Ignore))
            << "the beam does not cross a doorway";
    }
    ASSERT_TRUE(gate.laser->ActiveInHierarchy());

    // Placed right on the button, so the first frame already presses it.
    Ninja(buttonObject->GetTransform().Position());
    Step();
    EXPECT_EQ(button.currentState, PowerButton::State::off);
    EXPECT_FALSE(gate.laser->ActiveInHierarchy());
}

// With 10 per tick the health goes 25, 15, 5, -5, so the third tick fells the guard and a fourth
// would show as a further drop.
TEST_F(ShippedMechanismsTest, AGuardInTheBeamTakesTicksUntilItFallsAndNoneAfter) {
    GameObject* gate = Make("templates/mechanisms/laser-gate");
    GameObject* guard = Make("templates/guards/pistol-guard");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(guard, nullptr);
    Enemy& enemy = *guard->GetComponent<Enemy>();
    enemy.healthPoints = 25;  // three ticks of the shipped gate's 10
    guard->GetTransform().SetPosition({4, 0, 0});
    // Half a second at 4 m first, to show that the guard loses no health outside the beam.
    StepSeconds(0.5f);
    ASSERT_EQ(enemy.HealthPoints(), 25);
    guard->GetTransform().SetPosition({0, 0, 0});
    StepSeconds(0.5f);
    EXPECT_EQ(enemy.HealthPoints(), 15) << "hit at once on walking in";
    // Brings the time in the beam to 2.7 s, enough for the second and third ticks.
    StepSeconds(2.2f);
    EXPECT_LE(enemy.HealthPoints(), 0) << "down after the third tick";
    // Compared with itself later and not with zero, since the last tick takes the health below it.
    const int after = enemy.HealthPoints();
    StepSeconds(3);
    EXPECT_EQ(enemy.HealthPoints(), after) << "no tick on the fallen guard or its limbs";
    EXPECT_FALSE(gate->GetComponent<LaserGate>()->IsDamaging(&enemy));
}

TEST_F(ShippedMechanismsTest, ALevelsExitIsAnExitPadWithItsSoundThatTheNinjaPlays) {
    Load("levels/w1-1");
    // Load only creates the level's own objects; the ninja looked up below is there after this
    // call.
    LevelBuilder::Populate(*level);
    GameObject* exitObject = world->Find("Exit");
    ASSERT_NE(exitObject, nullptr);
    Exit* exit = exitObject->GetComponent<Exit>();
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(exit->teleportSound);
    EXPECT_TRUE(exit->teleportSound->Clip()) << "the teleport sound loads";
    PlayerController* ninja = PlayerController::Of(*world);
    ASSERT_NE(ninja, nullptr) << "the level's ninja";
    Step();
    EXPECT_FALSE(exit->teleportSound->IsPlaying());
    // Reports the contact directly, so the test depends on neither the player's movement nor a
    // physics overlap.
    ninja->EnterTrigger(*exitObject);
    EXPECT_TRUE(exit->teleportSound->IsPlaying());
}

// Loads one level from each world and reads the vertex colours of the built meshes. The floor must
// contain the exact colour listed, while the walls only have to differ from world to world.
TEST_F(ShippedMechanismsTest, EachWorldBuildsItsFloorAndWallsInItsOwnColours) {
    // The harbour keeps the default stone; the foundry and the mansion set theirs in the map.
    const struct {
        const char* level;
        Color floor;
    } cases[] = {{"levels/w1-6", {0.36f, 0.38f, 0.42f, 1}},
                 {"levels/w2-1", {0x6e / 255.0f, 0x5c / 255.0f, 0x48 / 255.0f, 1}},
                 {"levels/w3-1", {0x7a / 255.0f, 0x3a / 255.0f, 0x3e / 255.0f, 1}}};
    std::vector<Color> walls;
    for (const auto& c : cases) {
        // Takes down the previous level, or on the first pass the empty world from the test's
        // start, so that the lookup by name cannot find an older mesh.
        TearDown();
        SetUp();
        Load(c.level);
        LevelBuilder::Build(*level);
        // The built meshes (the fixture's own "Walls" collider has none).
        auto colours = [&](const char* name) {
            // Both the name and a mesh are required. An empty result means that nothing was built,
            // which the ASSERTs below report before front() is called on it.
            for (MeshFilter* f : world->FindObjectsOfType<MeshFilter>())
                if (f->GetGameObject().Name() == name && f->GetMesh()) return f->GetMesh()->Colors();
            return std::vector<Color>{};
        };
        const std::vector<Color> floor = colours("Floor");
        ASSERT_FALSE(floor.empty()) << c.level;
        EXPECT_NE(std::find(floor.begin(), floor.end(), c.floor), floor.end()) << c.level;
        const std::vector<Color> wall = colours("Walls");
        ASSERT_FALSE(wall.empty()) << c.level;
        // The first vertex stands for the whole wall mesh and is compared with the worlds already
        // seen: none for the first, two for the third.
        for (const Color& other : walls) EXPECT_NE(wall.front(), other) << c.level << " shares a wall colour";
        walls.push_back(wall.front());
    }
}

// Only the shelf is told to break; the vase, its child with a Destructible of its own, has to
// follow without being touched by the test.
TEST_F(ShippedMechanismsTest, TheMansionsVaseBreaksWithTheShelfItStandsOn) {
    GameObject* shelf = Make("templates/props/shelf-with-vase");
    ASSERT_NE(shelf, nullptr);
    Transform* vaseObject = shelf->GetTransform().Find("Vase");
    ASSERT_NE(vaseObject, nullptr);
    auto* carrier = shelf->GetComponent<Destructible>();
    auto* vase = vaseObject->GetGameObject().GetComponent<Destructible>();
    ASSERT_TRUE(carrier && vase);
    // A frame with nothing happening shows that the vase does not break just by standing there.
    Step();
    EXPECT_FALSE(vase->broke);
    carrier->Break(false);
    // The vase is checked only after another frame, so the test does not demand that it breaks
    // within the Break call itself.
    Step();
    EXPECT_TRUE(carrier->broke);
    EXPECT_TRUE(vase->broke) << "the vase on the shelf goes down with it";
}

}  // namespace
}  // namespace vantora::game::testing
