// The automatic player's hand in a level, driven frame by frame: it ranks coins by the walk to
// where they start flying to the ninja, not by the straight line, and with the key in hand it
// walks to the door that cuts off the exit, wherever the exit lies beyond it.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/bot/BotPilot.h"
#include "game/mechanisms/Door.h"
#include "game/opponents/Enemy.h"
#include "game/player/Coin.h"
#include "game/player/Key.h"
#include "tests/support/PlayRig.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

namespace {

TEST(BotPilot, TheWalkToACoinEndsWhereItStartsToFly) {
    using Path = std::vector<Vector3>;
    const struct Case {
        const char* what;
        Path path;
        Vector3 at;
        float within;
        std::optional<float> walk;
    } cases[] = {
        {"already in reach", {{0, 0, 0}, {10, 0, 0}}, {1, 0, 2}, 3, 0.0f},
        {"the first leg enters the circle", {{0, 0, 0}, {10, 0, 0}}, {5, 0, 2}, 3, 5.0f - std::sqrt(5.0f)},
        {"the second leg enters it",
         {{0, 0, 0}, {4, 0, 0}, {4, 0, 10}},
         {6, 0, 8},
         3,
         4.0f + 8.0f - std::sqrt(5.0f)},
        {"round a wall to the far side",
         {{0, 0, 0}, {0, 0, -5}, {6, 0, -5}, {6, 0, 0}},
         {6, 0, 0.3f},
         0.5f,
         15.8f},
        {"the path passes it by", {{0, 0, 0}, {10, 0, 0}}, {5, 0, 5}, 3, std::nullopt},
        {"the path stops short", {{0, 0, 0}, {2, 0, 0}}, {8, 0, 0}, 3, std::nullopt},
        {"no path", {}, {0, 0, 0}, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto walk = BotPilot::WalkUntilNear(c.path, c.at, c.within);
        ASSERT_EQ(walk.has_value(), c.walk.has_value()) << c.what;
        if (walk) {
            EXPECT_NEAR(*walk, *c.walk, 1e-4f) << c.what;
        }
    }
}

class BotPilotPlay : public PlayTest {
  protected:
    // Moves the stick as the pilot says for up to `frames` frames, until `until` holds.
    static bool Pilot(PlayRig& rig, BotPilot& pilot, int frames, const std::function<bool()>& until) {
        return rig.Frames(frames, [&] {
            if (until()) return true;
            rig.stick->value = pilot.Steer(rig.GetWorld());
            return false;
        });
    }
    static void PutNinja(Vector3 at) {
        PlayerController* ninja = PlayRig::Ninja();
        ninja->GetComponent<Rigidbody>()->SetPosition({at.x, ninja->Position().y, at.z});
    }
    // The guards leave: these walks are about the way, not about staying unseen.
    static void SendGuardsHome(World& world) {
        for (Enemy* e : world.FindObjectsOfType<Enemy>()) e->GetGameObject().SetActive(false);
    }
};

// A copy of the shipped content with one more level, a room that no shipped level needs: two
// coins, one in the open and one a little nearer as the crow flies but behind a thick wall.
std::filesystem::path ContentWithCoinRoom(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    fs::path assets = dir / "assets";
    fs::remove_all(assets);
    fs::create_directories(dir);
    fs::copy(VANTORA_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    fs::copy_file(VANTORA_SOURCE_DIR "/tests/fixtures/bot/coins-round-a-wall.tmj",
                  assets / "levels" / "coins-round-a-wall.tmj");
    std::ifstream in(assets / "catalogue.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string catalogue = text.str();
    const std::string opening = "\"assets\": [";
    const auto at = catalogue.find(opening);
    if (at == std::string::npos) {
        ADD_FAILURE() << "the catalogue has no asset list";
        return assets;
    }
    catalogue.insert(at + opening.size(),
                     "\n    {\"address\": \"levels/coins-round-a-wall\", \"kind\": \"level\", \"labels\": "
                     "[\"Level\"], \"file\": \"levels/coins-round-a-wall.tmj\"},");
    std::ofstream(assets / "catalogue.json") << catalogue;
    return assets;
}

TEST_F(BotPilotPlay, TheCoinInTheOpenComesBeforeTheOneAWallAway) {
    const std::filesystem::path assets = ContentWithCoinRoom(dir.string() + "-content");
    int fetched = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        PlayRig rig("levels/coins-round-a-wall", assets.string());
        ASSERT_TRUE(rig.StartLevel()) << "seed " << seed;
        World& world = rig.GetWorld();
        Coin* walled = world.Find("WalledCoin") ? world.Find("WalledCoin")->GetComponent<Coin>() : nullptr;
        Coin* open = world.Find("OpenCoin") ? world.Find("OpenCoin")->GetComponent<Coin>() : nullptr;
        ASSERT_TRUE(walled && open);
        // East of the wall, level with the walled coin: it is nearer as the crow flies, the open
        // coin is nearer by the walk to where it flies.
        const Vector3 w = walled->GetTransform().Position(), o = open->GetTransform().Position();
        const Vector3 spot{11.6f, 0, w.z};
        ASSERT_LT(std::hypot(w.x - spot.x, w.z - spot.z), std::hypot(o.x - spot.x, o.z - spot.z));
        ASSERT_GT(std::hypot(w.x - spot.x, w.z - spot.z), walled->collectionDistance);
        PutNinja(spot);
        rig.Frames(2);
        BotRandom random(seed);
        BotPilot pilot;
        pilot.Forget(random);
        // A coin is taken once it flies, and stays taken after it has arrived and switched off.
        auto taken = [](const Coin& c) { return c.collected || !c.GetGameObject().ActiveSelf(); };
        bool walledFirst = false, openTaken = false;
        Pilot(rig, pilot, 20 * 60, [&] {
            walledFirst = walledFirst || (taken(*walled) && !openTaken);
            openTaken = openTaken || taken(*open);
            return rig.LevelEnded();
        });
        EXPECT_FALSE(walledFirst) << "seed " << seed << ": it went round the wall for the nearer coin first";
        EXPECT_EQ(rig.Sent("level_completed"), 1) << "seed " << seed;
        fetched += openTaken;
        TearDown();
        SetUp();
    }
    EXPECT_GT(fetched, 0) << "no seed fetched the open coin";
    std::filesystem::remove_all(assets.parent_path());
}

TEST_F(BotPilotPlay, WithTheKeyItWalksToTheDoorThatCutsOffTheExit) {
    PlayRig rig("levels/w1-3");
    ASSERT_TRUE(rig.StartLevel());
    World& world = rig.GetWorld();
    SendGuardsHome(world);
    Door* door = world.FindObjectOfType<Door>();
    game::Key* key = world.FindObjectOfType<game::Key>();
    GameObject* exit = world.Find("Exit");
    ASSERT_TRUE(door && key && exit);
    // The exit lies beyond the door and further from it than the door's reach, so the walk
    // toward the exit alone ends against a wall, not at the door.
    const Vector3 d = door->GetTransform().Position(), e = exit->GetTransform().Position();
    ASSERT_GT(std::hypot(d.x - e.x, d.z - e.z), door->interactionDistance + 2);
    // Where the key lay, with the key in hand.
    const Vector3 k = key->GetTransform().Position();
    key->GetGameObject().SetActive(false);
    PutNinja(k);
    PlayRig::Ninja()->SetHasKey(true);
    rig.Frames(2);
    BotRandom random(1);
    BotPilot pilot;
    pilot.Forget(random);
    EXPECT_TRUE(Pilot(rig, pilot, 40 * 60, [&] { return door->isOpen; }))
        << "the door is still shut; the ninja stands at " << PlayRig::Ninja()->Position().x << ", "
        << PlayRig::Ninja()->Position().z;
    EXPECT_TRUE(Pilot(rig, pilot, 40 * 60, [&] { return rig.LevelEnded(); }))
        << "the exit was not reached; the ninja stands at " << PlayRig::Ninja()->Position().x << ", "
        << PlayRig::Ninja()->Position().z;
    EXPECT_EQ(rig.Sent("level_completed"), 1);
}

}  // namespace
