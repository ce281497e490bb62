/*
 * Condenses all SDL events waiting at a poll into one raw frame. ReadFrame first retires contacts
 * and clicks it already reported as finished, then drains the event queue into Impl, and finally
 * copies Impl's state into the frame. Fingers, mouse buttons and the open controller persist in
 * Impl between polls, while key presses and quit requests are collected anew each time. Presses
 * that begin and end within one poll are kept long enough to be reported once. Positions are
 * converted from SDL's top-left origin to a bottom-left one.
 */
#include "engine/input/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include <glm/common.hpp>

namespace vantora {

namespace {

struct KeyMapping {
    SDL_Scancode scancode;
    Key key;
};

// Used for both key events and the held-key scan. Two scancodes share Key::Escape, so either one
// sets the same bit; keys not listed here are ignored.
constexpr std::array<KeyMapping, 13> kKeys{{{SDL_SCANCODE_W, Key::W},
                                            {SDL_SCANCODE_A, Key::A},
                                            {SDL_SCANCODE_S, Key::S},
                                            {SDL_SCANCODE_D, Key::D},
                                            {SDL_SCANCODE_UP, Key::Up},
                                            {SDL_SCANCODE_DOWN, Key::Down},
                                            {SDL_SCANCODE_LEFT, Key::Left},
                                            {SDL_SCANCODE_RIGHT, Key::Right},
                                            {SDL_SCANCODE_ESCAPE, Key::Escape},
                                            {SDL_SCANCODE_AC_BACK, Key::Escape},
                                            {SDL_SCANCODE_RETURN, Key::Return},
                                            {SDL_SCANCODE_SPACE, Key::Space},
                                            {SDL_SCANCODE_GRAVE, Key::Backquote}}};

}  // namespace

struct SdlInputSource::Impl {
    // One finger SDL reports as down.
    struct Finger {
        SDL_TouchID device = 0;
        SDL_FingerID finger = 0;
        // Numbered afresh at each landing, so a finger that lifts and lands again is a new contact
        // even if SDL repeats its ids.
        std::int64_t sourceId = 0;
        glm::vec2 position{0.0f};
        bool fresh = false;           // landed during the current poll
        bool releasePending = false;  // lifted in the same poll it landed: reported once, then dropped
        bool canceled = false;
    };

    SDL_Window* window = nullptr;
    std::array<Finger, RawInputFrame::kMaxContacts> fingers{};
    int fingerCount = 0;
    std::int64_t nextSourceId = 1;
    // Bit 0 is left, bit 1 right and bit 2 middle.
    std::uint8_t mouseHeld = 0;
    // Buttons pressed and released in the same poll; they stay in mouseHeld for that frame and are
    // cleared at the start of the next.
    std::uint8_t mouseReleasePending = 0;
    glm::vec2 mousePosition{0.0f};
    SDL_GameController* controller = nullptr;
    // The instance id of the open pad, or -1. It differs from the device index used for opening,
    // which can shift as pads come and go.
    SDL_JoystickID controllerId = -1;
    std::function<void(const void*)> hook;

    // Without a window of its own it falls back to the one with keyboard focus, then mouse focus.
    // If there is none, the size stays 0 by 0.
    void Size(int& w, int& h) const {
        w = h = 0;
        SDL_Window* target = window ? window : SDL_GetKeyboardFocus();
        if (!target) target = SDL_GetMouseFocus();
        if (target) SDL_GetWindowSize(target, &w, &h);
    }

    void OpenController(int deviceIndex) {
        // One pad is used at a time; others are ignored while it is open.
        if (controller || !SDL_IsGameController(deviceIndex)) return;
        controller = SDL_GameControllerOpen(deviceIndex);
        if (controller) controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    }

    void CloseController(SDL_JoystickID id) {
        if (!controller || id != controllerId) return;
        SDL_GameControllerClose(controller);
        controller = nullptr;
        controllerId = -1;
        // Another pad may still be plugged in.
        for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i) OpenController(i);
    }

    // Closes the gap by shifting later fingers down, which keeps their order. Afterwards `f`
    // points at a different finger or an unused slot, so it must not be used again.
    void RemoveFinger(Finger* f) {
        const auto index = static_cast<int>(f - fingers.data());
        for (int i = index; i + 1 < fingerCount; ++i)
            fingers[static_cast<std::size_t>(i)] = fingers[static_cast<std::size_t>(i + 1)];
        --fingerCount;
    }

    Finger* FindFinger(SDL_TouchID device, SDL_FingerID finger) {
        for (int i = 0; i < fingerCount; ++i)
            if (fingers[static_cast<std::size_t>(i)].device == device &&
                fingers[static_cast<std::size_t>(i)].finger == finger)
                return &fingers[static_cast<std::size_t>(i)];
        return nullptr;
    }
};

SdlInputSource::SdlInputSource(SDL_Window* window) : impl(std::make_unique<Impl>()) {
    impl->window = window;
    // Touches are read as touches; SDL must not also turn them into mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse is off too: a click arriving as a finger would be counted twice, because
    // InputState can already treat the left button as a touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SIGTERM and SIGINT keep their default (or the game's own) handling; see Window.cpp.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    // Picks up a pad that is already plugged in. A later "added" event for it does nothing, since
    // a controller is then open.
    for (int i = 0; i < SDL_NumJoysticks() && !impl->controller; ++i) impl->OpenController(i);
}

SdlInputSource::~SdlInputSource() {
    // The controller has to be closed while its subsystem is still running.
    if (impl->controller) SDL_GameControllerClose(impl->controller);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void SdlInputSource::SetEventHook(std::function<void(const void*)> hook) {
    impl->hook = std::move(hook);
}

void SdlInputSource::ReadFrame(RawInputFrame& frame) {
    Impl& s = *impl;
    int w = 0, h = 0;
    // Measured once before the events, so every finger and mouse position in this poll is
    // converted with the same size the frame reports.
    s.Size(w, h);

    // Drop what was reported as lifted or cancelled last frame.
    int kept = 0;
    for (int i = 0; i < s.fingerCount; ++i) {
        const Impl::Finger& f = s.fingers[static_cast<std::size_t>(i)];
        if (!f.releasePending && !f.canceled) s.fingers[static_cast<std::size_t>(kept++)] = f;
    }
    // Only fingers landing in the loop below may count as fresh; a stale flag would delay their
    // release by a frame.
    for (int i = 0; i < kept; ++i) s.fingers[static_cast<std::size_t>(i)].fresh = false;
    s.fingerCount = kept;
    // Carries out the releases held back by the last poll, before new events can press the same
    // button again.
    s.mouseHeld &= static_cast<std::uint8_t>(~s.mouseReleasePending);
    s.mouseReleasePending = 0;

    std::uint8_t mousePressedThisPoll = 0;
    std::uint32_t keysPressed = 0;
    bool quit = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The hook sees every event, including types the switch ignores, before it is handled
        // here.
        if (s.hook) s.hook(&e);
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_FINGERDOWN:
                // A repeated down event for a tracked finger is ignored, and so is a finger that
                // finds all slots taken.
                if (!s.FindFinger(e.tfinger.touchId, e.tfinger.fingerId) &&
                    s.fingerCount < RawInputFrame::kMaxContacts) {
                    Impl::Finger& f = s.fingers[static_cast<std::size_t>(s.fingerCount++)];
                    // SDL gives finger coordinates as fractions of the window with y pointing
                    // down. In a 1280 by 720 window, (0.25, 0.25) becomes (320, 540).
                    f = Impl::Finger{e.tfinger.touchId,
                                     e.tfinger.fingerId,
                                     s.nextSourceId++,
                                     glm::vec2(e.tfinger.x * static_cast<float>(w),
                                               (1.0f - e.tfinger.y) * static_cast<float>(h)),
                                     true,
                                     false,
                                     false};
                }
                break;
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                if (Impl::Finger* f = s.FindFinger(e.tfinger.touchId, e.tfinger.fingerId)) {
                    f->position = glm::vec2(e.tfinger.x * static_cast<float>(w),
                                            (1.0f - e.tfinger.y) * static_cast<float>(h));
                    if (e.type == SDL_FINGERUP) {
                        // A finger that landed in this same poll has not been reported yet, so it
                        // stays for one frame and InputState sees it begin. An older finger is
                        // removed at once, and its absence ends the touch.
                        if (f->fresh)
                            f->releasePending = true;
                        else
                            s.RemoveFinger(f);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    s.mousePosition =
                        glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(h - e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Skips clicks SDL synthesized from touches, which the finger events already
                // cover.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                const int bit = e.button.button == SDL_BUTTON_LEFT     ? 0
                                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                       : -1;
                if (bit < 0) break;
                const auto mask = static_cast<std::uint8_t>(1u << bit);
                // Button events carry their own position, so a click lands in the right place even
                // without a preceding motion event.
                s.mousePosition =
                    glm::vec2(static_cast<float>(e.button.x), static_cast<float>(h - e.button.y));
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    s.mouseHeld |= mask;
                    mousePressedThisPoll |= mask;
                    // For press, release, press in one poll, the second press cancels the pending
                    // release and the button stays held.
                    s.mouseReleasePending &= static_cast<std::uint8_t>(~mask);
                } else if (mousePressedThisPoll & mask) {
                    s.mouseReleasePending |= mask;  // a click shorter than a frame still counts once
                } else {
                    s.mouseHeld &= static_cast<std::uint8_t>(~mask);
                }
                break;
            }
            case SDL_KEYDOWN:
                // Auto-repeat would otherwise look like a new press each time, because keysPressed
                // feeds directly into the key-down state.
                if (e.key.repeat) break;
                for (const KeyMapping& m : kKeys)
                    if (m.scancode == e.key.keysym.scancode) keysPressed |= KeyBit(m.key);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // Here `which` is a device index, whereas in the removal event below it is an
                // instance id.
                s.OpenController(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                s.CloseController(e.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                // Only the open pad counts. Its B and Back buttons act as Escape, which is what
                // BackPressed checks.
                if (e.cbutton.which == s.controllerId && (e.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                                                          e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK))
                    keysPressed |= KeyBit(Key::Escape);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // The fingers stay listed so this frame reports them as cancelled, not lifted;
                    // the next poll drops them.
                    for (int i = 0; i < s.fingerCount; ++i)
                        s.fingers[static_cast<std::size_t>(i)].canceled = true;
                    // A release that happens while another window has focus may not arrive here,
                    // which would leave the button stuck down.
                    s.mouseHeld = 0;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                for (int i = 0; i < s.fingerCount; ++i)
                    s.fingers[static_cast<std::size_t>(i)].canceled = true;
                break;
            default:
                break;
        }
    }

    frame = RawInputFrame{};
    frame.screenWidth = w;
    frame.screenHeight = h;
    // Fingers awaiting release are included, which is how a quick tap reaches the game.
    for (int i = 0; i < s.fingerCount; ++i) {
        const Impl::Finger& f = s.fingers[static_cast<std::size_t>(i)];
        frame.AddContact(f.sourceId, f.position, f.canceled);
    }
    frame.mousePosition = s.mousePosition;
    frame.mouseButtons = s.mouseHeld;
    // Polling events updates SDL's keyboard array, so it is read after the loop. A key already
    // released again is missing here and shows only in keysPressed.
    const Uint8* keyboard = SDL_GetKeyboardState(nullptr);
    for (const KeyMapping& m : kKeys)
        if (keyboard[m.scancode]) frame.keysHeld |= KeyBit(m.key);
    frame.keysPressed = keysPressed;
    frame.quitRequested = quit;
    if (s.controller) {
        frame.padConnected = true;
        const float x = SDL_GameControllerGetAxis(s.controller, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
        const float y = SDL_GameControllerGetAxis(s.controller, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
        // SDL's stick y grows downward, hence the sign change. An axis can reach -32768, which
        // divides to slightly below -1 and is clamped.
        frame.padStick = glm::clamp(glm::vec2(x, -y), glm::vec2(-1.0f), glm::vec2(1.0f));
    }
}

}  // namespace vantora
