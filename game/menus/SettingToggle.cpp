/*
 * Keeps a switch's state and image in step: Start loads the state, a click flips it, and both end
 * in Refresh.
 */
#include "game/menus/SettingToggle.h"

namespace vantora::game {

void SettingToggle::Start() {
    if (Button* b = button.Get(); b && !subscribed_) {
        // The callback holds a plain `this`, so OnDestroy has to unsubscribe it using the saved
        // token and button.
        token_ = b->onClick.Subscribe([this] { OnButtonClicked(); });
        subscribed_ = b;
    }
    on = LoadSetting();
    Refresh();
}

void SettingToggle::OnDestroy() {
    if (Button* b = subscribed_.Get()) b->onClick.Unsubscribe(token_);
    subscribed_.Reset();
}

void SettingToggle::OnButtonClicked() {
    on = !on;
    Refresh();
}

void SettingToggle::Refresh() {
    if (Image* i = image.Get()) (on ? onSprite : offSprite).ApplyTo(*i);
}

}  // namespace vantora::game
