#pragma once
// The services a running game has one of (the game manager, the level's controller, ...),
// reached through the world that runs them: a component asks GameContext::Of(GetWorld()). The
// world owns the context, so a fresh world starts with an empty one and a test builds its own
// instead of resetting statics. Each service fills its entry while it lives; the types are only
// named here, so every module can see the context without including the ones above it.
#include "engine/scene/System.h"

namespace vantora {
class World;
}

namespace vantora::game {

class AdManager;
class AlarmController;
class GameManager;
class ILevelHud;
class IResultHost;
class LevelController;

class GameContext final : public System {
  public:
    // The world's context, made on first use.
    static GameContext& Of(World& world);
    // The context of the running world (World::Current()), or null without one; for code that
    // has no object of its own to ask through.
    static GameContext* Running();

    GameManager* gameManager = nullptr;  // the game's director, kept across levels
    LevelController* level = nullptr;    // the live level's director, or null between levels
    AdManager* adManager = nullptr;      // the rewarded offers, kept across levels
    AlarmController* alarm = nullptr;    // the live level's alarm, or null
    // What guards, coins and props tell the level's head-up display; null without a level.
    ILevelHud* hud = nullptr;
    // What the result screens need from the level; null without a level.
    IResultHost* results = nullptr;
};

}  // namespace vantora::game
