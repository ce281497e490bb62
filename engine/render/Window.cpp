/*
 * Opens an SDL window with an OpenGL context and turns SDL events into state that the program asks
 * for later. The constructor stops at the first failure and leaves a message in Error, so callers
 * check Valid before drawing. HandleEvent only records close requests and background changes,
 * while F11 switches fullscreen at once. Most other methods test the window handle first, so they
 * do nothing on a window that failed to open.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace vantora {

// Once the constructor has returned, window and context are either both set or both null.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
    bool closeRequested = false;
    bool fullscreen = false;
    std::optional<bool> backgroundChange;  // see TakeBackgroundChange
};

Window::Window(const WindowSettings& s) : impl_(std::make_unique<Impl>()) {
    // SDL would turn SIGTERM and SIGINT into a quit event that only the game polls: a test or
    // benchmark must still die on them. The game catches them itself (apps/vantora/Runtime).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        impl_->error = std::string("SDL video could not start: ") + SDL_GetError();
        Log::Error("Window: " + impl_->error);
        return;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads the GL attributes when it creates the window and context, so they must all be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    int width = std::max(64, s.width);
    int height = std::max(64, s.height);
    // Keep the portrait shape but fit a smaller desktop (leave room for panels and title bar).
    SDL_Rect usable;
    // If the bounds cannot be read, the requested size stands. Otherwise the height is capped at
    // nine tenths of the usable height: 540x960 on 900 usable points gives k = 810 / 960 = 0.84375
    // and a window of 455x810.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h * 9 / 10) {
        const float k = float(usable.h) * 0.9f / float(height);
        width = std::max(64, int(float(width) * k));
        height = std::max(64, int(float(height) * k));
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    // The desktop variant covers the screen at its current resolution and does not change the
    // display mode.
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, flags);
    if (!impl_->window) {
        impl_->error = std::string("window could not open: ") + SDL_GetError();
        Log::Error("Window: " + impl_->error);
        return;
    }
    impl_->fullscreen = s.fullscreen;
    SDL_SetWindowMinimumSize(impl_->window, 180, 320);
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        impl_->error = std::string("OpenGL 3.3 core context could not be made: ") + SDL_GetError();
        Log::Error("Window: " + impl_->error);
        SDL_DestroyWindow(impl_->window);
        // Clearing the handle makes the null checks elsewhere hold and keeps the destructor from
        // destroying the window a second time.
        impl_->window = nullptr;
        return;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // A driver may refuse the swap interval. That is not an error: the window stays valid and
    // frames are simply not synchronised, so it is logged only when vsync was asked for.
    if (SDL_GL_SetSwapInterval(s.vsync ? 1 : 0) != 0 && s.vsync)
        Log::Info("Window: no vertical sync available");
}

Window::~Window() {
    // The context goes first, while the window it was made for still exists.
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Valid() const {
    return impl_->window && impl_->context;
}
const std::string& Window::Error() const {
    return impl_->error;
}

bool Window::HandleEvent(const SDL_Event& e) {
    if (!impl_->window) return false;
    switch (e.type) {
        case SDL_QUIT:
            // The window stays open; the program has to see CloseRequested and end its loop.
            // Nothing here resets the flag, so a request stays set.
            impl_->closeRequested = true;
            return true;
        case SDL_WINDOWEVENT:
            // With several SDL windows, each event carries the id of its own window; one meant for
            // another window is left unconsumed.
            if (e.window.windowID != SDL_GetWindowID(impl_->window)) return false;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) impl_->closeRequested = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                // A later event overwrites an earlier one that was not yet taken: losing and
                // regaining the focus between two calls of TakeBackgroundChange reports only
                // false.
                impl_->backgroundChange = true;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                       e.window.event == SDL_WINDOWEVENT_RESTORED) {
                impl_->backgroundChange = false;
            }
            // Sizes are read fresh every frame, so resizes need no bookkeeping here.
            return e.window.event == SDL_WINDOWEVENT_CLOSE;
        case SDL_KEYDOWN:
            // Holding the key down sends repeated events, which would flip fullscreen back and
            // forth; only the first press counts.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                ToggleFullscreen();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

bool Window::CloseRequested() const {
    return impl_->closeRequested;
}

std::optional<bool> Window::TakeBackgroundChange() {
    // Reading also clears the value, so each change is reported once and a second call returns
    // nullopt until a new event arrives.
    return std::exchange(impl_->backgroundChange, std::nullopt);
}

void Window::SetFullscreen(bool on) {
    // Asking for the current state returns early, without a needless mode switch.
    if (!impl_->window || on == impl_->fullscreen) return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Window: fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    // Updated only after SDL has accepted the switch, so after a failure Fullscreen still tells
    // the old state and the next toggle tries again.
    impl_->fullscreen = on;
}

bool Window::Fullscreen() const {
    return impl_->fullscreen;
}

void Window::SetLogicalSize(int width, int height) {
    // SDL rejects sizes below one, hence the clamp.
    if (impl_->window) SDL_SetWindowSize(impl_->window, std::max(1, width), std::max(1, height));
}

void Window::DrawableSize(int& width, int& height) const {
    // Without a window both sizes come back as 0, not as whatever the caller had in them.
    width = height = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &width, &height);
}

void Window::LogicalSize(int& width, int& height) const {
    width = height = 0;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &width, &height);
}

void Window::MakeCurrent() {
    if (Valid()) SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

void Window::Swap() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

}  // namespace vantora
