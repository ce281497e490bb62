/*
 * Subscribes once to the widget so that its flips reach SetOutsideValue, and unsubscribes from
 * that same widget on destruction.
 */
#include "game/menus/ToggleSubscriber.h"

#include "engine/scene/GameObject.h"

namespace vantora::game {

void ToggleSubscriber::Awake() {
    if (!toggle) toggle = GetComponent<Toggle>();
    if (Toggle* t = toggle.Get(); t && !subscribed_) {
        token_ = t->onValueChanged.Subscribe([this](bool value) { SetOutsideValue(value); });
        subscribed_ = t;
    }
}

void ToggleSubscriber::OnEnable() {
    // Set without notice, so showing the setting does not write it back.
    if (Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(GetOutsideValue());
}

void ToggleSubscriber::OnDestroy() {
    if (Toggle* t = subscribed_.Get()) t->onValueChanged.Unsubscribe(token_);
    subscribed_.Reset();
}

}  // namespace vantora::game
