/*
 * Lays out and draws the canvases each Build, and turns pointer input into presses and clicks.
 * Build sorts the outermost canvases and walks each object tree, writing rectangles back to the
 * RectTransforms, quads to the draw list and pointer targets to hits_. PollInput feeds touches and
 * the mouse to SubmitPointer, which looks up widgets in hits_. Pointers are therefore tested
 * against the last layout built, and nothing can be hit before the first Build.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRegistration.h"

namespace vantora {
namespace {
UiSystem* gCurrent = nullptr;

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

// Systems stack: the newest becomes current and remembers the one before it, which the destructor
// puts back.
UiSystem::UiSystem() : previous_(gCurrent) {
    gCurrent = this;
    RegisterUiComponents();
    drawList_.quads.reserve(2048);
    hits_.reserve(256);
    order_.reserve(16);
}

UiSystem::~UiSystem() {
    if (gCurrent == this) gCurrent = previous_;
}

UiSystem* UiSystem::Current() {
    return gCurrent;
}

bool UiSystem::WorldToScreen(const Vector3& world, Vector2& out) const {
    if (!hasCamera_) return false;
    const Vector4 clip = viewProjection_ * Vector4(world, 1.0f);
    // A point with w at or below zero is not in front of the camera, and dividing by it would
    // mirror it onto the screen. `out` is left untouched on failure.
    if (clip.w <= 1e-6f) return false;
    const Vector2 ndc{clip.x / clip.w, clip.y / clip.w};
    // Maps -1..1 to pixels without flipping y: ndc.x 0.5 on a screen 800 wide gives 600.
    out = {(ndc.x + 1.0f) * 0.5f * screen_.x, (ndc.y + 1.0f) * 0.5f * screen_.y};
    return true;
}

void UiSystem::Build() {
    drawList_.Clear();
    hits_.clear();
    order_.clear();
    for (Canvas* c : Canvas::All()) {
        if (!c->IsActiveAndEnabled()) continue;
        // A canvas inside another is drawn as part of it.
        const Transform* p = c->GetTransform().Parent();
        bool nested = false;
        for (; p && !nested; p = p->Parent()) nested = p->GetGameObject().GetComponent<Canvas>() != nullptr;
        if (!nested) order_.push_back(c);
    }
    // Insertion sort: stable, and no allocation.
    for (std::size_t i = 1; i < order_.size(); ++i)
        for (std::size_t j = i; j > 0 && order_[j - 1]->sortingOrder > order_[j]->sortingOrder; --j)
            std::swap(order_[j - 1], order_[j]);
    for (Canvas* c : order_) BuildCanvas(*c);
}

void UiSystem::BuildCanvas(Canvas& canvas) {
    const float sf = canvas.ScaleFactorFor(screen_);
    Frame f;
    f.canvasScale = sf;
    f.parentAffine.scale = {sf, sf};
    Rect root;
    if (canvas.renderMode == Canvas::RenderMode::WorldSpace) {
        Vector2 at;
        // With no camera, or the anchor behind it, the canvas is skipped for this frame and adds
        // neither quads nor hits.
        if (!WorldToScreen(canvas.GetTransform().Position(), at)) return;
        auto* rt = canvas.GetComponent<RectTransform>();
        const Vector2 size = rt ? rt->sizeDelta : Vector2{100, 100};
        const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
        // Back to canvas units, because the root affine multiplies by sf again. At 600 px with sf
        // 2, q is 300; a centred width of 100 starts at 250 and covers 500 to 700 px.
        const Vector2 q = at / sf;
        root = {q.x - pivot.x * size.x, q.y - pivot.y * size.y, size.x, size.y};
        f.blocksRaycasts = false;  // indicators over the scene never catch the pointer
    } else {
        root = {0, 0, screen_.x / sf, screen_.y / sf};
    }
    f.parentRect = root;
    Visit(canvas.GetGameObject(), f, true, root);
}

void UiSystem::Visit(GameObject& object, const Frame& in, bool isRoot, const Rect& rootRect) {
    // A copy, so what this object changes reaches its children but not its siblings.
    Frame f = in;
    auto* rt = object.GetComponent<RectTransform>();
    Rect rect = in.parentRect;
    if (isRoot) {
        rect = rootRect;
    } else if (rt) {
        rect = rt->overridden_ ? rt->overrideRect_ : rt->ComputeRect(in.parentRect);
    }
    // The object's scale works around its pivot.
    const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    const Vector2 q = rect.Min() + rect.Size() * pivot;
    const Vector3 s3 = object.GetTransform().LocalScale();
    const Vector2 s{s3.x, s3.y};
    UiAffine affine;
    affine.scale = in.parentAffine.scale * s;
    // Picks the offset that leaves the pivot where the parent puts it. Under an identity parent,
    // pivot 50 and scale 2 give offset -50, so 50 stays at 50 and 60 lands on 70.
    affine.offset = in.parentAffine.Apply(q) - affine.scale * q;
    if (rt) {
        rt->rect_ = rect;
        rt->affine_ = affine;
        rt->parentAffine_ = in.parentAffine;
        rt->overridden_ = false;  // a layout group places it again every frame
        rt->laidOut_ = true;
    }

    // Groups combine downwards: alphas multiply (0.5 inside 0.5 gives 0.25), and a flag once false
    // stays false for the whole subtree.
    if (auto* group = object.GetComponent<CanvasGroup>()) {
        f.alpha *= group->alpha;
        f.interactable = f.interactable && group->interactable;
        f.blocksRaycasts = f.blocksRaycasts && group->blocksRaycasts;
    }
    // Set before the graphic below asks for CurrentTint, so a widget blocked by a group dims its
    // own graphic in the same frame.
    if (auto* sel = object.GetComponent<Selectable>()) sel->groupsInteractable_ = f.interactable;

    if (auto* g = object.GetComponent<Graphic>(); g && g->IsActiveAndEnabled()) {
        Color tint = g->color;
        if (Selectable* src = g->tintSource_.Get()) tint = Multiply(tint, src->CurrentTint());
        tint.a *= f.alpha;
        const Rect screen = affine.Apply(rect);
        UiDrawContext ctx{f.canvasScale, affine, rect};
        g->Emit(drawList_, screen, tint, ctx);
        // Stored as a handle because the list is used until the next Build. The entry order is the
        // draw order, which HitAt relies on.
        if (g->raycastTarget && f.blocksRaycasts) hits_.push_back(Hit{Handle<Graphic>(g), screen});
    }

    // Must run before the children are visited, since they take the rectangles it assigns in this
    // same pass.
    if (auto* layout = object.GetComponent<LayoutGroup>(); layout && layout->Enabled()) layout->Arrange(rect);

    f.parentAffine = affine;
    f.parentRect = rect;
    for (Transform* c : object.GetTransform().Children()) {
        GameObject& child = c->GetGameObject();
        if (!child.ActiveInHierarchy()) continue;
        Visit(child, f, false, rootRect);
    }
}

const UiSystem::Hit* UiSystem::HitAt(const Vector2& position) const {
    // Walks backwards so that what was drawn last, on top, wins. The state is checked again
    // because a graphic may have been disabled since Build.
    for (std::size_t i = hits_.size(); i-- > 0;) {
        const Hit& h = hits_[i];
        Graphic* g = h.graphic.Get();
        if (g && g->IsActiveAndEnabled() && h.screen.Contains(position)) return &h;
    }
    return nullptr;
}

GameObject* UiSystem::Raycast(const Vector2& position) const {
    const Hit* h = HitAt(position);
    return h ? &h->graphic->GetGameObject() : nullptr;
}

bool UiSystem::IsPointerOverGameObject(const Vector2& position) const {
    return HitAt(position) != nullptr;
}

bool UiSystem::IsPointerOverGameObject(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.used && p.id == pointerId) return IsPointerOverGameObject(p.position);
    return false;
}

Selectable* UiSystem::ReceiverAt(const Vector2& position) const {
    const Hit* h = HitAt(position);
    if (!h) return nullptr;
    // The nearest receiver above the widget that was hit; a widget in front blocks those behind.
    Selectable* s = h->graphic->GetGameObject().GetComponentInParent<Selectable>();
    // A nearest receiver that is not interactable swallows the pointer; the search does not go on
    // to a Selectable further up.
    return s && s->IsInteractable() ? s : nullptr;
}

// Returns null when the id is unknown and either create is false or no slot is free.
UiSystem::Pointer* UiSystem::FindPointer(int id, bool create) {
    for (Pointer& p : pointers_)
        if (p.used && p.id == id) return &p;
    if (!create) return nullptr;
    for (Pointer& p : pointers_)
        if (!p.used) {
            p = Pointer{};
            p.used = true;
            p.id = id;
            return &p;
        }
    return nullptr;
}

void UiSystem::SubmitPointer(int pointerId, const Vector2& position, bool down) {
    Pointer* p = FindPointer(pointerId, true);
    if (!p) return;  // more pointers than the table holds
    p->position = position;
    // Only changes of `down` act; repeating the same state just updates the position. A press that
    // hits no receiver leaves `pressed` empty, so sliding onto a button and releasing there does
    // not click it.
    if (down && !p->down) {
        p->down = true;
        if (Selectable* s = ReceiverAt(position)) {
            p->pressed.Reset(s);
            ++s->pressed_;
        }
    } else if (!down && p->down) {
        p->down = false;
        Selectable* s = p->pressed.Get();
        // The hold is undone before the click is delivered, so a handler finds the pointer already
        // released.
        p->pressed.Reset();
        if (s) {
            --s->pressed_;
            // The receiver is looked up afresh, so releasing elsewhere, or after the widget
            // stopped being interactable, gives no click.
            if (ReceiverAt(position) == s) s->OnPointerClick();
        }
    }
}

void UiSystem::RemovePointer(int pointerId) {
    Pointer* p = FindPointer(pointerId, false);
    if (!p) return;
    // Gives back this pointer's share of the press count; otherwise the widget would stay tinted
    // as pressed.
    if (Selectable* s = p->pressed.Get()) --s->pressed_;
    *p = Pointer{};
}

}  // namespace vantora

namespace vantora {

void UiSystem::PollInput() {
    InputSystem* input = InputSystem::Current();
    if (!readInput || !input) return;
    const InputState& state = input->GetState();
    // Clears the marks that report sets again, so the loop at the end can tell which pointers were
    // absent from this poll.
    for (Pointer& p : pointers_) p.seen = false;
    auto report = [&](int id, const Vector2& pos, bool down) {
        SubmitPointer(id, pos - viewportOrigin_, down);
        // The lookup finds nothing when the table was full and the pointer was dropped.
        if (Pointer* p = FindPointer(id, false)) p->seen = true;
    };
    for (int i = 0; i < state.TouchCount(); ++i) {
        const Touch* t = state.GetTouch(i);
        if (!t) continue;
        if (t->phase == TouchPhase::Canceled) {
            RemovePointer(t->fingerId);
            continue;
        }
        // An ended touch is reported as up, which can click; its slot is freed by a later poll
        // that no longer lists it.
        report(t->fingerId, t->position, t->phase != TouchPhase::Ended);
    }
    // The mouse gets its own pointer only when the input is not already presenting it as a touch,
    // so one press is not counted twice.
    if (!state.MouseAsTouch()) report(kMousePointer, state.MousePosition(), state.GetMouseButton(0));
    // A pointer the input no longer reports is gone: released without a click.
    for (Pointer& p : pointers_)
        if (p.used && !p.seen) RemovePointer(p.id);
}

}  // namespace vantora
