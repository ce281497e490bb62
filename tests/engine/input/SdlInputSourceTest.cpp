/*
 * Checks what SdlInputSource makes of SDL events that the tests push into the queue by hand. The
 * helpers only queue events; nothing is seen until Read lets the source drain them into one
 * RawInputFrame and advances InputState by it, so one Read stands for one frame. Positions and
 * buttons are checked on the raw frame, while phases and presses, which depend on the frame
 * before, are checked on the state.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/input/InputState.h"
#include "engine/input/SdlInputSource.h"

namespace vantora {
namespace {

// SDL's dummy video driver gives a window without a display; events are pushed as a device would.
class SdlSource : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before SDL_InitSubSystem, because SDL picks its video driver there.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // a stuck run still dies on SIGTERM
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("input test", 0, 0, 800, 600, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        source = std::make_unique<SdlInputSource>(window);
    }
    // Runs even when an assertion in SetUp failed, so the window may still be null. The source
    // goes first because it was given the window, and the video subsystem goes last.
    void TearDown() override {
        source.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // x and y are fractions of the window with y going down from the top, as SDL reports touches.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void Button(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void Key(SDL_Scancode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
    RawInputFrame Read() {
        RawInputFrame f;
        source->ReadFrame(f);
        state.Advance(f);
        return f;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<SdlInputSource> source;
    InputState state;
};

TEST_F(SdlSource, FingersBecomePixelContactsFromTheBottomLeft) {
    Finger(SDL_FINGERDOWN, 42, 0.25f, 0.25f);
    RawInputFrame f = Read();
    EXPECT_EQ(f.screenWidth, 800);
    EXPECT_EQ(f.screenHeight, 600);
    ASSERT_EQ(f.contactCount, 1);
    // x is 0.25 * 800 = 200; y is flipped, so (1 - 0.25) * 600 = 450.
    EXPECT_EQ(f.contacts[0].position, glm::vec2(200, 450));  // a quarter down from the top
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Began);

    Finger(SDL_FINGERMOTION, 42, 0.5f, 0.25f);
    Read();
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Moved);
    // From 0.25 to 0.5 of 800 pixels is 200 to the right.
    EXPECT_EQ(state.GetTouch(0)->deltaPosition, glm::vec2(200, 0));
    Read();
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Stationary);
    Finger(SDL_FINGERUP, 42, 0.5f, 0.25f);
    Read();
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Ended);

    // A tap shorter than a frame is still seen: down on one frame, up on the next.
    Finger(SDL_FINGERDOWN, 7, 0.1f, 0.9f);
    // Both events wait in the queue for the same Read, so the source has to hold the lift back
    // until the next frame.
    Finger(SDL_FINGERUP, 7, 0.1f, 0.9f);
    Read();
    ASSERT_EQ(state.TouchCount(), 1);
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Began);
    Read();
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Ended);
    Read();
    EXPECT_EQ(state.TouchCount(), 0);

    // Losing focus cancels the fingers that are down.
    Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    Read();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    // No finger-up is sent: the lost focus alone ends the touch, which shows as Canceled for one
    // frame and is then gone.
    Read();
    ASSERT_EQ(state.TouchCount(), 1);
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Canceled);
    Read();
    EXPECT_EQ(state.TouchCount(), 0);
}

TEST_F(SdlSource, QuickClickEscapeAndQuitAreNotLost) {
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 100);
    Key(SDL_SCANCODE_ESCAPE);
    RawInputFrame f = Read();
    EXPECT_EQ(f.mouseButtons, 1);
    EXPECT_EQ(f.mousePosition, glm::vec2(100, 500));
    EXPECT_TRUE(state.GetMouseButtonDown(0));
    // Only the key-down was pushed, yet the press lasts a single frame: the next Read reports
    // false.
    EXPECT_TRUE(state.BackPressed());
    f = Read();
    EXPECT_EQ(f.mouseButtons, 0);
    EXPECT_TRUE(state.GetMouseButtonUp(0));
    EXPECT_FALSE(state.BackPressed());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int hooked = 0;
    // The quit event is still queued at this point, so a hook set now sees it during the next
    // Read. The hook gets the SDL_Event as an untyped pointer.
    source->SetEventHook(
        [&](const void* e) { hooked += static_cast<const SDL_Event*>(e)->type == SDL_QUIT; });
    EXPECT_TRUE(Read().quitRequested);
    EXPECT_EQ(hooked, 1);
}

}  // namespace
}  // namespace vantora
