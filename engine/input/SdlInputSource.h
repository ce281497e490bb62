#pragma once

#include <functional>
#include <memory>

#include "engine/input/InputSource.h"

struct SDL_Window;

namespace vantora {

// Reads SDL's touch, mouse, keyboard and game controller devices. It is the only SDL event pump of
// the program: other subsystems that want raw SDL events get them through SetEventHook.
class SdlInputSource : public InputSource {
  public:
    // Starts SDL's event and game controller subsystems; `window` gives the screen size (the focused
    // window when null).
    explicit SdlInputSource(SDL_Window* window = nullptr);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    void ReadFrame(RawInputFrame& frame) override;
    // Called with every polled event, as a pointer to an SDL_Event.
    void SetEventHook(std::function<void(const void* sdlEvent)> hook);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace vantora
