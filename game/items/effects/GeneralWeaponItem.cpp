/*
 * Turns the item reference it is given into a shared record, then stores that in the item cache
 * and hands it to the player controller.
 */
#include "game/items/effects/GeneralWeaponItem.h"

#include "engine/assets/AssetSystem.h"
#include "engine/scene/World.h"
#include "game/items/ItemCache.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void GeneralWeaponItem::OnAcquire(World& world, const ItemObject& item) {
    // The catalogue and the ninja hold items shared; find the shared record of this definition.
    ItemCache* cache = ItemCache::Of(world);
    std::shared_ptr<const ItemObject> shared;
    if (cache) {
        for (const auto* list : {&cache->weaponList, &cache->lockedItemsList})
            for (const auto& w : *list)
                if (w.get() == &item) shared = w;
        // An equal GUID is enough here, for an item that is a copy and so has its own address.
        if (!shared) shared = cache->Find(item.GUID);
    }
    if (!shared && !item.Address().empty())
        if (AssetSystem* assets = AssetSystem::Instance())
            if (auto r = assets->Database().Load<ItemObject>(item.Address())) shared = r.value;
    // Last resort: a private copy, so the weapon is never null below.
    if (!shared) shared = std::make_shared<const ItemObject>(item);
    if (cache) cache->SetWeapon(shared);
    PlayerController::ResyncWeapon(world, std::move(shared));
}

}  // namespace vantora::game
