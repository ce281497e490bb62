#pragma once
// The process-wide input handler and the level's thumb pads. A pad floats to where the thumb lands
// (or stays put when pads are static) and reports a unit Direction and a Distance of 0..1.
// Screen coordinates are pixels with the origin bottom-left; a pad's local units are taken to be
// screen pixels (the user interface is laid out at scale 1 from the screen's corner).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/player/TouchSource.h"

namespace vantora::game {

class Input {
  public:
    enum class ControlSchemes : std::int32_t { Touch = 0, VirtualPad = 1, Gamepad = 2 };

    // Activation area in fractions of the screen, origin bottom-left.
    struct Rect {
        float x = 0, y = 0, width = 0.5f, height = 0.5f;
    };

    // What the user interface draws for one pad: the pad image and its stick.
    struct PadElement {
        Vector2 localPosition{0.0f};  // pad centre, in pad units
        float size = 160;             // width and height
        bool visible = true;
        Vector2 stickLocalPosition{0.0f};  // stick relative to the pad centre
    };

    // One on-screen thumb pad.
    class VirtualPad {
      public:
        VirtualPad() = default;
        VirtualPad(PadElement pad, Rect activation, bool inverted)
            : virtualPad(pad), activationRect(activation), isInverted(inverted) {}

        Vector2 Direction() const { return direction; }
        float Distance() const { return distance; }
        // Frees the pad and puts pad and stick back at rest.
        void Reset();

        PadElement virtualPad;
        Rect activationRect;
        bool isInverted = false;
        bool snapValues = false;         // stick angle snaps to multiples of 45 degrees
        float snapValueTheshold = 0.1f;  // in units of 45 degrees
        Vector2 startPosition{0.0f};     // resting local position, taken at registration
        bool isLocked = false;           // never takes a touch, never shown or hidden by the toggles
        bool isHidden = false;           // works but stays invisible
        Vector2 direction{0.0f};
        float distance = 0;
        int touchID = -1;  // finger owning the pad, -1 when free
    };

    // Process-wide settings, kept across levels.
    static inline ControlSchemes controlScheme = ControlSchemes::VirtualPad;
    static inline float virtualPadSize = 160;
    static inline bool staticVirtualPads = false;
    static inline bool hideDynamicPad = false;

    virtual ~Input() = default;

    // The single handler, created (as MobileInput) on first use.
    static Input& GetInputHandler();
    // Installs `handler` as the single one (tests install scripted ones).
    static void SetInputHandler(std::unique_ptr<Input> handler);
    // Forgets the handler and restores every setting's default (between tests).
    static void ResetAll();
    // Where every handler reads touches from (not owned); null goes back to the engine's input.
    static void SetTouchSource(ITouchSource* source) { touchSource = source; }
    static ITouchSource& TouchSource();

    // The player's "StaticPad" setting: stored, and applied to the registered pads at once.
    static void SetStaticPadPreference(bool isStatic);

    virtual Vector2 TouchPosition() = 0;
    virtual bool GetTouchDown(int id) = 0;
    virtual bool GetTouch(int id) = 0;
    virtual bool GetTouchUp(int id) = 0;
    virtual bool IsOverGUI(int id) = 0;
    virtual Vector2 GetSpecificTouchPosition(int id) = 0;
    // Casts at touch `id`'s position (GetSpecificTouchPosition) against the interface: true when a
    // widget is there. False without an event system.
    bool IsOverGUICast(int id);
    // Runs the pads for this frame.
    void VirtualPadUpdate();

    // Registers the level's pads (copied); pad 0 is the one the ninja reads.
    void InitializeVirtualPad(const std::vector<VirtualPad>& pads);
    void ToggleStaticVirtualPads(bool isStatic);
    // Frees every pad and shows or hides it.
    void ToggleVirtualPads(bool on);
    // Optionally frees every pad, then recentres the free ones.
    void ResetVirtualPadPosition(bool resetTouch);
    void Deactivate();
    void Activate() { isActive = true; }
    void Block() { isBlocked = true; }
    void Unblocked() { isBlocked = false; }
    void StopVirtualPad();
    // Moves pad `id` to a screen position; ignored for an unknown pad.
    void SetVirtualPadPosition(int id, Vector2 position);
    void RenderVirtualPads(bool on);
    void UpdateVirtualPadSize();
    // Number of current touches minus one.
    int GetAmountOfTouches() const;
    // Finger identifier of touch number `touchID`, or -1.
    int GetFingerID(int touchID) const;

    // Pad `index`, or null when the level registered fewer.
    VirtualPad* Pad(int index);
    const std::vector<VirtualPad>& Pads() const { return virtualPads; }

    bool isActive = true;    // false: pads are not updated
    bool isBlocked = false;  // true: pads are not updated
    Vector2 lastTouchPosition{0.0f};
    float blockBottom = 65;  // height in pixels of the bottom strip where touches are ignored

  protected:
    static inline ITouchSource* touchSource = nullptr;
    // Touch number `index`, or null.
    static const TouchPoint* TouchAt(int index);
    // The current touch of finger `fingerId`, or null.
    static const TouchPoint* TouchOfFinger(int fingerId);

  private:
    bool PadAccepts(const VirtualPad& pad, Vector2 p, Vector2 screen) const;
    void ClaimPad(VirtualPad& pad, Vector2 p, Vector2 screen) const;
    void MoveStick(VirtualPad& pad, Vector2 p) const;
    void SteerFromKeys();
    bool PadsFloat() const { return !staticVirtualPads; }

    std::vector<VirtualPad> virtualPads;
    bool steeringFromKeys = false;  // pad 0 currently shows keyboard or controller steering

    static inline std::unique_ptr<Input> handler;
};

// Touch input: the first current touch is the pointer.
class MobileInput : public Input {
  public:
    Vector2 TouchPosition() override;
    bool GetTouchDown(int id) override;
    bool GetTouch(int id) override;
    bool GetTouchUp(int id) override;
    bool IsOverGUI(int id) override;
    Vector2 GetSpecificTouchPosition(int id) override;
};

}  // namespace vantora::game
