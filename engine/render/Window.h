#pragma once
// The desktop window with its OpenGL 3.3 core context. SDL stays inside the .cpp;
// whoever pumps SDL events (the input system) hands each one to HandleEvent so
// the window can track resizes, F11 fullscreen and close requests.
#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace vantora {

struct WindowSettings {
    std::string title = "Vantora";
    // Logical size in screen points; portrait like the phone the game is laid out for.
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool fullscreen = false;  // desktop fullscreen
    bool highDpi = true;
    bool vsync = true;
    bool hidden = false;  // for off-screen tests
};

class Window {
  public:
    // Opens the window; on failure Valid() is false and Error() says why.
    explicit Window(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Valid() const;
    const std::string& Error() const;

    // Reacts to window events (resize, close, F11, focus); returns true when it consumed the event.
    bool HandleEvent(const SDL_Event& event);
    // The same for an event handed on untyped (SdlInputSource's event hook).
    bool HandleEvent(const void* sdlEvent) { return HandleEvent(*static_cast<const SDL_Event*>(sdlEvent)); }
    // Polls and handles all pending events itself, for programs without an input system.
    void PumpEvents();
    bool CloseRequested() const;
    // Whether the window went to the background (lost the focus or was minimised: true) or came
    // back (gained the focus or was restored: false) since the last call, the latest of these
    // winning; nullopt when neither happened.
    std::optional<bool> TakeBackgroundChange();

    void SetFullscreen(bool on);
    bool Fullscreen() const;
    void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }

    // Resizes the window (screen points), as a user dragging its border would.
    void SetLogicalSize(int width, int height);
    // Size in pixels of what OpenGL draws into (larger than the logical size on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    // Size in screen points.
    void LogicalSize(int& width, int& height) const;
    // Makes the context current on the calling thread.
    void MakeCurrent();
    void Swap();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vantora
