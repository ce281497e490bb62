/*
 * Copies the state of the input handler's first pad onto two widgets each frame: the ring is
 * shown, placed and sized, then the stick. It only reads the input and never changes it.
 */
#include "game/flow/VirtualPadView.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Input.h"

namespace vantora::game {

VANTORA_COMPONENT(VirtualPadView) {
    f.Field("pad", &VirtualPadView::pad);
    f.Field("stick", &VirtualPadView::stick);
}

void VirtualPadView::LateUpdate() {
    Input& input = Input::GetInputHandler();
    const Input::VirtualPad* p = input.Pad(0);
    GameObject* ring = pad.Get();
    if (!ring) return;
    // A switched-off input (before play, after the level's end) draws no pad.
    const bool show = input.isActive && p && p->virtualPad.visible && !p->isHidden;
    // Switches the ring only when its state differs, not on every frame.
    if (ring->ActiveSelf() != show) ring->SetActive(show);
    // A missing pad makes `show` false, so `p` is not null below this return.
    if (!show) return;
    if (auto* rt = ring->GetComponent<RectTransform>()) {
        rt->anchoredPosition = p->virtualPad.localPosition;
        rt->sizeDelta = Vector2{p->virtualPad.size};
    }
    if (GameObject* s = stick.Get())
        if (auto* rt = s->GetComponent<RectTransform>()) {
            rt->anchoredPosition = p->virtualPad.stickLocalPosition;
            // The stick is 45% of the pad's size: a pad of 200 gets a stick of 90.
            rt->sizeDelta = Vector2{p->virtualPad.size * 0.45f};
        }
}

}  // namespace vantora::game
