#pragma once
// Frame, physics and real time of the current world.
#include <cstdint>

namespace vantora {

// The clock a World advances; one per world.
struct TimeState {
    double time = 0;          // game time since start (scaled)
    double unscaledTime = 0;  // unscaled time since start
    double realtime = 0;      // real seconds handed to the world since start (unclamped)
    double fixedTime = 0;     // game time of the last fixed step
    float deltaTime = 0;      // scaled seconds of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // longest frame counted; longer frames are clamped
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

// Static access to the current world's clock, as game code expects it.
class Time {
  public:
    // Scaled frame time; inside FixedUpdate it is the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    // Scaled game time since start; inside FixedUpdate, the time of the fixed step.
    static float GameTime();
    static float UnscaledTime();
    static float RealtimeSinceStartup();
    static std::uint64_t FrameCount();
    static bool InFixedStep();
};

}  // namespace vantora
