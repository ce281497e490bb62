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
    const Input::VirtualPad* p = Input::GetInputHandler().Pad(0);
    GameObject* ring = pad.Get();
    if (!ring) return;
    const bool show = p && p->virtualPad.visible && !p->isHidden;
    if (ring->ActiveSelf() != show) ring->SetActive(show);
    if (!show) return;
    if (auto* rt = ring->GetComponent<RectTransform>()) {
        rt->anchoredPosition = p->virtualPad.localPosition;
        rt->sizeDelta = Vector2{p->virtualPad.size};
    }
    if (GameObject* s = stick.Get())
        if (auto* rt = s->GetComponent<RectTransform>()) {
            rt->anchoredPosition = p->virtualPad.stickLocalPosition;
            rt->sizeDelta = Vector2{p->virtualPad.size * 0.45f};
        }
}

}  // namespace vantora::game
