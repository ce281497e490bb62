// The shipped harbour levels played headless from their start: a guard that sees the ninja
// shoots it down and the level is lost once; the ninja creeps up behind a patrolling guard,
// cuts it down and collects the coins it drops; and a button and a key open the way out
// (positions taken from the maps, so that a rework of the levels keeps the walks); and a fallen
// guard's body lies in the way without barring it.
#include "tests/support/PlayRig.h"

#include <optional>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/content/ItemObject.h"
#include "game/mechanisms/Door.h"
#include "game/mechanisms/LaserGate.h"
#include "game/mechanisms/PowerButton.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/MovementAI.h"
#include "game/persistence/SaveState.h"
#include "game/player/Key.h"
#include "game/player/PlayerCombat.h"

using namespace vantora;
using namespace vantora::game;
using namespace vantora::play;

namespace {

class HarbourPlay : public PlayTest {};

Enemy* GuardNamed(World& world, const char* name) {
    GameObject* g = world.Find(name);
    return g ? g->GetComponent<Enemy>() : nullptr;
}

// The straight patrol line of w1-1's guard named "Guard", as the map places it: `from` is where it
// starts and `to` the far end it walks to first. The scenes below stand and walk relative to it.
struct PatrolLine {
    Vector3 from{0}, to{0};
    Vector3 Along() const { return glm::normalize(to - from); }
};
PatrolLine LineOf(const Enemy& guard) {
    const MovementAI* ai = guard.GetComponent<MovementAI>();
    EXPECT_TRUE(ai && ai->patrolRoute.size() == 2) << "the guard no longer walks a straight line";
    if (!ai || ai->patrolRoute.size() != 2) return {};
    const PatrolLine line{ai->patrolRoute.front(), ai->patrolRoute.back()};
    // The scenes step east and west along it and stand one metre south of it.
    EXPECT_GT(line.Along().x, 0.99f) << "the guard's line no longer runs west to east";
    return line;
}

// Health the ninja had on each frame it changed.
struct HealthTrace {
    std::vector<int> values;
    void Sample(int hp) {
        if (values.empty() || values.back() != hp) values.push_back(hp);
    }
};

}  // namespace

namespace {
// What a run of the shooting scenario came to.
struct ShotDown {
    HealthTrace health;
    int lostAtFrame = -1;
    Vector3 guardAt{0};  // where the guard stood 5 s after the loss
    Vector3 ninjaAt{0};  // where the fallen ninja lay then
};

// Equips the weapon of the item at `address` and waits for it to load.
void Equip(PlayRig& rig, const char* address) {
    const auto item = rig.runtime->Assets().Database().Load<ItemObject>(address);
    ASSERT_TRUE(item) << address;
    PlayerController::ResyncWeapon(rig.GetWorld(), item.value);
    PlayerCombat* combat = rig.Ninja()->GetComponent<PlayerCombat>();
    ASSERT_NE(combat, nullptr);
    ASSERT_TRUE(
        rig.Frames(120, [&] { return combat->WeaponLoaded() && !combat->CurrentWeapon().canDeflect; }))
        << address << " did not load";
}

// Where the ninja makes its stand: on the guard's line a metre short of its far end (a step off
// the line first), out of reach of a guard that stops to shoot.
void WalkToTheStand(PlayRig& rig, const PatrolLine& line) {
    ASSERT_TRUE(rig.WalkTo(line.to + Vector3{0, 0, -1}, 10));
    ASSERT_TRUE(rig.WalkTo(line.to - line.Along(), 5));
}

// The ninja, with a heavy blade that cannot send shots back, walks into the guard's corridor on
// w1-1, onto its patrol line and out of reach, and keeps stepping on the spot so that it stays
// visible, until the level ends.
void PlayShotDown(ShotDown& out) {
    PlayRig rig("levels/w1-1");
    ASSERT_TRUE(rig.StartLevel());
    Equip(rig, "content/items/heavy-blade");
    Enemy* guard = GuardNamed(rig.GetWorld(), "Guard");
    ASSERT_NE(guard, nullptr);
    ASSERT_EQ(guard->CurrentState(), Enemy::State::patrolling);
    WalkToTheStand(rig, LineOf(*guard));
    if (::testing::Test::HasFatalFailure()) return;
    bool attacked = false;
    int step = 0;
    const bool ended = rig.Frames(60 * 60, [&] {
        out.health.Sample(rig.Ninja()->HealthPoints());
        attacked = attacked || guard->CurrentState() == Enemy::State::attacking;
        rig.stick->value = {(step++ / 6) % 2 ? 1.0f : -1.0f, 0};
        return rig.LevelEnded();
    });
    rig.stick->value = {0, 0};
    ASSERT_TRUE(ended) << "the ninja was not shot down in a minute; health " << rig.Ninja()->HealthPoints();
    out.lostAtFrame = rig.frame;
    EXPECT_TRUE(attacked) << "the guard never turned to attacking";
    EXPECT_EQ(rig.Ninja()->HealthPoints(), 0);
    // Down in bullet-sized steps, never up again.
    ASSERT_GE(out.health.values.size(), 3u);
    EXPECT_EQ(out.health.values.front(), 100);
    for (std::size_t i = 1; i < out.health.values.size(); ++i) {
        EXPECT_LT(out.health.values[i], out.health.values[i - 1]);
        EXPECT_EQ((out.health.values[i - 1] - out.health.values[i]) % guard->bulletDamage, 0);
    }

    // Lost once, never won, and the guard gets nothing more out of it.
    rig.Frames(5 * 60);
    EXPECT_EQ(rig.Sent("level_lost"), 1);
    EXPECT_EQ(rig.Sent("level_completed"), 0);
    EXPECT_EQ(rig.Ninja()->HealthPoints(), 0);
    out.guardAt = guard->GetTransform().Position();
    out.ninjaAt = rig.Ninja()->Position();
}
}  // namespace

TEST_F(HarbourPlay, AGuardThatSeesTheNinjaShootsItDeadAndTheLevelIsLostOnce) {
    ShotDown run;
    PlayShotDown(run);
}

TEST_F(HarbourPlay, AFightPlaysTheSameTwice) {
    // Bullets, hits, the ninja's fall and the guard's search after it, bit for bit.
    ShotDown first, second;
    PlayShotDown(first);
    ASSERT_FALSE(HasFatalFailure());
    TearDown();
    SetUp();
    PlayShotDown(second);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(second.lostAtFrame, first.lostAtFrame);
    EXPECT_EQ(second.health.values, first.health.values);
    EXPECT_EQ(second.guardAt.x, first.guardAt.x);
    EXPECT_EQ(second.guardAt.z, first.guardAt.z);
    EXPECT_EQ(second.ninjaAt.x, first.ninjaAt.x);
    EXPECT_EQ(second.ninjaAt.z, first.ninjaAt.z);
}

TEST_F(HarbourPlay, TheSwordSendsTheGuardsShotsBackUntilItFalls) {
    // The same stand as above with the sword, which turns three shots back for every one that
    // hits: the guard is brought down by its own bullets and the ninja lives.
    PlayRig rig("levels/w1-1");
    ASSERT_TRUE(rig.StartLevel());
    Enemy* guard = GuardNamed(rig.GetWorld(), "Guard");
    ASSERT_NE(guard, nullptr);
    PlayerCombat* combat = rig.Ninja()->GetComponent<PlayerCombat>();
    ASSERT_NE(combat, nullptr);
    ASSERT_TRUE(combat->CurrentWeapon().canDeflect) << "the ninja's sword should deflect";
    WalkToTheStand(rig, LineOf(*guard));
    if (HasFatalFailure()) return;
    int step = 0;
    const bool fell = rig.Frames(60 * 60, [&] {
        rig.stick->value = {(step++ / 6) % 2 ? 1.0f : -1.0f, 0};
        return guard->HealthPoints() <= 0 || rig.LevelEnded();
    });
    rig.stick->value = {0, 0};
    ASSERT_TRUE(fell) << "the guard still stands after a minute";
    EXPECT_EQ(guard->CurrentState(), Enemy::State::dead);
    const Vector3 ninja = rig.Ninja()->Position();
    EXPECT_GT(glm::length(guard->GetTransform().Position() - ninja), 3.0f)
        << "the guard fell out of the sword's reach: its own shots did it";
    EXPECT_GT(rig.Ninja()->HealthPoints(), 0);
    EXPECT_FALSE(rig.LevelEnded());
    EXPECT_EQ(rig.Sent("enemy_killed"), 1);
}

TEST_F(HarbourPlay, TheNinjaCutsDownAPatrollingGuardFromBehindAndCollectsItsCoins) {
    PlayRig rig("levels/w1-1");
    ASSERT_TRUE(rig.StartLevel());
    Enemy* guard = GuardNamed(rig.GetWorld(), "Guard");
    ASSERT_NE(guard, nullptr);
    Transform& body = guard->GetTransform();
    const PatrolLine line = LineOf(*guard);

    // Wait hidden (standing still) below the east end of the patrol, for the guard to arrive
    // there and turn its back on the ninja.
    ASSERT_TRUE(rig.WalkTo(line.to + Vector3{0, 0, -1.1f}, 10));
    bool cameAndWent = false, sawCome = false;
    ASSERT_TRUE(rig.Frames(30 * 60, [&] {
        const float x = body.Position().x;
        sawCome = sawCome || x > line.to.x - 1.0f;
        cameAndWent = sawCome && x < line.to.x - 1.5f && body.Forward().x < -0.9f;
        return cameAndWent;
    })) << "the guard never walked to the east end and back";
    EXPECT_EQ(guard->CurrentState(), Enemy::State::patrolling) << "the hidden ninja was noticed";

    // Follow it from behind until the sword has done its work.
    rig.Frames(60);  // a coin lying on the way in has landed by now
    const int coinsBefore = rig.Record().Cache().temporaryCurrency;
    bool seen = false;
    const bool killed = rig.Frames(15 * 60, [&] {
        if (guard->HealthPoints() <= 0) return true;
        seen = seen || guard->CurrentState() == Enemy::State::attacking;
        const Vector3 to = body.Position() - rig.Ninja()->Position();
        const Vector2 flat{to.x, to.z};
        rig.stick->value = glm::length(flat) > 0.6f ? flat / glm::length(flat) : Vector2{0, 0};
        return false;
    });
    rig.stick->value = {0, 0};
    ASSERT_TRUE(killed) << "the guard was not killed; it stands at " << body.Position().x << ", "
                        << body.Position().z;
    EXPECT_FALSE(seen) << "the guard saw the ninja coming";
    EXPECT_EQ(rig.Ninja()->HealthPoints(), 100);
    EXPECT_EQ(guard->CurrentState(), Enemy::State::dead);
    EXPECT_EQ(rig.Level()->hud.amountOfKilledEnemies, 1);

    // Its coins hop out and fly to the ninja on their own: 5 coins of 2, doubled by the level.
    rig.Frames(4 * 60);
    EXPECT_EQ(rig.Record().Cache().temporaryCurrency - coinsBefore, guard->dropCoins * 2 * 2);
    EXPECT_FALSE(rig.LevelEnded());
}

namespace {
// The side of `door` from which the ninja can walk up to it now; nullopt when neither can be.
std::optional<Vector3> ReachableSideOf(PlayRig& rig, const Door& door) {
    const Transform& t = door.GetTransform();
    for (const float side : {1.0f, -1.0f}) {
        const Vector3 at = t.Position() + t.Forward() * (1.2f * side);
        if (rig.PlanTo(at)) return at;
    }
    return std::nullopt;
}
}  // namespace

// (That every level can be won at all is the automatic player's to prove: tests/bot.)
TEST_F(HarbourPlay, TheButtonAndTheKeyOpenTheWayToTheExit) {
    // The button level and the key level, each walked from its start to its mechanism and on to
    // the exit, the positions all taken from the map.
    for (const char* level : {"levels/w1-2", "levels/w1-3"}) {
        SetUp();
        PlayRig rig(level);
        ASSERT_TRUE(rig.StartLevel()) << level;
        // Shots of one volley leave the muzzle overlapping and must not end one another.
        EXPECT_TRUE(
            Physics::GetIgnoreLayerCollision(Layers::NameToLayer("Bullet"), Layers::NameToLayer("Bullet")));
        World& world = rig.GetWorld();
        // The guards are sent home: this walk proves the mechanisms, not the stealth.
        for (Enemy* e : world.FindObjectsOfType<Enemy>()) e->GetGameObject().SetActive(false);
        GameObject* exit = world.Find("Exit");
        ASSERT_NE(exit, nullptr) << level;
        const Vector3 exitAt = exit->GetTransform().Position();
        PowerButton* button = world.FindObjectOfType<PowerButton>();
        Door* door = world.FindObjectOfType<Door>();
        ASSERT_TRUE(button || door) << level << " has neither a button nor a door";

        if (button) {
            // The beam is up across the way to the exit until the button is pressed.
            LaserGate* gate = button->target.Get() ? button->target->GetComponent<LaserGate>() : nullptr;
            ASSERT_NE(gate, nullptr) << level << ": the button powers no laser gate";
            EXPECT_TRUE(gate->laser->ActiveInHierarchy());
            EXPECT_TRUE(rig.WalkTo(button->GetTransform().Position(), 40)) << level << ": to the button";
            rig.Frames(10);
            EXPECT_EQ(button->currentState, PowerButton::State::off) << level;
            EXPECT_FALSE(gate->laser->ActiveInHierarchy()) << level << ": the beam is still up";
        }
        if (door) {
            // Shut, the door cuts the exit off the mesh: the key first.
            EXPECT_FALSE(rig.PlanTo(exitAt)) << level << ": a walk reaches the exit past the shut door";
            game::Key* key = world.FindObjectOfType<game::Key>();
            ASSERT_NE(key, nullptr) << level;
            rig.WalkTo(key->GetTransform().Position(), 40, [] { return PlayRig::Ninja()->HasKey(); });
            EXPECT_TRUE(rig.Frames(60, [] { return PlayRig::Ninja()->HasKey(); })) << level << ": no key";
            const auto side = ReachableSideOf(rig, *door);
            ASSERT_TRUE(side) << level << ": the door cannot be walked up to";
            rig.WalkTo(*side, 40, [&] { return door->isOpen; });
            rig.Frames(30);  // the door slides open
            EXPECT_TRUE(door->isOpen) << "the key was not picked up, or did not open the door";
            EXPECT_FALSE(PlayRig::Ninja()->HasKey()) << "the door took no key";
        }
        EXPECT_TRUE(rig.PlanTo(exitAt)) << level << ": no walk to the exit once it is open";
        rig.WalkTo(
            exitAt, 60, [] { return false; }, 0.05f);
        rig.Frames(5);
        EXPECT_EQ(rig.Sent("level_completed"), 1)
            << level << ": not won; the ninja stands at " << rig.Ninja()->Position().x << ", "
            << rig.Ninja()->Position().z << " with health " << rig.Ninja()->HealthPoints();
        EXPECT_EQ(rig.Sent("level_lost"), 0) << level;
        EXPECT_EQ(rig.Ninja()->HealthPoints(), 100) << level << ": hurt on the way (a beam left up?)";
        std::printf("%s won with health %d, %d coins pending\n", level, rig.Ninja()->HealthPoints(),
                    rig.Record().Cache().temporaryCurrency);
    }
}

TEST_F(HarbourPlay, AFallenGuardNeitherBarsTheWayNorIsKickedAbout) {
    // A guard cut down in a one-tile crossing would close it: the ninja walks over its body.
    PlayRig rig("levels/w1-1");
    ASSERT_TRUE(rig.StartLevel());
    Enemy* guard = GuardNamed(rig.GetWorld(), "Guard");
    ASSERT_NE(guard, nullptr);
    // Out along its patrol line, where the floor is open on both sides of it.
    const PatrolLine line = LineOf(*guard);
    ASSERT_TRUE(rig.Frames(20 * 60, [&] { return guard->GetTransform().Position().x > line.from.x + 3.0f; }));
    guard->Damage(guard->HealthPoints(), guard->GetTransform().Position() + Vector3{0, 0, 1}, 0, false);
    ASSERT_EQ(guard->CurrentState(), Enemy::State::dead);
    rig.Frames(3 * 60);  // the body settles
    ASSERT_FALSE(guard->ragdollMains.empty());
    Rigidbody* body = guard->ragdollMains[0].Get();
    ASSERT_NE(body, nullptr);
    const Vector3 lying = body->GetTransform().Position();

    // Straight across the body along the patrol line, from 2 m before it to 2 m past it.
    Rigidbody* ninja = rig.Ninja()->GetComponent<Rigidbody>();
    ninja->SetPosition({lying.x - 2.0f, rig.Ninja()->Position().y, lying.z});
    rig.Frames(2);
    float drift = 0;
    const bool crossed = rig.Frames(5 * 60, [&] {
        rig.stick->value = {1, 0};
        drift = std::max(drift, std::abs(rig.Ninja()->Position().z - lying.z));
        return rig.Ninja()->Position().x > lying.x + 2.0f;
    });
    rig.stick->value = {0, 0};
    EXPECT_TRUE(crossed) << "the ninja stopped at " << rig.Ninja()->Position().x << " by the body at "
                         << lying.x;
    EXPECT_LT(drift, 0.1f) << "the body pushed the ninja aside";
    EXPECT_LT(glm::length(body->GetTransform().Position() - lying), 0.05f)
        << "the ninja kicked the body along";
}
