/*
 * Gives each menu test a fresh game with known content and a clock it moves by hand. SetUp puts
 * the strings, tweens and world in place first, then the game manager, which holds the current
 * world and contract, while progress is kept in the save state reached through Record. Tests
 * change that state, build their objects with Widget and let time pass through Frames or Seconds,
 * in steps of 0.02 s. Nothing moves between those calls, so a check right after a click sees the
 * state before any animation.
 */
#pragma once
// A headless world for the menu tests: tweens, a disabled game manager (its audio switches and
// position work, its start-up does not run) with a mixer, a made-up world and contract, and an
// English string table for the texts the menus show.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/PlayerPrefsStore.h"
#include "engine/audio/AudioMixer.h"
#include "engine/localisation/Localisation.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/persistence/SaveState.h"
#include "tests/support/FreshGame.h"
#include "tests/support/TestSupport.h"

namespace vantora::game::testing {

using Type = ContractObject::SubLevel::Type;

class MenusTest : public ::testing::Test {
  protected:
    vantora::testing::TempDir dir;
    vantora::testing::LogCapture log;
    // Declared before the world, so it outlives it even when the members are destroyed without
    // TearDown.
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<World> world;
    GameManager* gm = nullptr;
    std::shared_ptr<AudioMixer> mixer;
    // The save state of the test's game.
    SaveState& Record() const { return SaveState::Of(*world); }

    void SetUp() override {
        vantora::testing::StartFreshGame(dir.Path());
        ContentProblems problems;
        Localisation::AddTable(Json::parse(R"({"language": "en", "strings": {
            "contract.mission": "Contract {0}", "contract.bounty": "Bounty: {0}",
            "world.1.name": "The harbour", "target.two": "Harbour\r\nboss\nDraven\rthe Third"}})"),
                               "test-en", problems);
        Localisation::SelectLanguage("en");
        tweens = std::make_unique<TweenManager>();
        world = std::make_unique<World>();
        world->AddSystem<TweenSystem>();
        // Creation is deferred so that the manager can be disabled and given its mixer, world and
        // contract before ActivateDeferred brings the object to life.
        GameObject& g = world->CreateGameObjectDeferred("GameManager");
        gm = &g.AddComponent<GameManager>();
        gm->SetEnabled(false);
        mixer = AudioMixer::Create("Test");
        gm->audioMixer = mixer;
        auto w = std::make_shared<WorldObject>();
        w->worldName = "world.1.name";
        w->contracts.resize(2);
        gm->currentWorld = w;
        SetContract({Type::normal, Type::normal, Type::normal, Type::normal});
        world->ActivateDeferred(g);
    }
    void TearDown() override {
        // The world goes first, while the tween manager still exists for the objects in it.
        world.reset();
        tweens.reset();
        vantora::testing::EndGame();
    }

    // `target` is a key of the string table, not the text shown. Each call puts a new contract
    // object in the manager.
    void SetContract(const std::vector<Type>& types, int reward = 250, std::string target = "target.two") {
        auto c = std::make_shared<ContractObject>();
        c->reward = reward;
        c->targetName = std::move(target);
        c->subTitle = "The harbour warehouses";
        c->catchPhrase = "Nobody leaves my docks.";
        for (Type t : types) c->subLevels.push_back({{}, t});
        gm->currentContract = c;
    }
    // An unknown parameter gives 1234, which matches no expected volume, so the check fails.
    float Volume(const char* parameter) const { return mixer->GetFloat(parameter).value_or(1234); }

    // A widget object under `parent` (a root when null).
    GameObject& Widget(const std::string& name, GameObject* parent = nullptr) {
        GameObject& g = world->CreateGameObject(name, parent ? &parent->GetTransform() : nullptr);
        g.AddComponent<RectTransform>();
        return g;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(0.02f);
    }
    // Adding 0.5 rounds to the nearest frame: 0.12 s gives 6 frames even when the float quotient
    // falls just below 6.
    void Seconds(float s) { Frames(static_cast<int>(s / 0.02f + 0.5f)); }
};

}  // namespace vantora::game::testing
