// The game as a web page (WebAssembly): the desktop's start-up in a canvas, the browser's frame
// loop, the data folder in IndexedDB (mounted and loaded by the page before main runs), and a
// read-only probe that the page's tests poll. The page passes the desktop's flags in its
// address ("?level=levels/w1-2&seed=3" becomes --level levels/w1-2 --seed 3).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/vantora/Options.h"
#include "apps/vantora/Runtime.h"
#include "engine/app/App.h"
#include "engine/app/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/GameContext.h"
#include "game/devtools/DevOverlay.h"
#include "game/flow/LevelController.h"
#include "game/flow/StartScene.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerController.h"

using namespace vantora;

namespace {

// The data folder; the page mounts IndexedDB here.
constexpr const char* kDataDir = "/data";
// Where the page's file packager puts the assets.
constexpr const char* kAssetsDir = "/assets";

struct WebGame {
    std::unique_ptr<app::Runtime> runtime;
    int frameInterval = 0;       // display frames per game frame currently asked of the browser
    bool firstPlayable = false;  // the first level has started and the ninja is there
    std::string saveAtStart;     // digest of the save file as IndexedDB gave it, before the game ran
    std::string probe;           // the last answer of vantora_probe (kept alive for the caller)
    double frameMs = 0;          // time the game spent in a frame, smoothed over about a second
};

WebGame* web = nullptr;

}  // namespace

// Tells the page why the game could not start (it shows the reason instead of a black canvas).
EM_JS(void, vantora_start_failed, (const char* what), {
    if (Module.vantoraFailed) Module.vantoraFailed(UTF8ToString(what));
});

namespace {

// Size and 64-bit FNV-1a of a file, or empty when it is missing: enough for a test to tell the
// bytes it saw before a reload from the bytes after.
std::string Digest(const std::string& path) {
    const auto bytes = Files::ReadAll(path);
    if (!bytes) return {};
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : *bytes) h = (h ^ c) * 1099511628211ull;
    char text[48];
    std::snprintf(text, sizeof text, "%zu:%016llx", bytes->size(), static_cast<unsigned long long>(h));
    return text;
}

std::string SavePath() {
    return (App::DataDir() / "state.nvs").string();
}

void Frame() {
    // The browser paces frames with the display; the 30 fps target of battery mode takes
    // every second one.
    const int target = App::TargetFrameRate();
    const int interval = target > 0 && target <= 30 ? 2 : 1;
    if (interval != web->frameInterval) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, interval);
        web->frameInterval = interval;
    }
    if (web->runtime->GetWorld().GetTime().frameCount == 0)
        EM_ASM({ Module.vantoraFirstFrameMs = performance.now(); });
    const double begin = emscripten_get_now();
    web->runtime->Frame();
    web->frameMs += (emscripten_get_now() - begin - web->frameMs) / 60.0;
    if (!web->firstPlayable) {
        const game::LevelController* level = game::GameContext::Of(web->runtime->GetWorld()).level;
        if (level && level->LevelStarted() && game::PlayerController::Of(web->runtime->GetWorld())) {
            web->firstPlayable = true;
            EM_ASM({ Module.vantoraFirstPlayableMs = performance.now(); });
            Log::Info("Web: first playable frame after " +
                      std::to_string(web->runtime->GetWorld().GetTime().frameCount) + " frames");
        }
    }
}

// A phone puts the page in the background (another app, the lock screen, a closed tab) by
// hiding it: that is the game's application pause, when it saves its settings.
EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (web && web->runtime) web->runtime->GetWorld().SendApplicationPause(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

// What the page's tests read: frame count and time per frame, whether a level is being played,
// the ninja's position, the save position and the save file's digest now and at start-up (JSON).
extern "C" EMSCRIPTEN_KEEPALIVE const char* vantora_probe() {
    nlohmann::json j;
    if (!web || !web->runtime) return "{}";
    j["frame"] = web->runtime->GetWorld().GetTime().frameCount;
    j["frameMs"] = web->frameMs;
    const game::LevelController* level = game::GameContext::Of(web->runtime->GetWorld()).level;
    j["levelStarted"] = level && level->LevelStarted();
    if (const game::PlayerController* ninja = game::PlayerController::Of(web->runtime->GetWorld())) {
        const Vector3 p = ninja->Position();
        j["ninja"] = {p.x, p.y, p.z};
    } else {
        j["ninja"] = nullptr;
    }
    if (game::SaveState& save = game::SaveState::Of(web->runtime->GetWorld()); save.HasCurrent()) {
        const auto& s = save.Current();
        j["save"] = {
            {"world", s.currentWorld}, {"contract", s.currentContract}, {"subLevel", s.currentSubLevel}};
    }
    j["saveAtStart"] = web->saveAtStart;
    j["saveNow"] = Digest(SavePath());
    web->probe = j.dump();
    return web->probe.c_str();
}

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "vantora: %s (from the page's address); starting without it\n",
                     parsed.error.c_str());
        parsed.options = app::Options{};
    }
    const app::Options& options = parsed.options;
    Log::SetMinimumLevel(options.logLevel);
    Random::Global().Seed(options.seed);
    App::SetDataDir(kDataDir);

    web = new WebGame();  // lives as long as the page
    web->saveAtStart = Digest(SavePath());
    App::StartLogFile();
    Log::Info("Vantora " + App::Version() + " (web), data in IndexedDB at " + App::DataDir().string());

    app::RuntimeSettings settings;
    settings.headless = false;
    settings.assetsRoot = kAssetsDir;
    web->runtime = std::make_unique<app::Runtime>(std::move(settings));
    if (!web->runtime->Valid()) {
        Log::Error(web->runtime->Error());
        vantora_start_failed(web->runtime->Error().c_str());
        return 1;
    }
    game::StartSceneSettings start;
    start.levelOverride = options.level;
    game::BuildStartScene(web->runtime->GetWorld(), start);
    game::DevOverlay::Create(web->runtime->GetWorld());  // backquote shows the console and frame rate

    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
    // main returns; the runtime stays and the browser calls Frame once per display frame.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
