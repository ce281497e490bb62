/*
 * Awake subscribes a handler that captures the world instead of this component and looks up the
 * menu host at each click, so without a host the click is silent. OnDestroy unsubscribes from the
 * button remembered in `subscribed_`, even if `button` was changed since.
 */
#include "game/menus/AddSoundToButton.h"

#include "engine/assets/Registry.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelMenuHost.h"

namespace vantora::game {

void AddSoundToButton::Awake() {
    Button* b = button.Get();
    if (!b || subscribed_) return;
    token_ = b->onClick.Subscribe([world = &GetWorld()] {
        if (ILevelMenuHost* level = GameContext::Of(*world).levelMenuHost) level->PlayUIButtonSound();
    });
    subscribed_ = b;
}

void AddSoundToButton::OnDestroy() {
    if (Button* b = subscribed_.Get()) b->onClick.Unsubscribe(token_);
    subscribed_.Reset();
}

VANTORA_COMPONENT(AddSoundToButton) {
    f.Field("button", &AddSoundToButton::button);
}

}  // namespace vantora::game
