#include "apps/vantora/Runtime.h"

#include <SDL.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/tween/TweenSystem.h"

namespace vantora::app {

Runtime::Runtime(RuntimeSettings settings) : headless_(settings.headless) {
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
        sdl->SetEventHook([w](const void* e) { w->HandleEvent(*static_cast<const SDL_Event*>(e)); });
        input = std::move(sdl);
    }

    world_ = std::make_unique<World>();
    input_ = &world_->AddSystem<InputSystem>(std::move(input));
    if (!settings.replay.empty() && !input_->StartReplay(settings.replay)) error_ = "cannot replay " + settings.replay;
    if (!settings.record.empty() && !input_->StartRecording(settings.record)) error_ = "cannot record to " + settings.record;
    world_->AddSystem<AudioSystem>(headless_ ? AudioSystem::Device::Null : AudioSystem::Device::Sdl);
    world_->AddSystem<TweenSystem>();
    AnimationSystem::Of(*world_);
    render_ = &world_->AddSystem<RenderSystem>(*world_, *backend_, window_.get());
    lastTicks_ = SDL_GetTicks64();
}

Runtime::~Runtime() {
    // The world (and its systems) go before the renderer and the window they draw with.
    world_.reset();
    backend_.reset();
    window_.reset();
}

void Runtime::Frame() {
    if (headless_) {
        world_->Step(kHeadlessFrameTime);
        return;
    }
    const std::uint64_t now = SDL_GetTicks64();
    const float dt = static_cast<float>(now - lastTicks_) / 1000.0f;
    lastTicks_ = now;
    world_->Step(dt);
}

bool Runtime::ShouldQuit() const {
    return world_->QuitRequested() || (window_ && window_->CloseRequested());
}

void Runtime::Run(std::uint64_t maxFrames) {
    for (std::uint64_t f = 0; (maxFrames == 0 || f < maxFrames) && !ShouldQuit(); ++f) Frame();
}

void Runtime::RequestScreenshot(const std::string& path) {
    if (render_) render_->RequestScreenshot(path);
}

}  // namespace vantora::app
