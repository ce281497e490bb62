#pragma once
// A shipped level started alone (without its contract's screens) in a hidden 540x960 window of
// a private Xvfb, through the real start-up: the picture tests' common set-up.
#include <dlfcn.h>

#include <memory>
#include <string>
#include <utility>

#include "tests/support/PlayRig.h"
#include "tests/support/Xvfb.h"

namespace vantora::play {

struct WindowedLevel {
    explicit WindowedLevel(const char* level) {
        for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        if (!xvfb.Ok()) {
            skip = "no Xvfb for the screenshot test: " + xvfb.Error();
            return;
        }
        app::RuntimeSettings settings;
        settings.headless = false;
        settings.hiddenWindow = true;
        settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
        runtime = std::make_unique<app::Runtime>(std::move(settings));
        if (!runtime->Valid()) {
            error = runtime->Error();
            return;
        }
        app::InstallBackend(backend);
        game::StartSceneSettings start;
        start.levelOverride = level;
        // The picture is of the level itself, not of its contract's screens: the level runs alone.
        start.levelOnItsOwn = true;
        game::BuildStartScene(runtime->GetWorld(), start);
    }

    // Runs frames until the level has started with its ninja; false if it did not within 900.
    bool RunUntilStarted() {
        game::GameContext& context = game::GameContext::Of(runtime->GetWorld());
        auto started = [&context] {
            return context.level && context.level->LevelStarted() && context.player;
        };
        for (int i = 0; i < 900 && !started(); ++i) runtime->Frame();
        return started();
    }

    testing_support::XvfbSession xvfb{540, 960};  // outlives the window drawn into it
    std::unique_ptr<app::Runtime> runtime;
    app::ScriptedBackend backend{true};
    std::string skip;   // why the test cannot run here (no Xvfb)
    std::string error;  // why the runtime failed to start
};

}  // namespace vantora::play
