#include "game/bot/BotPilot.h"

#include <algorithm>
#include <cmath>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/mechanisms/Door.h"
#include "game/mechanisms/Exit.h"
#include "game/mechanisms/PowerButton.h"
#include "game/opponents/Boss.h"
#include "game/opponents/CircleFOV.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/FieldOfView.h"
#include "game/opponents/SecurityCamera.h"
#include "game/player/Coin.h"
#include "game/player/Key.h"
#include "game/player/PlayerCombat.h"
#include "game/player/PlayerController.h"

namespace vantora::game {
namespace {
constexpr int kReplanFrames = 20;
constexpr int kStuckFrames = 6 * 60;     // no progress for this long: the goal is put aside
constexpr int kBanFrames = 15 * 60;      // for this long
constexpr int kMaxWaitFrames = 8 * 60;   // standing hidden for longer than this, it goes anyway
constexpr int kStallFrames = 15 * 60;    // a stand this long in one spot is a stall
constexpr float kStallDistance = 1.0f;   // metres it must have moved in that time
constexpr int kRecklessFrames = 5 * 60;  // after a stall it goes for its goal this long
constexpr float kStepAhead = 1.0f;       // metres ahead checked against the cones

float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
Vector2 Toward(Vector3 from, Vector3 to) {
    const Vector2 d{to.x - from.x, to.z - from.z};
    const float l = glm::length(d);
    return l > 1e-4f ? d / l : Vector2{0, 0};
}
bool Alive(const Enemy& e) {
    return e.HealthPoints() > 0 && e.CurrentState() != Enemy::State::dead &&
           e.GetGameObject().ActiveInHierarchy();
}
}  // namespace

void BotPilot::Forget(BotRandom& random) {
    coinReach_ = static_cast<float>(3.0 + 6.0 * random.Unit());
    behindReach_ = static_cast<float>(2.5 + 2.5 * random.Unit());
    coneMargin_ = static_cast<float>(0.6 + 0.8 * random.Unit());
    patience_ = static_cast<int>(40 * random.Unit());
    holdUntil_ = 0;
    goal_ = {};
    corners_.clear();
    bans_.clear();
    pressed_.clear();
    waited_ = 0;
    sinceProgress_ = 0;
    bestDistance_ = 1e9f;
    replanAt_ = 0;
    checkAt_ = 0;
    reckless_ = 0;
}

bool BotPilot::InCone(const Cone& cone, Vector3 p, float margin) {
    const float d = Flat(cone.at, p);
    if (d > cone.range + margin) return false;
    if (cone.halfAngle >= 180 || d < 0.5f) return true;
    const Vector2 f = glm::length(Vector2{cone.forward.x, cone.forward.z}) > 1e-4f
                          ? glm::normalize(Vector2{cone.forward.x, cone.forward.z})
                          : Vector2{0, 1};
    const Vector2 to = Vector2{p.x - cone.at.x, p.z - cone.at.z} / d;
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(f, to), -1.0f, 1.0f)));
    return angle <= cone.halfAngle + 10.0f;
}

std::vector<BotPilot::Cone> BotPilot::Cones(World& world) const {
    std::vector<Cone> out;
    auto add = [&](const FieldOfView* fov, const GameObject& owner) {
        if (!fov || !fov->Visible() || fov->viewDistance < 0.2f) return;
        const Transform& t = fov->GetTransform();
        Cone c;
        c.at = t.Position();
        c.forward = t.Forward();
        c.range = fov->viewDistance;
        c.halfAngle = dynamic_cast<const CircleFOV*>(fov) ? 180.0f : fov->viewWidth * 0.5f;
        c.owner = &owner;
        if (c.range > 0.2f) out.push_back(c);
    };
    for (Enemy* e : world.FindObjectsOfType<Enemy>())
        if (Alive(*e)) add(e->fieldOfView.Get(), e->GetGameObject());
    for (SecurityCamera* s : world.FindObjectsOfType<SecurityCamera>())
        if (s->currentState != SecurityCamera::State::jammed &&
            s->currentState != SecurityCamera::State::dead)
            add(s->fieldOfView.Get(), s->GetGameObject());
    return out;
}

bool BotPilot::Watched(const std::vector<Cone>& cones, Vector3 p, const GameObject* ignore) const {
    static const std::uint32_t walls = Layers::GetMask({"Obstacle"});
    for (const Cone& c : cones) {
        if (c.owner == ignore || !InCone(c, p, coneMargin_)) continue;
        const Vector3 from = c.at + Vector3{0, 0.5f, 0};
        const Vector3 to = Vector3{p.x, from.y, p.z} - from;
        const float l = glm::length(to);
        if (l < 1e-3f || !Physics::Raycast(from, to / l, l, walls, QueryTriggerInteraction::Ignore))
            return true;
    }
    return false;
}

bool BotPilot::Banned(const GameObject* g) const {
    for (const Ban& b : bans_)
        if (b.object.Get() == g && b.until > frame_) return true;
    return false;
}

std::optional<float> BotPilot::WalkUntilNear(std::span<const Vector3> path, Vector3 at, float within) {
    const Vector2 c{at.x, at.z};
    float walked = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Vector2 a{path[i].x, path[i].z};
        if (glm::length(a - c) <= within) return walked;
        if (i + 1 == path.size()) break;
        // Where the leg to the next corner first enters the circle round `at`, if it does.
        const Vector2 d = Vector2{path[i + 1].x, path[i + 1].z} - a;
        const float l = glm::length(d);
        if (l < 1e-5f) continue;
        const Vector2 u = d / l;
        const float along = glm::dot(c - a, u);
        const float off2 = glm::dot(c - a, c - a) - along * along;
        const float r2 = within * within;
        if (off2 <= r2) {
            const float enter = along - std::sqrt(r2 - off2);
            if (enter >= 0 && enter <= l) return walked + enter;
        }
        walked += l;
    }
    return std::nullopt;
}

std::optional<float> BotPilot::WalkLength(World& world, Vector3 from, Vector3 to, float within) {
    const NavMesh* mesh = NavigationSystem::Get(world).GetNavMesh();
    if (!mesh || mesh->FindPath(from, to, scratch_) == NavMeshPathStatus::PathInvalid || scratch_.empty())
        return std::nullopt;
    // The path starts on the mesh under `from`: the step onto it counts too.
    const auto rest = WalkUntilNear(scratch_, to, within);
    return rest ? std::optional<float>(*rest + Flat(from, scratch_.front())) : std::nullopt;
}

std::optional<BotPilot::Goal> BotPilot::DoorApproach(World& world, Vector3 from, Vector3 to) {
    const NavMesh* mesh = NavigationSystem::Get(world).GetNavMesh();
    if (!mesh) return std::nullopt;
    std::optional<Goal> best;
    float bestCost = 1e9f;
    for (Door* door : world.FindObjectsOfType<Door>()) {
        if (door->isOpen || Banned(&door->GetGameObject())) continue;
        const Transform& t = door->GetTransform();
        const Vector3 at = t.Position();
        // A door stands in a wall's gap, turned either way: its sides lie along one of its axes.
        // A metre out is off the door's own polygons and well inside the reach that opens it.
        const float out = std::min(1.2f, door->interactionDistance * 0.5f);
        for (const Vector3 side : {t.Forward(), -t.Forward(), t.Right(), -t.Right()}) {
            const auto floor = mesh->Sample(at + Vector3{side.x, 0, side.z} * out, 0.6f);
            if (!floor) continue;
            const auto walk = WalkLength(world, from, floor->position, 0.3f);
            if (!walk) continue;
            const float cost = *walk + Flat(at, to);
            if (cost < bestCost) {
                bestCost = cost;
                best = Goal{GoalKind::door, Handle<GameObject>(&door->GetGameObject()), floor->position};
            }
        }
    }
    return best;
}

float BotPilot::LeftToWalk(Vector3 p, Vector3 goal) const {
    if (corners_.size() < 2 || next_ >= corners_.size()) return Flat(p, goal);
    float left = Flat(p, corners_[next_]);
    for (std::size_t i = next_ + 1; i < corners_.size(); ++i) left += Flat(corners_[i - 1], corners_[i]);
    // A partial path ends short of the goal: what is left beyond it counts too.
    return left + Flat(corners_.back(), goal);
}

BotPilot::Goal BotPilot::ChooseGoal(World& world, const PlayerController& ninja, bool alerted) {
    const Vector3 p = ninja.Position();
    Goal best;
    float bestD = 1e9f;
    // Ranked by the walk there: a goal a wall away is as far as the way round. A coin counts as
    // reached where it starts flying to the ninja; one the mesh leads nowhere near is left. Any
    // other goal with no walk to it (behind a shut door) ranks after every reachable one, by the
    // straight line.
    auto consider = [&](GoalKind kind, GameObject& g, Vector3 at, float within = 0.5f) {
        if (Banned(&g)) return;
        const auto walk = WalkLength(world, p, at, within);
        if (!walk && kind == GoalKind::coin) return;
        const float d = walk ? *walk : 1000.0f + Flat(p, at);
        if (d < bestD) {
            bestD = d;
            best = {kind, Handle<GameObject>(&g), at};
        }
    };
    // The boss first: it is the level.
    for (Boss* b : world.FindObjectsOfType<Boss>())
        if (b->HealthPoints() > 0 && b->CurrentState() != Boss::State::dead)
            consider(GoalKind::boss, b->GetGameObject(), b->GetTransform().Position());
    if (best.kind != GoalKind::none) return best;

    // A locked door on the way: a key lying about, or the guard that carries one.
    bool lockedDoor = false;
    for (Door* d : world.FindObjectsOfType<Door>()) lockedDoor = lockedDoor || !d->isOpen;
    if (lockedDoor && !ninja.HasKey()) {
        for (Key* k : world.FindObjectsOfType<Key>())
            if (!k->collected) consider(GoalKind::key, k->GetGameObject(), k->GetTransform().Position());
        if (best.kind == GoalKind::none)
            for (Enemy* e : world.FindObjectsOfType<Enemy>())
                if (Alive(*e) && e->hasKey)
                    consider(GoalKind::keyCarrier, e->GetGameObject(), e->GetTransform().Position());
        if (best.kind != GoalKind::none) return best;
    }
    // Buttons that still power something.
    for (PowerButton* b : world.FindObjectsOfType<PowerButton>()) {
        if (b->currentState != PowerButton::State::on) continue;
        const bool done = std::any_of(pressed_.begin(), pressed_.end(), [&](const Handle<GameObject>& h) {
            return h.Get() == &b->GetGameObject();
        });
        if (!done) consider(GoalKind::button, b->GetGameObject(), b->GetTransform().Position());
    }
    if (best.kind != GoalKind::none) return best;
    // Coins close by, when no guard is after the ninja: near as the crow flies (no walk is
    // shorter), then near by the walk.
    if (!alerted)
        for (Coin* c : world.FindObjectsOfType<Coin>())
            if (!c->collected && c->canBeCollected && Flat(p, c->GetTransform().Position()) < coinReach_)
                consider(GoalKind::coin, c->GetGameObject(), c->GetTransform().Position(),
                         c->collectionDistance);
    if (best.kind == GoalKind::coin && bestD > coinReach_) {
        best = {};  // near only as the crow flies: not worth the walk
        bestD = 1e9f;
    }
    if (best.kind != GoalKind::none) return best;
    for (Exit* e : world.FindObjectsOfType<Exit>())
        consider(GoalKind::exit, e->GetGameObject(), e->GetTransform().Position());
    // The exit cut off by a shut door: the key goes to the door first.
    if (best.kind == GoalKind::exit && bestD >= 1000.0f && ninja.HasKey())
        if (auto door = DoorApproach(world, p, best.at)) return *door;
    if (best.kind != GoalKind::none) return best;
    // No exit (a level of coins and guards): the nearest living guard.
    for (Enemy* e : world.FindObjectsOfType<Enemy>())
        if (Alive(*e)) consider(GoalKind::guard, e->GetGameObject(), e->GetTransform().Position());
    return best;
}

Vector2 BotPilot::FollowPath(World& world, Vector3 from, Vector3 to) {
    if (frame_ >= replanAt_ || corners_.empty()) {
        replanAt_ = frame_ + kReplanFrames;
        corners_.clear();
        next_ = 1;
        const NavMesh* mesh = NavigationSystem::Get(world).GetNavMesh();
        if (!mesh || mesh->FindPath(from, to, corners_) == NavMeshPathStatus::PathInvalid) corners_.clear();
    }
    if (corners_.size() < 2) return Toward(from, to);  // no mesh path: straight at it
    while (next_ + 1 < corners_.size() && Flat(corners_[next_], from) < 0.2f) ++next_;
    const Vector3 target = corners_[std::min(next_, corners_.size() - 1)];
    if (next_ + 1 >= corners_.size() && Flat(target, from) < 0.3f) return Toward(from, to);
    return Toward(from, target);
}

Vector2 BotPilot::Steer(World& world) {
    ++frame_;
    PlayerController* ninja = PlayerController::Of(world);
    if (!ninja || ninja->GameOver()) return {0, 0};
    const Vector3 p = ninja->Position();
    PlayerCombat* combat = ninja->GetGameObject().GetComponent<PlayerCombat>();
    const bool ranged = combat && combat->CurrentWeapon().type == Weapon::Type::ranged;
    const float reach = combat ? combat->CurrentWeapon().attackRadius : 1.0f;

    // Standing in one spot for long (waiting on a guard that never turns, a target it cannot
    // reach): for a while it goes for its goal whatever watches.
    if (frame_ >= checkAt_) {
        reckless_ = Flat(p, checkedFrom_) < kStallDistance ? kRecklessFrames : 0;
        checkedFrom_ = p;
        checkAt_ = frame_ + kStallFrames;
    }
    const bool reckless = reckless_ > 0;
    if (reckless) --reckless_;

    // Guards in reach: a ranged weapon fires at any it can see, a blade goes for a turned back
    // or for a guard that is already attacking.
    const bool deflects = combat && combat->CurrentWeapon().canDeflect;
    bool alerted = false, shotAt = false;
    const Enemy* prey = nullptr;
    float preyD = 1e9f;
    for (Enemy* e : world.FindObjectsOfType<Enemy>()) {
        if (!Alive(*e)) continue;
        const Enemy::State s = e->CurrentState();
        const bool hunting = s == Enemy::State::attacking || s == Enemy::State::alarmed;
        alerted = alerted || hunting;
        const Vector3 g = e->GetTransform().Position();
        const float d = Flat(p, g);
        const Vector3 f = e->GetTransform().Forward();
        const bool behind = glm::dot(Vector2{f.x, f.z}, Toward(g, p)) < -0.2f;
        // A blade that cannot send shots back only closes in on a shooting guard when near.
        const float charge = deflects ? 6.0f : std::max(reach * 1.5f, 1.5f);
        // Only a guard in the open counts: one behind a wall can neither be reached straight
        // nor shoot.
        const bool open = combat && combat->IsEnemyInSight(e->GetTransform(), true);
        const bool worth =
            open && (ranged ? d < reach * 0.95f : (d < behindReach_ && behind) || (hunting && d < charge));
        shotAt = shotAt || (s == Enemy::State::attacking && open && !worth);
        if (worth && d < preyD) {
            preyD = d;
            prey = e;
        }
    }
    if (reckless) {
        prey = nullptr;
        shotAt = false;
    }
    if (prey) {
        waited_ = 0;
        if (ranged) {
            // Step on the spot so that the ninja shows and shoots.
            const float side = (frame_ / 6) % 2 ? 1.0f : -1.0f;
            const Vector2 at = Toward(p, prey->GetTransform().Position());
            return Vector2{-at.y, at.x} * side;
        }
        return FollowPath(world, p, prey->GetTransform().Position());
    }

    // Under fire out of reach: stand still, hidden, until the guard has lost sight of the ninja.
    if (shotAt && ninja->stealthWhenStanding && waited_ < kMaxWaitFrames) {
        ++waited_;
        return {0, 0};
    }

    // The goal, chosen afresh now and then and when it is gone.
    if (goal_.kind == GoalKind::none || !goal_.object.Get() || frame_ % 30 == 0) {
        Goal g = ChooseGoal(world, *ninja, alerted);
        if (g.object.Get() != goal_.object.Get()) {
            bestDistance_ = 1e9f;
            sinceProgress_ = 0;
            replanAt_ = 0;
        }
        goal_ = g;
    }
    GameObject* target = goal_.object.Get();
    if (!target) {
        // Nothing to go for (all put aside): wander, so that the stall check has something to move.
        if (!reckless) return {0, 0};
        const float a = static_cast<float>(checkAt_ / kStallFrames) * 2.4f;
        return {std::cos(a), std::sin(a)};
    }
    if (goal_.kind != GoalKind::door) goal_.at = target->GetTransform().Position();
    const float d = Flat(p, goal_.at);
    if (goal_.kind == GoalKind::button && d < 0.6f) {
        pressed_.emplace_back(target);
        goal_ = {};
        return {0, 0};
    }
    Vector2 stick = FollowPath(world, p, goal_.at);
    // Progress is measured along the planned way, which may lead away from the goal round a wall.
    const float left = LeftToWalk(p, goal_.at);
    if (left < bestDistance_ - 0.3f) {
        bestDistance_ = left;
        sinceProgress_ = 0;
    } else if (++sinceProgress_ > kStuckFrames) {
        bans_.push_back({Handle<GameObject>(target), frame_ + kBanFrames});
        goal_ = {};
        return {0, 0};
    }
    // The first second after a stall it steps aside, to come loose from whatever holds it.
    if (reckless && reckless_ > kRecklessFrames - 60) {
        const float side = (checkAt_ / kStallFrames) % 2 ? 1.0f : -1.0f;
        stick = Vector2{-stick.y, stick.x} * side;
    }
    // The boss is fought up close: press on when near (standing still hides and does not strike).
    if (goal_.kind == GoalKind::boss && d < 1.5f) return Toward(p, goal_.at);
    const std::vector<Cone> cones = Cones(world);
    const Vector3 ahead = p + Vector3{stick.x, 0, stick.y} * kStepAhead;
    const GameObject* ignore = goal_.kind == GoalKind::keyCarrier ? target : nullptr;
    if (!reckless && Watched(cones, ahead, ignore) && waited_ < kMaxWaitFrames) {
        // Wait, hidden, until the cone has passed, and a little longer.
        ++waited_;
        --sinceProgress_;
        holdUntil_ = frame_ + patience_;
        return {0, 0};
    }
    if (!reckless && frame_ < holdUntil_ && waited_ < kMaxWaitFrames) {
        --sinceProgress_;
        return {0, 0};
    }
    if (waited_ >= kMaxWaitFrames && !Watched(cones, ahead, ignore)) waited_ = 0;
    return stick;
}

}  // namespace vantora::game
