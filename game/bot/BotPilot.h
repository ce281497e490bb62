#pragma once
// The automatic player's hand on the stick while a level is played. It reads the level as a
// player reads the screen (where the ninja, the exit, keys, doors, buttons, coins and guards
// are, which way the cones point) and answers one stick position per frame: it plans on the
// navigation mesh (keys before locked doors, buttons before the exit), stands still while a
// cone would sweep over its next step, strikes a blade from behind, shoots a ranged weapon
// from range, and picks up coins lying near when no guard is alerted. Goals are ranked by the
// length of the walk to them, not by the straight line; a shut door on the way to the exit is
// walked up to with the key.
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/bot/BotRandom.h"

namespace vantora {
class World;
class GameObject;
}  // namespace vantora

namespace vantora::game {

class PlayerController;

class BotPilot {
  public:
    // One frame of play: the stick to hold (x east, y north along the world's z).
    Vector2 Steer(World& world);
    // A new level: goals, bans and the path start again, and the player's temper for this level
    // (how far it goes for coins or a turned back, how much room it gives a cone, how long it
    // stays hidden after one has passed) is drawn from `random`.
    void Forget(BotRandom& random);

    // A guard's or a camera's view, as the level draws it.
    struct Cone {
        Vector3 at{0};
        Vector3 forward{0, 0, 1};
        float range = 0;
        float halfAngle = 180;  // degrees; 180 for a circle
        const GameObject* owner = nullptr;
    };
    // Whether `p` lies in `cone` grown by `margin` metres and 10 degrees (walls not counted).
    static bool InCone(const Cone& cone, Vector3 p, float margin);
    // Metres walked along `path` (corner points, from its first) until within `within` metres
    // of `at` (straight, over the floor); nullopt when the path never comes that close.
    static std::optional<float> WalkUntilNear(std::span<const Vector3> path, Vector3 at, float within);

  private:
    enum class GoalKind { none, key, keyCarrier, button, coin, door, guard, boss, exit };
    struct Goal {
        GoalKind kind = GoalKind::none;
        Handle<GameObject> object;
        Vector3 at{0};
    };
    std::vector<Cone> Cones(World& world) const;
    bool Watched(const std::vector<Cone>& cones, Vector3 p, const GameObject* ignore) const;
    Goal ChooseGoal(World& world, const PlayerController& ninja, bool alerted);
    // Metres walked along the navigation mesh from `from` until within `within` metres of `to`;
    // nullopt when the mesh leads no nearer.
    std::optional<float> WalkLength(World& world, Vector3 from, Vector3 to, float within);
    // With the key in hand and the exit `to` cut off from `from`: the side of a shut door that
    // the ninja can walk to, nearest by walk plus the door's straight distance on to `to`.
    std::optional<Goal> DoorApproach(World& world, Vector3 from, Vector3 to);
    // Metres left along the planned path from `p` (straight to `goal` without one).
    float LeftToWalk(Vector3 p, Vector3 goal) const;
    bool Banned(const GameObject* g) const;
    Vector2 FollowPath(World& world, Vector3 from, Vector3 to);

    float coinReach_ = 7.0f;    // coins nearer than this are worth a detour
    float behindReach_ = 4.0f;  // a guard nearer than this with its back turned is attacked
    float coneMargin_ = 1.0f;   // metres added to every cone's range
    int patience_ = 0;          // frames it stays hidden after a cone has passed
    int holdUntil_ = 0;         // frame until which it stays hidden
    Vector3 checkedFrom_{0};    // where it stood at the last stall check
    int checkAt_ = 0;           // frame of the next stall check
    int reckless_ = 0;          // frames left of going for the goal whatever watches
    Goal goal_;
    std::vector<Vector3> corners_;
    std::vector<Vector3> scratch_;  // corners of the walks measured while choosing a goal
    std::size_t next_ = 1;
    int frame_ = 0;
    int replanAt_ = 0;
    int waited_ = 0;  // frames stood still in a row for a cone
    float bestDistance_ = 1e9f;
    int sinceProgress_ = 0;  // frames without getting nearer the goal
    struct Ban {
        Handle<GameObject> object;
        int until = 0;
    };
    std::vector<Ban> bans_;
    std::vector<Handle<GameObject>> pressed_;  // buttons already walked onto
};

}  // namespace vantora::game
