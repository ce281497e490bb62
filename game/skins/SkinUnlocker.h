#pragma once
// The level's link to the skin unlock order: it tells the level controller whether this level
// opens a new range and whether the contract just finished ends one, unlocks and equips skins,
// and shows the announcer and the free-skin screen (built in code unless the level authors them).
#include <functional>
#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/content/PlayerSkinObject.h"
#include "game/core/ISkinUnlock.h"

namespace vantora::game {

struct SkinUnlockOrder;
class SkinUnlockAnnouncer;
class FreeSkinUnlockCanvas;

class SkinUnlocker : public Component, public ISkinUnlock {
  public:
    std::string TypeName() const override { return "Skins.SkinUnlocker"; }
    void Awake() override;
    void OnDestroy() override;

    std::shared_ptr<const SkinUnlockOrder> skinUnlockOrder;
    AssetRef skinUnlockOrderAddress;  // authored: loaded into skinUnlockOrder when that is empty
    bool buildScreens = true;         // builds the announcer and the free-skin screen when missing
    Handle<SkinUnlockAnnouncer> announcer;
    Handle<FreeSkinUnlockCanvas> freeSkinCanvas;

    // ISkinUnlock.
    bool IsNewContractInUnlockOrder() const override { return IsFirstLevelOfNewContract(); }
    bool EndsUnlockRange() const override { return IsCurrentContractEndContract(); }
    void UnlockAndShowFreeSkin(std::function<void()> closed) override;
    void ShowAnnouncer() override;

    bool IsCurrentContractEndContract() const;
    bool IsFirstLevelOfNewContract() const;
    // Unlocks the current contract's skin; false when it has none or it is already unlocked.
    bool UnlockCurrentSkin();
    // Adds the skin to the record's unlocked skins and saves; false (and nothing changes) for
    // null or a skin already unlocked.
    static bool UnlockSkin(World& world, const PlayerSkinObject* skin);
    // Selects the skin, dresses the ninja in it again with its current weapon, and saves; a
    // change of skin makes the next weapon offer draw again.
    static void EquipSkin(World& world, const PlayerSkinObject* skin);
    // The ninja of `world` (if any) loads the selected skin's model again and, when it held a weapon, that
    // weapon on the new model.
    static void ReloadNinja(World& world);
    // The skin's identifier in the record: its GUID, or its address when the file names none.
    static const std::string& GuidOf(const PlayerSkinObject& skin) {
        return skin.GUID.empty() ? skin.Address() : skin.GUID;
    }
};

}  // namespace vantora::game
