#include <gtest/gtest.h>
#include "tests/support/TempPath.h"

#include <filesystem>

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace vantora {
namespace {

// A component that logs what it sees of touch 0 each frame, as game code would read it.
struct TouchProbe : Component {
    std::vector<int> phases;  // -1 for no touch
    void Update() override {
        const Touch* t = InputSystem::State().GetTouch(0);
        phases.push_back(t ? static_cast<int>(t->phase) : -1);
    }
};

std::unique_ptr<ScriptedInputSource> TapScript() {
    auto script = std::make_unique<ScriptedInputSource>();
    script->Add().AddContact(5, {10, 10});
    script->Add().AddContact(5, {10, 10});
    script->Add().AddContact(5, {12, 10});
    script->Add();
    script->Add().quitRequested = true;
    return script;
}

TEST(InputSystem, RecordsAFrameLoopAndReplaysIt) {
    const std::string path = vantora::test::TempPath("vantora_input_system.txt").string();
    std::vector<int> live;
    {
        World world;
        InputSystem& input = world.AddSystem<InputSystem>(TapScript());
        ASSERT_EQ(InputSystem::Current(), &input);
        ASSERT_TRUE(input.StartRecording(path));
        auto& probe = world.CreateGameObject("probe").AddComponent<TouchProbe>();
        for (int i = 0; i < 5 && !world.QuitRequested(); ++i) world.Step(0.02f);
        input.StopRecording();
        live = probe.phases;
        EXPECT_TRUE(world.QuitRequested());  // the device's quit reaches the world
    }
    EXPECT_EQ(InputSystem::Current(), nullptr);
    // Began, Stationary, Moved, Ended, then no touch on the quit frame.
    EXPECT_EQ(live, (std::vector<int>{0, 2, 1, 3, -1}));

    World world;
    InputSystem& input = world.AddSystem<InputSystem>();
    ASSERT_TRUE(input.StartReplay(path));
    auto& probe = world.CreateGameObject("probe").AddComponent<TouchProbe>();
    for (int i = 0; i < 5; ++i) world.Step(0.02f);
    EXPECT_EQ(probe.phases, live);
    EXPECT_FALSE(input.StartReplay(path + ".missing"));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace vantora
