#include "apps/vantora/Runtime.h"

#include "engine/app/SaveWriter.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/animation/AnimationSystem.h"
#include "engine/app/App.h"
#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/localisation/Localisation.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/services/LocalServices.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

namespace vantora::app {
namespace {

// Milliseconds on a steady clock: frame times in whole milliseconds.
std::uint64_t Ticks() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Hands the pointer to the interface each frame, in the interface's pixels: the drawn
// viewport's, which on a wide window is narrower than the window (bars at the sides). A replayed
// pointer is in the recorded screen's pixels and lands at the same place of the viewport.
class UiInputBridge : public System {
  public:
    UiInputBridge(UiSystem& ui, RenderSystem& render, Window* window, bool replay)
        : ui_(ui), render_(render), window_(window), replaying(replay) {}
    void PollInput() override {
        const InputState& in = InputSystem::State();
        float scale = 1.0f;
        Vector2 origin{0, 0};
        Vector2 size{static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
        if (window_) {
            int lw = 0, lh = 0, dw = 0, dh = 0;
            window_->LogicalSize(lw, lh);
            window_->DrawableSize(dw, dh);
            if (lw > 0) scale = static_cast<float>(dw) / static_cast<float>(lw);
            const Viewport& v = render_.CurrentViewport();
            if (v.width > 0) {
                origin = {static_cast<float>(v.x), static_cast<float>(v.y)};
                size = {static_cast<float>(v.width), static_cast<float>(v.height)};
            } else {
                size = {static_cast<float>(dw), static_cast<float>(dh)};
            }
        }
        if (size.x <= 0 || size.y <= 0) size = {540, 960};
        ui_.SetScreenSize(size);
        Vector2 toViewport{scale, scale};
        if (window_ && replaying && in.ScreenWidth() > 0 && in.ScreenHeight() > 0) {
            toViewport =
                size / Vector2{static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
            origin = {0, 0};
        }
        // Pointers that are gone this frame are released.
        for (int id = 0; id < InputState::kMaxTouches; ++id) {
            const Touch* t = in.FindTouch(id);
            if (!t) {
                if (held_[id]) ui_.RemovePointer(id);
                held_[id] = false;
                continue;
            }
            const bool down = t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
            ui_.SubmitPointer(id, t->position * toViewport - origin, down);
            held_[id] = down;
        }
    }

  private:
    UiSystem& ui_;
    RenderSystem& render_;
    Window* window_;
    bool replaying;  // pointers come from a recording, in the recorded screen's pixels
    bool held_[InputState::kMaxTouches] = {};
};

// Hands the main camera to the interface each frame, after the scene has moved and just before
// the canvases are laid out, so world-space canvases (health bars, the coin counter) are placed
// where their objects are drawn this frame.
class UiCameraBridge : public System {
  public:
    void Render() override {
        if (!ui) return;
        const Camera* camera = Camera::Main();
        if (!camera) {
            ui->ClearWorldCamera();
            return;
        }
        const Vector2& screen = ui->ScreenSize();
        const float aspect = screen.y > 0 ? screen.x / screen.y : camera->Aspect();
        ui->SetWorldCamera(camera->ProjectionMatrix(aspect) * camera->ViewMatrix());
    }
    UiSystem* ui = nullptr;  // set once the interface exists; registered before it
};

}  // namespace

Runtime::Runtime(RuntimeSettings settings)
    : headless_(settings.headless), replaying_(!settings.replay.empty()) {
    std::unique_ptr<InputSource> input = std::move(settings.input);
    if (headless_) {
        backend_ = std::make_unique<NullRenderer>();
    } else {
        WindowSettings ws;
        ws.hidden = settings.hiddenWindow;
        window_ = std::make_unique<Window>(ws);
        if (!window_->Valid()) {
            error_ = "cannot open the window: " + window_->Error();
            return;
        }
        auto gl = std::make_unique<GlRenderer>(*window_);
        if (!gl->Valid()) {
            error_ = "cannot draw: the OpenGL 3.3 renderer did not start (see the log)";
            return;
        }
        backend_ = std::move(gl);
        auto sdl = std::make_unique<SdlInputSource>();
        Window* w = window_.get();
        sdl->SetEventHook([w](const void* e) { w->HandleEvent(e); });
        input = std::move(sdl);
    }

    services_ = std::make_unique<LocalServices>(App::DataDir(), serviceQueue_);
    // Headless and replayed runs get every service answer on a fixed frame, so the same seed
    // and input give the same run; a window keeps the backend's worker thread.
    if (headless_ || !settings.replay.empty()) services_->backend.AnswerThroughQueue(&serviceQueue_);
    world_ = std::make_unique<World>();
    input_ = &world_->AddSystem<InputSystem>(std::move(input));
    // Asynchronous completions (assets, outside services) arrive at the start of the frame.
    assets_ = &world_->AddSystem<AssetSystem>(*world_, settings.assetsRoot);
    world_->AddSystem<ServicePump>(serviceQueue_);
    if (!assets_->Database().IsOpen()) error_ = "cannot open the asset catalogue";
    Localisation::LoadAll(assets_->Database());
    if (!settings.replay.empty() && !input_->StartReplay(settings.replay))
        error_ = "cannot replay " + settings.replay;
    if (!settings.record.empty() && !input_->StartRecording(settings.record))
        error_ = "cannot record to " + settings.record;
    world_->AddSystem<AudioSystem>(headless_ ? AudioSystem::Device::Null : AudioSystem::Device::Sdl);
    world_->AddSystem<TweenSystem>();
    AnimationSystem::Of(*world_);
    UiCameraBridge& uiCamera = world_->AddSystem<UiCameraBridge>();  // before the interface lays out
    UiSystem& ui = world_->AddSystem<UiSystem>();  // before the renderer: it builds the draw list
    uiCamera.ui = &ui;
    render_ = &world_->AddSystem<RenderSystem>(*world_, *backend_, window_.get());
    render_->SetUiDrawList(&ui.DrawList());
    // Runs after the input system in the frame's input phase.
    world_->AddSystem<UiInputBridge>(ui, *render_, window_.get(), replaying_);
    lastTicks_ = Ticks();
}

Runtime::~Runtime() {
    // The world (and its systems) go before the renderer, the window and the services.
    world_.reset();
    SaveWriter::Shared().Flush();  // quitting waits for the last save to reach the disk
    services_.reset();
    backend_.reset();
    window_.reset();
}

void Runtime::Frame() {
    // Losing the focus (or being minimised) is the desktop's "sent to the background".
    if (const std::optional<bool> pause = window_ ? window_->TakeBackgroundChange() : std::nullopt;
        pause && *pause != paused_) {
        paused_ = *pause;
        world_->SendApplicationPause(*pause);
    }
    if (headless_) {
        world_->Step(kHeadlessFrameTime);
        return;
    }
    if (replaying_) {
        // The recording's input replaces the window's; its events still need handling (close,
        // resize), but losing the focus pauses nothing the recorded run did not pause. Each frame
        // takes the recorded run's fixed time, shown at that pace.
        const std::uint64_t start = Ticks();
        window_->PumpEvents();
        world_->Step(kHeadlessFrameTime);
#ifndef __EMSCRIPTEN__
        const auto frameMs = static_cast<std::uint64_t>(kHeadlessFrameTime * 1000.0f);
        const std::uint64_t spent = Ticks() - start;
        if (spent < frameMs) std::this_thread::sleep_for(std::chrono::milliseconds(frameMs - spent));
#endif
        lastTicks_ = Ticks();
        return;
    }
    const std::uint64_t now = Ticks();
    const float dt = static_cast<float>(now - lastTicks_) / 1000.0f;
    lastTicks_ = now;
    world_->Step(dt);
#ifndef __EMSCRIPTEN__  // the browser paces the page's frames (see WebMain.cpp)
    // Hold the frame-rate target (30 in battery mode) when the display does not pace us.
    const int target = App::TargetFrameRate();
    if (target > 0) {
        const std::uint64_t frameMs = 1000u / static_cast<std::uint64_t>(target);
        const std::uint64_t spent = Ticks() - now;
        if (spent < frameMs) std::this_thread::sleep_for(std::chrono::milliseconds(frameMs - spent));
    }
#endif
}

namespace {
volatile std::sig_atomic_t quitSignal = 0;
extern "C" void OnQuitSignal(int) {
    quitSignal = 1;
}
}  // namespace

void Runtime::CatchQuitSignals() {
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
}

bool Runtime::QuitSignalled() {
    return quitSignal != 0;
}

bool Runtime::ShouldQuit() const {
    return QuitSignalled() || world_->QuitRequested() || (window_ && window_->CloseRequested());
}

void Runtime::EndApplication() {
    if (ended_ || !world_) return;
    ended_ = true;
    if (!paused_) world_->SendApplicationPause(true);
}

void Runtime::Run(std::uint64_t maxFrames) {
    for (std::uint64_t f = 0; (maxFrames == 0 || f < maxFrames) && !ShouldQuit(); ++f) Frame();
}

void Runtime::RequestScreenshot(const std::string& path) {
    if (render_) render_->RequestScreenshot(path);
}

}  // namespace vantora::app
