/*
 * Lets one button open and close a panel. Start subscribes to the button and records the closed
 * height; each click flips `open`, swaps the overlaying objects and tweens the height through
 * resize_. Both the subscription and the tween callback capture `this`, so OnDestroy ends them.
 */
#include "game/menus/SettingsToggle.h"

#include "engine/assets/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiTweens.h"

namespace vantora::game {

void SettingsToggle::Start() {
    if (Button* b = button.Get(); b && !subscribed_) {
        token_ = b->onClick.Subscribe([this] { Clicked(); });
        // Kept apart from `button`, so that OnDestroy unsubscribes from the very button that
        // issued token_, even if the field has changed since.
        subscribed_ = b;
    }
    // The panel's anchors do not span its height, so its height is its size's y.
    if (RectTransform* panel = settingsPanel.Get()) closedPanelSize = panel->sizeDelta.y;
}

void SettingsToggle::OnDestroy() {
    if (Button* b = subscribed_.Get()) b->onClick.Unsubscribe(token_);
    subscribed_.Reset();
    resize_.Kill();
}

void SettingsToggle::SetAll(const std::vector<Handle<GameObject>>& objects, bool active) {
    for (const auto& h : objects)
        if (GameObject* g = h.Get()) g->SetActive(active);
}

void SettingsToggle::Clicked() {
    open = !open;
    // A shrink still under way must not hide the contents of a panel opened again.
    resize_.Kill();
    SetAll(overlayingObjects, !open);
    if (open) SetAll(settingsObjects, true);
    RectTransform* panel = settingsPanel.Get();
    // Without a panel there is no shrink to wait for, so closing hides the contents here.
    if (!panel) {
        if (!open) SetAll(settingsObjects, false);
        return;
    }
    const float height = open ? expandedPanelSize : closedPanelSize;
    resize_ = DoSizeDelta(*panel, {panel->sizeDelta.x, height}, kDuration);
    if (!open) resize_.OnComplete([this] { SetAll(settingsObjects, false); });
}

VANTORA_COMPONENT(SettingsToggle) {
    f.Field("button", &SettingsToggle::button);
    f.Field("settingsPanel", &SettingsToggle::settingsPanel);
    f.Field("expandedPanelSize", &SettingsToggle::expandedPanelSize);
    f.Field("settingsObjects", &SettingsToggle::settingsObjects);
    f.Field("overlayingObjects", &SettingsToggle::overlayingObjects);
}

}  // namespace vantora::game
