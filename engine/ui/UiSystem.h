#pragma once
// Lays out every canvas, emits the interface's draw list and routes the pointer to widgets.
// Its Render hook builds this frame's draw list (the renderer draws it at the end of the
// frame). Pointers are submitted by the caller, or, with readInput, read from the current
// InputSystem's touches at the start of each frame.
// Screen coordinates are pixels of the picture (the viewport) with the origin at the
// bottom-left.
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/System.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace vantora {

class GameObject;
class Selectable;

class UiSystem : public System {
  public:
    // Becomes the current interface system until it is destroyed.
    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Current();

    // Pointer id of the mouse when the input does not report it as a touch.
    static constexpr int kMousePointer = -1000;

    void SetScreenSize(const Vector2& pixels) { screen_ = pixels; }
    const Vector2& ScreenSize() const { return screen_; }
    // The picture's rectangle in window pixels: its size is the screen size, and input
    // positions are taken relative to its corner.
    void SetViewport(float x, float y, float width, float height) {
        viewportOrigin_ = {x, y};
        screen_ = {width, height};
    }
    // Read pointers from the InputSystem's touches each frame (register this system after
    // the InputSystem). Off by default: the runtime submits pointers itself.
    bool readInput = false;
    // The camera through which world-space canvases are placed (world to clip space).
    void SetWorldCamera(const Matrix4& viewProjection) {
        viewProjection_ = viewProjection;
        hasCamera_ = true;
    }
    // No camera: world-space canvases are not drawn.
    void ClearWorldCamera() { hasCamera_ = false; }
    // Screen position of a world point through the camera; false when behind it or without one.
    bool WorldToScreen(const Vector3& world, Vector2& screen) const;

    // Pointer input: call once per frame for each pointer (mouse or finger id) with where
    // it is and whether it is down. A press and a release over the same widget click it.
    void SubmitPointer(int pointerId, const Vector2& position, bool down);
    // The pointer went away (a finger lifted outside the window); a held press is released
    // without a click.
    void RemovePointer(int pointerId);
    // Whether pointer `pointerId` (as last submitted) or a position is over a widget that
    // catches the pointer, as of the last layout.
    bool IsPointerOverGameObject(int pointerId) const;
    bool IsPointerOverGameObject(const Vector2& position) const;
    // The topmost widget object that catches the pointer at `position`, or null.
    GameObject* Raycast(const Vector2& position) const;

    // Lays out all canvases and rebuilds the draw list.
    void Build();
    const UiDrawList& DrawList() const { return drawList_; }

    void PollInput() override;
    void Render() override { Build(); }

  private:
    struct Hit {
        Handle<Graphic> graphic;
        Rect screen;
    };
    struct Pointer {
        int id = 0;
        bool used = false;
        bool down = false;
        Vector2 position{0};
        Handle<Selectable> pressed;
        bool seen = false;  // reported by the input this frame
    };
    struct Frame {
        UiAffine parentAffine;
        Rect parentRect;
        float alpha = 1;
        float canvasScale = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    void BuildCanvas(Canvas& canvas);
    void Visit(GameObject& object, const Frame& frame, bool isRoot, const Rect& rootRect);
    const Hit* HitAt(const Vector2& position) const;
    Selectable* ReceiverAt(const Vector2& position) const;
    Pointer* FindPointer(int id, bool create);

    Vector2 screen_{1080, 1920};
    Vector2 viewportOrigin_{0, 0};
    Matrix4 viewProjection_{1};
    bool hasCamera_ = false;
    UiDrawList drawList_;
    std::vector<Hit> hits_;  // in drawing order
    std::vector<Canvas*> order_;
    std::array<Pointer, 16> pointers_{};
    UiSystem* previous_ = nullptr;
};

}  // namespace vantora
