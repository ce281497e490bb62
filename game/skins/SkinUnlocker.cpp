/*
 * This is the level's entry point for free skins: it loads the unlock order, registers itself in
 * the game context and answers whether the current contract starts or ends a range. Granting a
 * skin and wearing it are separate steps, both working on the save record: unlocking adds the
 * skin's GUID to the owned list, while equipping changes the selected one and reloads the ninja.
 * The screens report back through a callback or the level host, so each path without a screen has
 * to make that report itself.
 */
#include "game/skins/SkinUnlocker.h"

#include <algorithm>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelMenuHost.h"
#include "game/items/ItemSelectionScreen.h"
#include "game/persistence/SaveState.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerController.h"
#include "game/player/SkinCatalog.h"
#include "game/skins/FreeSkinUnlockCanvas.h"
#include "game/skins/SkinScreens.h"
#include "game/skins/SkinUnlockAnnouncer.h"
#include "game/skins/SkinUnlockOrder.h"

namespace vantora::game {

VANTORA_COMPONENT_NAMED(SkinUnlocker, "Skins.SkinUnlocker") {
    f.Field("skinUnlockOrder", &SkinUnlocker::skinUnlockOrderAddress, AssetKind::Definition)
        .Field("buildScreens", &SkinUnlocker::buildScreens)
        .Field("announcer", &SkinUnlocker::announcer)
        .Field("freeSkinCanvas", &SkinUnlocker::freeSkinCanvas);
}

// The order is loaded before the screens are built, so the builder, which receives this component,
// finds it already set.
void SkinUnlocker::Awake() {
    // Loaded at once: the level controller asks about the order on its first frame.
    if (!skinUnlockOrder && !skinUnlockOrderAddress.Empty())
        if (AssetSystem* assets = AssetSystem::Instance()) {
            auto r = assets->Database().Load<SkinUnlockOrder>(skinUnlockOrderAddress.address);
            if (!r)
                Log::Error("SkinUnlocker on '" + GetGameObject().Name() +
                           "': field 'skinUnlockOrder': " + r.error);
            skinUnlockOrder = r.value;
        }
    if (buildScreens) BuildSkinUnlockScreens(GetWorld(), *this);
    GameContext::Of(GetWorld()).skinUnlock = this;
}

void SkinUnlocker::OnDestroy() {
    // Cleared just when it still points here, so destroying an old unlocker does not wipe out one
    // that registered after it.
    if (GameContext& context = GameContext::Of(GetWorld()); context.skinUnlock == this)
        context.skinUnlock = nullptr;
}

bool SkinUnlocker::IsCurrentContractEndContract() const {
    return skinUnlockOrder && skinUnlockOrder->IsCurrentContractEndContract(GetWorld());
}

bool SkinUnlocker::IsFirstLevelOfNewContract() const {
    return skinUnlockOrder && skinUnlockOrder->IsFirstLevelOfNewContract(GetWorld());
}

// The skin is granted first, whether or not a canvas exists to celebrate it. The callback is
// either handed to the canvas or called here, never both, and it may be empty.
void SkinUnlocker::UnlockAndShowFreeSkin(std::function<void()> closed) {
    // A skin the player already owns is not celebrated again: the flow goes straight on.
    FreeSkinUnlockCanvas* canvas = UnlockCurrentSkin() ? freeSkinCanvas.Get() : nullptr;
    if (canvas)
        canvas->TurnOn(std::move(closed));
    else if (closed)
        closed();
}

void SkinUnlocker::ShowAnnouncer() {
    if (SkinUnlockAnnouncer* a = announcer.Get()) {
        // Switching the object on runs the announcer's OnEnable, which either begins the
        // announcement or reports to the level at once.
        a->GetGameObject().SetActive(true);
        return;
    }
    // Without an announcer nothing would ever let the start tap through.
    if (ILevelMenuHost* level = GameContext::Of(GetWorld()).levelMenuHost) level->SkinAnnouncerDone();
}

bool SkinUnlocker::UnlockCurrentSkin() {
    if (!skinUnlockOrder) return false;
    auto skin = SkinCatalog::Find(skinUnlockOrder->GetCurrentlyToUnlockSkin(GetWorld()));
    return UnlockSkin(GetWorld(), skin.get());
}

// Returns true just for a new grant, which is how UnlockAndShowFreeSkin decides whether to
// celebrate. A null skin, such as a failed catalog lookup, grants nothing. The record is saved at
// once, and the selected skin stays as it was.
bool SkinUnlocker::UnlockSkin(World& world, const PlayerSkinObject* skin) {
    if (!skin) return false;
    SaveState& save = SaveState::Of(world);
    std::vector<std::string>& unlocked = save.Current().unlockedSkins;
    const std::string guid = SkinUnlocker::GuidOf(*skin);
    // A skin is unlocked once: a second completion of its range grants nothing new.
    if (std::find(unlocked.begin(), unlocked.end(), guid) != unlocked.end()) return false;
    unlocked.push_back(guid);
    save.Save(false, false);
    return true;
}

void SkinUnlocker::EquipSkin(World& world, const PlayerSkinObject* skin) {
    if (!skin) return;
    SaveState& save = SaveState::Of(world);
    // Compared before the record is overwritten, since afterwards the two would be equal and the
    // switch would go unnoticed. The flag is raised here but not lowered when the skin is
    // unchanged.
    if (save.Current().selectedSkin != SkinUnlocker::GuidOf(*skin)) ItemSelectionScreen::switchedSkin = true;
    save.Current().selectedSkin = SkinUnlocker::GuidOf(*skin);
    // The reload is given no skin, so the record must already name the new one.
    ReloadNinja(world);
    save.Save(false, false);
}

void SkinUnlocker::ReloadNinja(World& world) {
    PlayerController* ninja = PlayerController::Of(world);
    // A world without a player has no model to reload; EquipSkin still saves the choice.
    if (!ninja) return;
    ninja->LoadPlayerSkin();
    // The weapon hung on the old model and goes with it: load it again onto the new one.
    if (auto* combat = ninja->GetGameObject().GetComponent<PlayerCombat>(); combat && combat->WeaponItem())
        combat->LoadWeapon(combat->WeaponItem());
}

}  // namespace vantora::game
