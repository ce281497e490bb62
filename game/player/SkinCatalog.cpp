/*
 * Finds skins and decides whether one may be worn; an installed function replaces the default rule
 * entirely.
 */
#include "game/player/SkinCatalog.h"

#include "engine/assets/AssetSystem.h"
#include "game/player/IRunRecord.h"

namespace vantora::game {

std::shared_ptr<const PlayerSkinObject> SkinCatalog::Find(const std::string& address) {
    // An empty address gives null before even an installed look-up is asked.
    if (address.empty()) return nullptr;
    if (lookupFn) return lookupFn(address);
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) return nullptr;
    return assets->Database().Load<PlayerSkinObject>(address).value;
}

bool SkinCatalog::IsAvailable(const PlayerSkinObject& skin, const IRunRecord* record) {
    if (availableFn) return availableFn(skin);
    // Without a record there is no unlock list to consult, so the skin counts as available.
    if (skin.availableFromStart || skin.index == 0 || !record) return true;
    return record->HasUnlockedSkin(skin.GUID);
}

}  // namespace vantora::game
