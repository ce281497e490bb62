/*
 * Keeps a widget's tint and value in step with its state. The tint is pulled, not pushed:
 * SetTargetGraphic leaves a link to this widget in the graphic, and the UI pass calls CurrentTint
 * through it.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"

namespace vantora {

bool Selectable::IsInteractable() const {
    return interactable && groupsInteractable_ && IsActiveAndEnabled();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // Another Selectable may have claimed the old graphic since, so its link is cleared only while
    // it still points here.
    if (Graphic* old = target_.Get(); old && old->tintSource_ == this) old->tintSource_.Reset();
    target_.Reset(g);
    if (g) g->tintSource_.Reset(this);
}

Color Selectable::CurrentTint() const {
    if (!IsInteractable()) return disabledColor;
    return pressed_ > 0 ? pressedColor : normalColor;
}

void Selectable::Awake() {
    if (!target_) SetTargetGraphic(GetComponent<Graphic>());
}

void Selectable::Start() {
    // A graphic added after this component is picked up here.
    if (!target_) SetTargetGraphic(GetComponent<Graphic>());
}

void Button::Click() {
    if (IsInteractable()) OnPointerClick();
}

void Toggle::SetIsOn(bool on) {
    // An unchanged value fires no event, so a listener that sets the same value again stops here.
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    RefreshGraphic();
}

void Toggle::RefreshGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

}  // namespace vantora
