// The game executable: a window (or --headless), the frame loop, the start scene.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/vantora/DemoScene.h"
#include "apps/vantora/Options.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "vantora/Version.h"

using namespace vantora;

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vantora: %s\n%s", parsed.error.c_str(), app::Usage().c_str());
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.help) {
        std::printf("%s", app::Usage().c_str());
        return 0;
    }
    Log::SetMinimumLevel(options.logLevel);
    Random::Global().Seed(options.seed);
    Log::Info(std::string("Vantora ") + VANTORA_VERSION + (options.headless ? " (headless)" : ""));

    World world;
    app::BuildDemoScene(world);

    // The headless driver steps a fixed frame time so runs are reproducible.
    const float frameTime = 1.0f / 60.0f;
    const std::uint64_t frames = options.frames.value_or(options.headless ? 600 : 0);
    for (std::uint64_t f = 0; (frames == 0 || f < frames) && !world.QuitRequested(); ++f) world.Step(frameTime);
    Log::Info("Stopped after " + std::to_string(world.GetTime().frameCount) + " frames");
    return 0;
}
