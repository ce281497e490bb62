/*
 * Fills a world with a root that logs a heartbeat and five child objects that turn at random
 * speeds, which exercises component updates, routines and the random source together.
 */
#include "apps/vantora/DemoScene.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace vantora::app {
namespace {

// Turns its object at a steady rate.
struct Spinner : Component {
    float degreesPerSecond = 45.0f;
    // Scaled by the frame's time, so the speed does not depend on the frame rate: 45 degrees per
    // second is 0.75 in a frame of 1/60 s.
    void Update() override { GetTransform().RotateYaw(degreesPerSecond * Time::DeltaTime()); }
};

// Reports once a second of game time, on a routine.
struct Heartbeat : Component {
    int beats = 0;
    void Start() override { StartRoutine(Beat()); }
    Routine Beat() {
        for (;;) {
            co_await Wait::Seconds(1.0f);
            ++beats;
            Log::Info("demo: heartbeat " + std::to_string(beats) + " at frame " + std::to_string(Time::FrameCount()));
        }
    }
};

}  // namespace

void BuildDemoScene(World& world) {
    GameObject& root = world.CreateGameObject("Demo");
    root.AddComponent<Heartbeat>();
    for (int i = 0; i < 5; ++i) {
        GameObject& g = world.CreateGameObject("Spinner " + std::to_string(i), &root.GetTransform());
        // Braces evaluate left to right, so x is drawn before z, then the speed; reordering the
        // draws changes the scene a seed gives.
        g.GetTransform().SetLocalPosition({Random::Global().Range(-5.0f, 5.0f), 0, Random::Global().Range(-5.0f, 5.0f)});
        g.AddComponent<Spinner>().degreesPerSecond = Random::Global().Range(30.0f, 120.0f);
    }
}

}  // namespace vantora::app
