#pragma once
// Lays out every canvas, emits the interface's draw list and routes the pointer to widgets.
// Register it before the renderer: its Render hook builds this frame's draw list, which the
// renderer then draws. Screen coordinates are pixels with the origin at the bottom-left.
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

    void SetScreenSize(const Vector2& pixels) { screen_ = pixels; }
    const Vector2& ScreenSize() const { return screen_; }
    // The camera through which world-space canvases are placed (world to clip space).
    void SetWorldCamera(const Matrix4& viewProjection) {
        viewProjection_ = viewProjection;
        hasCamera_ = true;
    }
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
    Matrix4 viewProjection_{1};
    bool hasCamera_ = false;
    UiDrawList drawList_;
    std::vector<Hit> hits_;  // in drawing order
    std::vector<Canvas*> order_;
    std::array<Pointer, 16> pointers_{};
    UiSystem* previous_ = nullptr;
};

}  // namespace vantora
