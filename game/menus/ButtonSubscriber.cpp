/*
 * Awake takes the object's own button unless one is already set, Start subscribes to it at most
 * once, and OnDestroy unsubscribes from that same button. A derived class that overrides Start
 * must call this one, or its clicks never arrive.
 */
#include "game/menus/ButtonSubscriber.h"

#include "engine/scene/GameObject.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelMenuHost.h"

namespace vantora::game {

void ButtonSubscriber::Awake() {
    if (!button) button = GetComponent<Button>();
}

void ButtonSubscriber::Start() {
    Button* b = button.Get();
    if (!b || subscribed_) return;
    token_ = b->onClick.Subscribe([this] { Clicked(); });
    subscribed_ = b;
}

void ButtonSubscriber::OnDestroy() {
    if (Button* b = subscribed_.Get()) b->onClick.Unsubscribe(token_);
    subscribed_.Reset();
}

void ButtonSubscriber::Clicked() {
    if (ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost) level->PlayUIButtonSound();
    OnButtonClicked();
}

}  // namespace vantora::game
