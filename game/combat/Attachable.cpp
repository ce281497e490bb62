/*
 * Ties an object to a carrier's OnBreak event, so that the carrier's break sets off its own break
 * or switches it off. The subscription made in Awake is given up in OnDestroy.
 */
#include "game/combat/Attachable.h"

#include "engine/assets/Registry.h"

namespace vantora::game {

VANTORA_COMPONENT(Attachable) {
    f.Field("attachtedTo", &Attachable::attachtedTo);
}

void Attachable::Awake() {
    if (!myDestructible) myDestructible.Reset(GetGameObject().GetComponent<Destructible>());
    Destructible* carrier = attachtedTo.Get();
    if (!carrier) {
        Destroy(*this);
        return;
    }
    // The callback captures this, so it must not outlive the component.
    token = carrier->OnBreak.Subscribe([this](bool wasPlayer) { Break(wasPlayer); });
}

void Attachable::OnDestroy() {
    if (Destructible* carrier = attachtedTo.Get())
        if (token) carrier->OnBreak.Unsubscribe(token);
    token = 0;
}

void Attachable::Break(bool wasPlayer) {
    (void)wasPlayer;
    if (broke) return;
    // Set before breaking, so a repeated or nested call stops at the check above.
    broke = true;
    if (Destructible* own = myDestructible.Get())
        own->Break(false);
    else
        GetGameObject().SetActive(false);
}

}  // namespace vantora::game
