// The windowed runtime under a private Xvfb: the window's focus and minimise events, pushed as
// SDL would deliver them, send the world to the background and back, once per change.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/vantora/Runtime.h"
#include "engine/app/App.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

// The X, D-Bus and Mesa libraries keep a few allocations until exit; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libLLVM\nleak:swrast_dri.so\nleak:libGLX_mesa\nleak:libX11\n";
}

namespace vantora::app {
namespace {

// Records every pause and resume the world hands its components.
struct PauseRecorder : Component {
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
    std::vector<bool> seen;
};

class RuntimeWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        if (!xvfb.Ok()) GTEST_SKIP() << "no Xvfb for the windowed runtime: " << xvfb.Error();
        App::SetDataDir(dir.Path());  // never the player's own folder
        RuntimeSettings settings;
        settings.headless = false;
        settings.hiddenWindow = true;
        settings.assetsRoot = VANTORA_SOURCE_DIR "/assets";
        runtime = std::make_unique<Runtime>(std::move(settings));
        ASSERT_TRUE(runtime->Valid()) << runtime->Error();
        window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
        recorder = &runtime->GetWorld().CreateGameObject("recorder").AddComponent<PauseRecorder>();
        // Whatever the display said about the new window is past before the test's own events.
        for (int i = 0; i < 5; ++i) runtime->Frame();
        recorder->seen.clear();
    }

    void Push(SDL_WindowEventID what, bool otherWindow = false) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window) + (otherWindow ? 1000 : 0);
        e.window.event = static_cast<Uint8>(what);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The frame that polls the events, and the next, which acts on what the window saw.
    void TwoFrames() {
        runtime->Frame();
        runtime->Frame();
    }

    testing::TempDir dir;
    testing_support::XvfbSession xvfb{540, 960};  // outlives the window
    std::unique_ptr<Runtime> runtime;
    SDL_Window* window = nullptr;
    PauseRecorder* recorder = nullptr;
};

TEST_F(RuntimeWindow, FocusAndMinimiseEventsPauseAndResumeTheWorldOncePerChange) {
    struct Case {
        const char* name;
        // Each inner list is pushed at once, then two frames run.
        std::vector<std::vector<SDL_WindowEventID>> steps;
        std::vector<bool> expected;
        bool otherWindow = false;
    };
    const Case cases[] = {
        {"focus lost", {{SDL_WINDOWEVENT_FOCUS_LOST}}, {true}},
        {"minimised", {{SDL_WINDOWEVENT_MINIMIZED}}, {true}},
        {"lost then gained before a frame: nothing",
         {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}},
         {}},
        {"lost twice pauses once", {{SDL_WINDOWEVENT_FOCUS_LOST}, {SDL_WINDOWEVENT_FOCUS_LOST}}, {true}},
        {"lost, then restored", {{SDL_WINDOWEVENT_FOCUS_LOST}, {SDL_WINDOWEVENT_RESTORED}}, {true, false}},
        {"minimised, then focus gained",
         {{SDL_WINDOWEVENT_MINIMIZED}, {SDL_WINDOWEVENT_FOCUS_GAINED}},
         {true, false}},
        {"a move is no pause", {{SDL_WINDOWEVENT_MOVED}}, {}},
        {"another window's focus", {{SDL_WINDOWEVENT_FOCUS_LOST}}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& step : c.steps) {
            for (const SDL_WindowEventID what : step) Push(what, c.otherWindow);
            TwoFrames();
        }
        EXPECT_EQ(recorder->seen, c.expected);
        // Back in the foreground for the next case.
        Push(SDL_WINDOWEVENT_FOCUS_GAINED);
        TwoFrames();
        recorder->seen.clear();
    }
}

}  // namespace
}  // namespace vantora::app
