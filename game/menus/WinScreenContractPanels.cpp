/*
 * Feeds the contract-complete screen: SetCards fills the two cards, DoneFetching reports on the
 * finished one, BuildMarkers makes the marker row and Transition plays on the marker given to it.
 */
#include "game/menus/WinScreenContractPanels.h"

#include "engine/assets/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/ContractEntry.h"
#include "game/menus/DetailedContractUIFetcher.h"
#include "game/menus/StartMenuBuilder.h"

namespace vantora::game {

VANTORA_COMPONENT(WinScreenContractPanels) {}

void WinScreenContractPanels::SetCards(int myCurrentContract) {
    if (auto* c = completed.Get()) c->Set(false, myCurrentContract);
    if (auto* n = next.Get()) n->Set(true, myCurrentContract);
}

bool WinScreenContractPanels::DoneFetching() const {
    const DetailedContractUIFetcher* c = completed.Get();
    // Only the finished contract's card is waited for; a missing one counts as done, or a caller
    // waiting for it would never go on.
    return !c || c->doneFetching;
}

GameObject* WinScreenContractPanels::BuildMarkers(GameObject& row, int count, int current) {
    World& world = GetWorld();
    if (GameObject* old = markers.Get()) {
        // Detached first, so the old markers leave the row at once, whenever their destruction
        // takes effect.
        old->GetTransform().SetParent(nullptr, false);
        world.Destroy(*old);
    }
    // A row of their own: a marker's place among its siblings is its contract's index.
    GameObject& own = world.CreateGameObject("ContractMarkers", &row.GetTransform());
    own.AddComponent<RectTransform>().Stretch();
    auto& layout = own.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 24;
    layout.childAlignment = TextAnchor::MiddleCenter;
    markers = &own;
    ContractEntry* entry = BuildContractMarkers(world, own, count, current).Get();
    // Null when there is no marker for the current contract.
    return entry ? &entry->GetGameObject() : nullptr;
}

void WinScreenContractPanels::Transition(GameObject& marker) {
    if (auto* entry = marker.GetComponent<ContractEntry>()) entry->Transition();
}

}  // namespace vantora::game
