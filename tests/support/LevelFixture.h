#pragma once
// A headless level for the level controller's tests: a data folder of its own, the local
// service stand-ins, a disabled game manager (its progression works, its start-up does not run)
// holding a made-up world and contract, the ninja with a coin counter, and the controller.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/PlayerPrefsStore.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/services/LocalServices.h"
#include "engine/services/ServiceQueue.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GameContext.h"
#include "game/core/IRewardOffers.h"
#include "game/core/IRunItems.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/items/CoinCounter.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"
#include "game/player/Input.h"
#include "game/player/PlayerController.h"
#include "game/services/AdEventLogger.h"
#include "tests/support/FreshGame.h"
#include "tests/support/ScriptedTouches.h"
#include "tests/support/TestSupport.h"

namespace vantora::game::testing {

// Records what the controller asks of the item catalogue.
struct FakeRunItems : IRunItems {
    std::vector<std::string> calls;
    std::vector<std::string> known{"weapons/bow"};
    void ResetWeapon() override { calls.push_back("ResetWeapon"); }
    void ClearWeaponUpgraded() override { calls.push_back("ClearWeaponUpgraded"); }
    void ClearDuplicateCache() override { calls.push_back("ClearDuplicateCache"); }
    bool EquipWeapon(const std::string& guid) override {
        calls.push_back("Equip " + guid);
        for (const auto& k : known)
            if (k == guid) return true;
        return false;
    }
    void EquipDefaultWeapon() override { calls.push_back("EquipDefault"); }
    std::string DefaultWeapon() const override { return "weapons/katana"; }
    void SetWeaponFromPlayer() override { calls.push_back("SetWeaponFromPlayer"); }
    void ClearPlayerWeaponUpgrades() override { calls.push_back("ClearPlayerWeaponUpgrades"); }
    bool WeaponLoaded() const override { return true; }
    void ReacquireActiveItems(World&) override { calls.push_back("ReacquireActiveItems"); }
    bool Called(const std::string& c) const {
        for (const auto& x : calls)
            if (x == c) return true;
        return false;
    }
};

struct FakeOffers : IRewardOffers {
    std::vector<std::string> shown;
    std::function<void()> pay;
    void ShowRewarded(const std::string& placement, std::function<void()> paid) override {
        shown.push_back(placement);
        pay = std::move(paid);
    }
};

struct LevelSetup {
    int world = 1, contract = 0, subLevel = 1;
    int subLevels = 3;
    int contracts = 2;  // in the loaded world
    int reward = 250;
    bool gameManager = true;
    bool player = true;
    bool bonus = false;
    bool offer = false;
    bool bonusByContract = false;  // the contract marks the sub-level as a bonus level
    int health = 100, armor = 0;
    std::string weapon;  // the run's saved weapon
};

class LevelTest : public ::testing::Test {
  protected:
    vantora::testing::TempDir dir;
    vantora::testing::LogCapture log;
    ScriptedTouches touches;
    ServiceQueue queue;
    std::unique_ptr<LocalServices> services;
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<World> world;
    FakeRunItems items;
    FakeOffers offers;
    GameManager* gm = nullptr;
    PlayerController* player = nullptr;
    CoinCounter* coinCounter = nullptr;
    LevelController* level = nullptr;
    GameObject* contractScreen = nullptr;  // stands in for the authored contract screen
    GameObject* startButtons = nullptr;    // and for the start screen's buttons

    void SetUp() override {
        vantora::testing::StartFreshGame(dir.Path());
        Input::SetTouchSource(&touches);
        services = std::make_unique<LocalServices>(dir.Path(), queue);
        items.calls.clear();
        offers.shown.clear();
    }
    void TearDown() override {
        world.reset();
        tweens.reset();
        services.reset();
        vantora::testing::EndGame();
    }

    // Builds the level and runs its first frames, up to the end of the start sequence.
    void Build(const LevelSetup& s) {
        tweens = std::make_unique<TweenManager>();
        world = std::make_unique<World>();
        SaveState::State& r = Record().Current();
        r.currentWorld = s.world;
        r.currentContract = s.contract;
        r.currentSubLevel = s.subLevel;
        r.playerHealth = s.health;
        r.playerArmor = s.armor;
        r.currentSelectedWeapon = s.weapon;
        Record().Save(false, false);

        GameContext::Of(*world).rewardOffers = &offers;
        // The fixture's own catalogue stand-in, not owned by the world.
        GameContext::Of(*world).runItems = std::shared_ptr<IRunItems>(std::shared_ptr<void>{}, &items);
        world->AddSystem<ServicePump>(queue);
        world->AddSystem<TweenSystem>();
        if (s.gameManager) {
            GameObject& g = world->CreateGameObjectDeferred("GameManager");
            gm = &g.AddComponent<GameManager>();
            gm->SetEnabled(false);  // no start-up: the tests drive the level alone
            auto list = std::make_shared<WorldList>();
            list->worlds = {{"content/w0"}, {"content/w1"}, {"content/w2"}};
            gm->worldList = list;
            auto w = std::make_shared<WorldObject>();
            w->contracts.resize(static_cast<std::size_t>(s.contracts));
            gm->currentWorld = w;
            auto c = std::make_shared<ContractObject>();
            c->reward = s.reward;
            c->subLevels.resize(static_cast<std::size_t>(s.subLevels));
            if (s.bonusByContract)
                c->subLevels[static_cast<std::size_t>(s.subLevel)].type =
                    ContractObject::SubLevel::Type::bonus;
            gm->currentContract = c;
            world->ActivateDeferred(g);
        }
        if (s.player) {
            GameObject& n = world->CreateGameObjectDeferred("Ninja");
            n.SetLayer(Layers::NameToLayer("Player"));
            player = &n.AddComponent<PlayerController>();
            GameObject& cc = world->CreateGameObject("CoinCounter", &n.GetTransform());
            coinCounter = &cc.AddComponent<CoinCounter>();
            coinCounter->text = &world->CreateGameObject("Text", &cc.GetTransform()).AddComponent<Label>();
            cc.SetActive(false);
            world->ActivateDeferred(n);
        }
        GameObject& l = world->CreateGameObjectDeferred("LevelController");
        level = &l.AddComponent<LevelController>();
        level->isBonusScene = s.bonus;
        level->isItemOfferScene = s.offer;
        contractScreen = &world->CreateGameObject("ContractScreen");
        contractScreen->SetActive(false);
        level->contractScreen = contractScreen;
        startButtons = &world->CreateGameObject("StartButtons");
        startButtons->SetActive(false);
        level->startScreenButtons = startButtons;
        world->ActivateDeferred(l);
        Frames(3);  // the start sequence waits a frame for the ninja's model
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(0.02f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }
    // A touch goes down (not over a widget) and comes up on the next frame.
    void Tap(Vector2 at = {500, 400}) {
        touches.Down(0, at);
        Frames(1);
        touches.None();
        Frames(1);
    }
    static bool Shown(const Handle<GameObject>& g) { return g && g->ActiveSelf(); }
    // The save state of the level's game (Build made the world).
    SaveState& Record() const { return SaveState::Of(*world); }
    // The record as it is on disk.
    SaveRecord OnDisk() {
        auto r = Record().LoadFile();
        return r ? *r : SaveRecord{};
    }
    std::vector<std::string> Analytics() const { return services->analytics.SentNames(); }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : Analytics()) n += e == event;
        return n;
    }
};

}  // namespace vantora::game::testing
