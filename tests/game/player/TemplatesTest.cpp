/*
 * Checks that objects described in the fixture assets come to life with the right fields, and that
 * the player picks, records and loads its skin. The authored-object tests instantiate from the
 * asset database and require its problem list to be empty. The skin selection test replaces the
 * catalogue's static lookup and availability hooks, runs a player against a small in-memory run
 * record, and compares what is worn, recorded and saved. Those hooks outlive a world, so both skin
 * tests reset them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/AssetSystem.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/DedicatedMultiPooler.h"
#include "game/combat/EffectManager.h"
#include "game/core/GameContext.h"
#include "game/player/IRunRecord.h"
#include "game/player/PlayerController.h"
#include "game/player/SkinCatalog.h"

using namespace vantora;
using namespace vantora::game;

namespace {
std::filesystem::path Fixtures() {
    return std::filesystem::path(VANTORA_SOURCE_DIR) / "tests/game/player/fixtures";
}
}  // namespace

TEST(PlayerTemplates, AuthoredPoolsHandOutCatalogueCopiesThatReturnThemselves) {
    // The template cache is static and outlives a world, so the test both starts and ends with it
    // empty.
    ObjectTemplate::ClearCache();
    World world;
    AssetSystem& assets = world.AddSystem<AssetSystem>(world, Fixtures());
    ASSERT_NE(assets.Database().Instantiate("templates/pools", nullptr, world), nullptr);
    ASSERT_TRUE(assets.Database().Problems().Empty()) << assets.Database().Problems().ToString();

    DedicatedObjectPooler* pool = DedicatedObjectPooler::GetPoolerByString("BulletPool");
    ASSERT_NE(pool, nullptr);
    GameObject* bullet = pool->GetObject(true, true);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Name(), "Bullet");
    EXPECT_EQ(bullet->Layer(), Layers::NameToLayer("Bullet"));
    // 30 frames of 0.02 s make 0.6 s, which has to cover the delay authored for the bullet.
    for (int i = 0; i < 30; ++i) world.Step(0.02f);  // its TurnOffAfterTime hands it back
    EXPECT_FALSE(bullet->ActiveSelf());
    EXPECT_EQ(pool->GetObject(true, true), bullet);

    auto* multi =
        dynamic_cast<DedicatedMultiPooler*>(DedicatedObjectPooler::GetPoolerByString("CustomBulletPool"));
    ASSERT_NE(multi, nullptr);
    auto same = ObjectTemplate::FromAddress("templates/bullet", "test");
    EXPECT_EQ(same, pool->objectReference) << "one address, one template";
    EXPECT_NE(multi->GetObject(same, true, true), nullptr);
    EXPECT_NE(EffectManager::Of(world), nullptr);
    EXPECT_EQ(ObjectTemplate::FromAddress("templates/missing", "test"), nullptr);
    ObjectTemplate::ClearCache();
}

TEST(PlayerTemplates, AuthoredNinjaFields) {
    World world;
    AssetSystem& assets = world.AddSystem<AssetSystem>(world, Fixtures());
    GameObject* ninja = assets.Database().Instantiate("templates/ninja", nullptr, world);
    ASSERT_NE(ninja, nullptr);
    ASSERT_TRUE(assets.Database().Problems().Empty()) << assets.Database().Problems().ToString();
    auto* p = ninja->GetComponent<PlayerController>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->stealthWhenStanding);
    EXPECT_FLOAT_EQ(p->movementSpeed, 5);
    EXPECT_FLOAT_EQ(p->padDeadZone, 0.2f);
    ASSERT_NE(p->healthbarCanvas.Get(), nullptr);
    EXPECT_EQ(p->healthbarCanvas->Name(), "Healthbar");
    EXPECT_EQ(PlayerController::Of(world), p);
}

namespace {
// Health and armor are fixed and their setters drop the value, so just the skin choice, the
// unlocked list and the number of saves can change.
struct SkinRecord : IRunRecord {
    std::string skin;
    std::vector<std::string> unlocked;
    int saves = 0;
    int PlayerHealth() const override { return 100; }
    void SetPlayerHealth(int) override {}
    int PlayerArmor() const override { return 0; }
    void SetPlayerArmor(int) override {}
    std::string SelectedSkin() const override { return skin; }
    // Selecting also unlocks, at most once per address, so a default recorded for the player ends
    // up in the unlocked list without a separate call.
    void SelectSkin(const std::string& a) override {
        skin = a;
        if (std::find(unlocked.begin(), unlocked.end(), a) == unlocked.end()) unlocked.push_back(a);
    }
    bool HasUnlockedSkin(const std::string& a) const override {
        return std::find(unlocked.begin(), unlocked.end(), a) != unlocked.end();
    }
    void Save() override { ++saves; }
};

std::shared_ptr<const PlayerSkinObject> MakeSkin(std::string guid, std::string model) {
    auto s = std::make_shared<PlayerSkinObject>();
    s->GUID = std::move(guid);
    s->model.address = std::move(model);
    return s;
}
}  // namespace

TEST(PlayerSkin, SelectedSkinOrTheDefaultRecordedAndItsModelLoaded) {
    const auto red = MakeSkin("skins/red", "templates/ninja_model");
    const auto blue = MakeSkin("skins/blue", "templates/blue_model");
    const auto locked = MakeSkin("skins/locked", "templates/blue_model");
    // The lambda refers to the local skins by reference, so the catalogue has to be reset before
    // they go out of scope. An address outside these three, such as "skins/gone", yields null.
    SkinCatalog::SetLookup([&](const std::string& a) -> std::shared_ptr<const PlayerSkinObject> {
        for (const auto& s : {red, blue, locked})
            if (s->GUID == a) return s;
        return nullptr;
    });
    // Stands in for the default rule and ignores the record, so blue counts as available although
    // nothing is unlocked.
    SkinCatalog::SetAvailability([](const PlayerSkinObject& s) { return s.GUID != "skins/locked"; });
    struct Case {
        std::string selected;
        std::string worn;
        std::string model;
        int saves;
    };
    // Blue is found and available, so it is worn and nothing is saved. An empty selection, a
    // locked skin and an unknown address each fall back to the red default, which is recorded with
    // one save.
    const Case cases[] = {
        {"", "skins/red", "NinjaModel", 1},
        {"skins/blue", "skins/blue", "BlueModel", 0},
        {"skins/locked", "skins/red", "NinjaModel", 1},
        {"skins/gone", "skins/red", "NinjaModel", 1},
    };
    for (const Case& c : cases) {
        // Declared outside the inner block so that it outlives the world, whose game context holds
        // a plain pointer to it.
        SkinRecord record;
        record.skin = c.selected;
        {
            World world;
            GameContext::Of(world).runRecord = &record;
            world.AddSystem<AssetSystem>(world, Fixtures());
            // Deferred so that the default skin address is set before the component becomes
            // active.
            GameObject& g = world.CreateGameObjectDeferred("ninja");
            auto& p = g.AddComponent<PlayerController>();
            p.defaultSkin.address = "skins/red";
            world.ActivateDeferred(g);
            world.Step(0.02f);  // first frame: the model is requested
            EXPECT_FALSE(p.LoadedVisuals()) << c.selected << ": the model arrives on a later frame";
            world.Step(0.02f);
            ASSERT_TRUE(p.LoadedVisuals()) << c.selected;
            EXPECT_EQ(p.Visuals()->Name(), c.model) << c.selected;
            EXPECT_EQ(&p.Visuals()->GetTransform().Parent()->GetGameObject(), &g);
            EXPECT_EQ(PlayerController::Skin(world)->GUID, c.worn);
            EXPECT_EQ(record.skin, c.worn) << c.selected;
            EXPECT_EQ(record.saves, c.saves) << c.selected;
            if (c.saves > 0) {
                EXPECT_NE(std::find(record.unlocked.begin(), record.unlocked.end(), c.worn),
                          record.unlocked.end())
                    << c.selected << ": a skin chosen for the player is unlocked";
            }

            // Reloading releases the old model first.
            GameObject* first = p.Visuals();
            // Comparing pointers would not prove that the old model was destroyed, since a new
            // object may be given the same address; the handle does.
            Handle<GameObject> firstHandle(first);
            p.LoadPlayerSkin();
            EXPECT_FALSE(p.LoadedVisuals());
            world.Step(0.02f);
            EXPECT_FALSE(firstHandle) << "the old model is gone";
            EXPECT_TRUE(p.LoadedVisuals());
        }
    }
    SkinCatalog::Reset();
}

TEST(PlayerSkin, DefaultAvailabilityRule) {
    SkinCatalog::Reset();
    struct Case {
        bool fromStart;
        int index;
        bool unlocked;
        bool withRecord;
        bool available;
    };
    // One reason is enough to make a skin available: being there from the start, index 0, being
    // unlocked in the record, or having no record at all. The first row has none of them and is
    // refused; the last has the same skin values but passes a null record, so it is accepted.
    const Case cases[] = {
        {false, 3, false, true, false}, {true, 3, false, true, true},   {false, 0, false, true, true},
        {false, 3, true, true, true},   {false, 3, false, false, true},  // no record: a level opened alone
    };
    for (const Case& c : cases) {
        PlayerSkinObject skin;
        skin.GUID = "skins/x";
        skin.availableFromStart = c.fromStart;
        skin.index = c.index;
        SkinRecord record;
        if (c.unlocked) record.unlocked = {"skins/x"};
        EXPECT_EQ(SkinCatalog::IsAvailable(skin, c.withRecord ? &record : nullptr), c.available)
            << c.fromStart << c.index << c.unlocked << c.withRecord;
    }
}
