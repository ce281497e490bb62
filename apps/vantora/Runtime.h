#pragma once
// The running game's engine: the world and its systems, headless or in a window.
// main() and the scenario tests build one of these.
#include <memory>
#include <optional>
#include <string>

#include "engine/input/InputSource.h"
#include "engine/scene/World.h"
#include "engine/services/ServiceQueue.h"

namespace vantora {
class Window;
class RenderBackend;
class RenderSystem;
class InputSystem;
class InputSource;
class AudioSystem;
class TweenSystem;
class LocalServices;
class AssetSystem;

namespace app {

struct RuntimeSettings {
    bool headless = true;
    bool hiddenWindow = false;           // window mode without showing it (tests)
    std::unique_ptr<InputSource> input;  // headless: scripted input; null means none
    std::string record;                  // write input per frame to this file
    std::string replay;                  // play input back from this file
    std::string assetsRoot;              // empty: found next to the executable or the sources
};

class Runtime {
  public:
    explicit Runtime(RuntimeSettings settings);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // False when window mode could not open its window or context; Error() says why.
    bool Valid() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    World& GetWorld() { return *world_; }
    RenderSystem* Render() const { return render_; }
    Window* GetWindow() const { return window_.get(); }
    LocalServices& GetServices() { return *services_; }
    AssetSystem& Assets() { return *assets_; }

    // One frame: the fixed frame time when headless or replaying (a windowed replay is paced to
    // it), real (clamped) time in a window.
    void Frame();
    // Runs frames until quit, the window closes, or `maxFrames` (0: no limit) have run.
    void Run(std::uint64_t maxFrames);
    // Writes a PNG of the next drawn frame (window mode).
    void RequestScreenshot(const std::string& path);
    // True once the game, the window, or a SIGTERM/SIGINT asked to stop.
    bool ShouldQuit() const;
    // The application goes away: components hear OnApplicationPause(true) once, as when it is
    // sent to the background, so the settings are written. main() calls it after the loop.
    void EndApplication();

    // Makes SIGTERM and SIGINT end the frame loop at the next frame instead of killing the
    // process, so the normal exit path runs (process-wide; main() calls it once).
    static void CatchQuitSignals();
    static bool QuitSignalled();

    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

  private:
    bool headless_;
    // Input comes from a recording: the frames run as the recorded ones did, whatever the window.
    bool replaying_;
    std::string error_;
    // Order matters: the window, the GL back end and the outside services outlive the world,
    // whose systems and objects use them.
    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderBackend> backend_;
    ServiceQueue serviceQueue_;
    std::unique_ptr<LocalServices> services_;
    std::unique_ptr<World> world_;
    RenderSystem* render_ = nullptr;
    InputSystem* input_ = nullptr;
    AssetSystem* assets_ = nullptr;
    std::uint64_t lastTicks_ = 0;
    bool paused_ = false;  // sent to the background (the window lost the focus)
    bool ended_ = false;
};

}  // namespace app
}  // namespace vantora
