// The game executable: a window (or --headless), the frame loop, the start scene.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/vantora/BotMain.h"
#include "apps/vantora/GameStart.h"
#include "apps/vantora/Options.h"
#include "apps/vantora/Runtime.h"
#include "engine/app/App.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace vantora;

// Takes the command line through one run of the game and returns its exit status. Log level,
// random seed, headless flag and data folder are set before the assets are located and the log
// file is opened, and the runtime is built only after that. A bot run leaves for RunBot before any
// window runtime exists. Otherwise the start scene is put into the runtime's world and frames run
// up to a limit. The status is 2 for unusable options, 3 for missing assets, 1 for an invalid
// runtime, and App::ExitStatus() at the normal end.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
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
    App::SetHeadless(options.headless);
    if (!options.dataDir.empty()) App::SetDataDir(options.dataDir);
    const AssetPaths::Found assets = AssetPaths::UseRoot(options.assets);
    if (assets.root.empty()) {
        std::fprintf(stderr, "vantora: %s\n", AssetPaths::NotFoundMessage(assets).c_str());
        return 3;
    }
    App::StartLogFile();
    if (options.bot) return app::RunBot(options);
    Log::Info("Assets in " + assets.root.string() + " (" + assets.what + ")");
    Log::Info("Vantora " + App::Version() + (options.headless ? " (headless)" : "") + ", data in " +
              App::DataDir().string());

    app::RuntimeSettings settings;
    settings.headless = options.headless;
    settings.record = options.record;
    settings.replay = options.replay;
    // Before the window and the audio start, so a SIGTERM or SIGINT during start-up also ends
    // through the normal exit path.
    app::Runtime::CatchQuitSignals();
    app::Runtime runtime(std::move(settings));
    if (!runtime.Valid()) {
        Log::Error(runtime.Error());
        return 1;
    }
    app::StartGame(runtime.GetWorld(), options.level);

    // Zero means no limit. Without a frame option a window therefore runs on, while a headless
    // game stops after 600 frames; an explicit 0 lifts the limit there too.
    std::uint64_t frames = options.frames.value_or(options.headless ? 600 : 0);
    if (!options.screenshot.empty()) {
        if (options.headless) {
            Log::Error("--screenshot needs a window; leave out --headless");
            return 2;
        }
        // The picture is taken in the last frame: with 60 frames, 59 run first and the request is
        // in place before the 60th.
        if (frames == 0) frames = 60;
        if (frames > 1) runtime.Run(frames - 1);  // Run(0) would mean no limit
        runtime.RequestScreenshot(options.screenshot);
        runtime.Frame();
    } else {
        runtime.Run(frames);
    }
    runtime.EndApplication();  // settings are written on every way out
    if (app::Runtime::QuitSignalled()) Log::Info("Stopped by a signal");
    Log::Info("Stopped after " + std::to_string(runtime.GetWorld().GetTime().frameCount) + " frames");
    return App::ExitStatus();
}
