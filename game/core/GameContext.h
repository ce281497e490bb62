#pragma once
// The services a running game has one of (the game manager, the level's controller, the ninja,
// ...), reached through the world that runs them: a component asks GameContext::Of(GetWorld()).
// The world owns the context, so a fresh world starts with an empty one and a test builds its own
// instead of resetting statics. Each service fills its entry while it lives and clears it (only
// when it is still the one named) when it goes; the types are only named here, so every module
// can see the context without including the ones above it.
//
// Lifetimes: the runtime owns the world, and levels load into that same world, so an entry kept
// across levels (the game manager, the ad manager, the save state) is simply never cleared by a
// level change; the
// level's own entries (level, alarm, hud, results, the ninja, the camera rig, the effects) are
// cleared when their level's objects go.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/System.h"

namespace vantora {
class World;
}

namespace vantora::game {

class AdManager;
class AlarmController;
class CameraController;
class EffectManager;
class GameManager;
class IGameMenuHost;
class IItemOfferHost;
class ItemCache;
class ILevelHost;
class ILevelHud;
class ILevelMenuHost;
class ILevelMenus;
class INinja;
class IResultHost;
class IRewardOffers;
class IRunItems;
class IRunRecord;
class ISkinUnlock;
class IVisionQueries;
class IVisionTarget;
class LevelController;
class PlayerController;
class SaveState;

class GameContext final : public System {
  public:
    // The world's context, made on first use.
    static GameContext& Of(World& world);
    // The context of the running world (World::Current()), or null without one. Only for code
    // with no object of its own to ask through: while a test holds two worlds it is the newest.
    static GameContext* Running();

    GameManager* gameManager = nullptr;  // the game's director, kept across levels
    LevelController* level = nullptr;    // the live level's director, or null between levels
    AdManager* adManager = nullptr;      // the rewarded offers, kept across levels
    AlarmController* alarm = nullptr;    // the live level's alarm, or null
    // What guards, coins and props tell the level's head-up display; null without a level.
    ILevelHud* hud = nullptr;
    // What the result screens need from the level; null without a level.
    IResultHost* results = nullptr;

    // What the ninja and the boss need from the level's director; null without a level (the
    // ninja then waits).
    ILevelHost* levelHost = nullptr;
    // The run's saved health, armour and skin; null when no game manager runs.
    IRunRecord* runRecord = nullptr;
    // The item catalogue's run state as the level controller asks for it; null without one.
    // Shared: the world keeps the catalogue it started with even when a later start replaces it.
    std::shared_ptr<IRunItems> runItems;
    // Rewarded offers (the ad manager); null: an offer is never shown and never pays.
    IRewardOffers* rewardOffers = nullptr;
    // The skin unlock progression; null: no skin is unlocked and no announcer shows.
    ISkinUnlock* skinUnlock = nullptr;
    // What the item offer screen and the catalogue need of the level; null: those steps skip.
    IItemOfferHost* itemOfferHost = nullptr;
    // What vision and cameras read of the ninja; null without one.
    IVisionTarget* visionTarget = nullptr;
    // Ray casts for vision set by a test or benchmark; null: vision asks the world's physics.
    IVisionQueries* visionQueries = nullptr;
    // The menus the level adds to the screens it builds in code; null: the plain screens.
    ILevelMenus* levelMenus = nullptr;
    // The game's save record, kept across levels; made fresh on first use by SaveState::Of.
    std::shared_ptr<SaveState> saveState;
    // The game's item catalogue, kept across levels (also runItems); null before the start scene
    // makes it.
    std::shared_ptr<ItemCache> itemCache;
    // What the menus and skins need of the game manager and of the level's director; null
    // without them.
    IGameMenuHost* gameMenuHost = nullptr;
    ILevelMenuHost* levelMenuHost = nullptr;

    // The level's ninja (the newest), its camera rig and its one-shot effects (the first made
    // that still lives); each reads empty once its component is destroyed.
    Handle<PlayerController> player;
    Handle<CameraController> camera;
    Handle<EffectManager> effects;

    // The level's ninja as guards, bullets and mechanisms see it; null once its component is
    // destroyed (at once, not at the end of the frame).
    INinja* Ninja() const;
    // Publishes `ninja`, living as long as `owner` (its component).
    void SetNinja(Component& owner, INinja& ninja);
    // Clears the ninja only when it is `ninja` (the one that set it).
    void ClearNinja(const INinja* ninja);

  private:
    Handle<Component> ninjaOwner_;
    INinja* ninja_ = nullptr;
};

}  // namespace vantora::game
