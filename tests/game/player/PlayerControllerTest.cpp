/*
 * Drives a ninja through pad input, damage, items and triggers, and checks what reaches the level
 * host, the run record, the camera and the health bar. Level builds the scene in its constructor
 * and already runs one frame, so its tests start with health read and bullet pools filled. They
 * then write the pad directly, step frames of 0.02 s and read the player back, while the fakes
 * count outcomes. Input and the preferences are static and outlive a test; the ninja, camera and
 * effects are looked up per world, which the last test checks with several worlds alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/app/App.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/CameraController.h"
#include "game/combat/DedicatedMultiPooler.h"
#include "game/combat/EffectManager.h"
#include "game/core/Damage.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHost.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/player/IRunRecord.h"
#include "game/player/Input.h"
#include "game/player/PlayerController.h"
#include "tests/support/ScriptedTouches.h"

using namespace vantora;
using namespace vantora::game;
using vantora::game::testing::ScriptedTouches;

namespace {
// Counts calls rather than storing flags, so a test can tell one win or loss from a repeated one.
// Clearing `started` holds the level before its start.
struct FakeLevel : ILevelHost {
    bool started = true;
    int won = 0, lost = 0, hints = 0;
    bool LevelStarted() const override { return started; }
    void LevelWon() override { ++won; }
    void LevelLost() override { ++lost; }
    void TurnOffControlHint() override { ++hints; }
};

struct FakeRecord : IRunRecord {
    int health = 100, armor = 0;
    int PlayerHealth() const override { return health; }
    void SetPlayerHealth(int v) override { health = v; }
    int PlayerArmor() const override { return armor; }
    void SetPlayerArmor(int v) override { armor = v; }
    std::string skin;
    std::vector<std::string> unlocked;
    int saves = 0;
    std::string SelectedSkin() const override { return skin; }
    // Selecting a skin also unlocks it; the search keeps a skin selected twice from being listed
    // twice.
    void SelectSkin(const std::string& a) override {
        skin = a;
        if (std::find(unlocked.begin(), unlocked.end(), a) == unlocked.end()) unlocked.push_back(a);
    }
    bool HasUnlockedSkin(const std::string& a) const override {
        return std::find(unlocked.begin(), unlocked.end(), a) != unlocked.end();
    }
    void Save() override { ++saves; }
};

// A level with a camera rig, one pad and the ninja; the record is registered unless told not to.
struct Level {
    ScriptedTouches touches;
    FakeLevel host;
    FakeRecord record;
    // Declared after the touches, host and record, so it is destroyed before them: the world's
    // context holds plain pointers to the host and the record, which must outlive it.
    World world;
    CameraController* cam = nullptr;
    PlayerController* player = nullptr;
    GameObject* bar = nullptr;

    // `savedHealth` is the health in the run record, and std::nullopt leaves no record registered,
    // as in a level opened alone. `configuredHealth` is the value set on the component itself,
    // which counts when there is no record.
    explicit Level(std::optional<int> savedHealth = 100, bool stealth = false, int configuredHealth = 100) {
        Input::ResetAll();
        Input::SetTouchSource(&touches);
        Input::GetInputHandler().InitializeVirtualPad({Input::VirtualPad{}});
        GameContext::Of(world).levelHost = &host;
        if (savedHealth) {
            record.health = *savedHealth;
            GameContext::Of(world).runRecord = &record;
        }
        cam = &world.CreateGameObject("camera").AddComponent<CameraController>();
        auto bullet = std::make_shared<ObjectTemplate>(
            "Bullet", [](World& w, Transform* parent) { return &w.CreateGameObject("Bullet", parent); });
        AddPool<DedicatedObjectPooler>("BulletPool", bullet);
        AddPool<DedicatedMultiPooler>("CustomBulletPool", bullet);
        // Created deferred so that the layer, stealth flag, health and bar references are all
        // filled in before ActivateDeferred brings the ninja to life.
        GameObject& g = world.CreateGameObjectDeferred("ninja");
        g.SetLayer(Layers::NameToLayer("Player"));
        bar = &world.CreateGameObject("healthbar", &g.GetTransform());
        // Starts hidden, so a test that finds the bar active knows the player showed it.
        bar->SetActive(false);
        player = &g.AddComponent<PlayerController>();
        player->stealthWhenStanding = stealth;
        player->healthPoints = configuredHealth;
        player->healthbarCanvas.Reset(bar);
        player->healthbarFill.Reset(
            &world.CreateGameObject("health fill", &bar->GetTransform()).AddComponent<Image>());
        player->armorFill.Reset(
            &world.CreateGameObject("armor fill", &bar->GetTransform()).AddComponent<Image>());
        world.ActivateDeferred(g);
        // The bullet pools fill on this frame, and health is settled by its end; tests read both
        // straight after construction.
        world.Step(0.02f);  // first frame
    }
    // The body runs before the members are destroyed, so Input is reset while the touches it
    // points to still exist.
    ~Level() { Input::ResetAll(); }
    template <typename P>
    void AddPool(const std::string& key, std::shared_ptr<const ObjectTemplate> t) {
        // Deferred for the same reason as the ninja: the key and the template must be set before
        // the pool becomes active.
        GameObject& g = world.CreateGameObjectDeferred(key);
        auto& pool = g.AddComponent<P>();
        pool.key = key;
        pool.objectReference = std::move(t);
        world.ActivateDeferred(g);
    }
    Input::VirtualPad& Pad() { return *Input::GetInputHandler().Pad(0); }
    // Writes the pad's result directly instead of scripting a finger. Frames does not call
    // VirtualPadUpdate, so the values hold over many frames until the test, or StopMoving, changes
    // them.
    void Push(Vector2 dir, float distance) {
        Pad().direction = dir;
        Pad().distance = distance;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.02f);
    }
    Vector3 Pos() { return player->GetTransform().Position(); }
};
}  // namespace

TEST(PlayerMovement, PadDistanceThroughDeadZoneAndSpeedCurve) {
    struct Case {
        float distance;
        float speedFraction;
    };
    // The dead zone includes 0.15. Beyond it the fraction is twice the distance, capped at 1: 0.16
    // gives 0.32 and 0.25 gives 0.5, so the curve jumps at the edge instead of rising from zero.
    for (Case c : {Case{0.0f, 0.0f}, Case{0.15f, 0.0f}, Case{0.16f, 0.32f}, Case{0.25f, 0.5f},
                   Case{0.5f, 1.0f}, Case{1.0f, 1.0f}}) {
        Level L;
        L.Push({0, 1}, c.distance);
        L.Frames(1);  // the frame reads the pad
        EXPECT_NEAR(glm::length(L.player->Movement()), c.speedFraction, 1e-5f) << c.distance;
        EXPECT_EQ(L.player->Walking(), c.speedFraction > 0) << c.distance;
        const float z0 = L.Pos().z;
        L.Frames(10);  // 0.2 s of physics steps
        // Full speed is 4 m/s, so a distance of 0.25 should cover 4 * 0.5 * 0.2 = 0.4 m in these
        // ten frames. The start is taken after the frame that read the pad, so that frame does not
        // count.
        EXPECT_NEAR(L.Pos().z - z0, 4.0f * c.speedFraction * 0.2f, 1e-4f) << c.distance;
        EXPECT_NEAR(L.Pos().x, 0.0f, 1e-5f);
    }
}

TEST(PlayerMovement, TurnsTowardsMovementAndWaitsForTheLevel) {
    Level L;
    L.host.started = false;
    // The pad is pushed fully while the level has not started, so standing still here comes from
    // the level's state and not from missing input.
    L.Push({1, 0}, 1.0f);
    L.Frames(5);
    EXPECT_EQ(L.Pos(), Vector3{0.0f}) << "nothing before the level starts";
    EXPECT_EQ(L.host.hints, 0);
    L.host.started = true;
    L.Frames(3);
    EXPECT_GT(L.Pos().x, 0.0f);
    EXPECT_NEAR(L.player->GetTransform().Yaw(), 90.0f, 1e-3f)
        << "faces +X at once with the default turn rate";
    EXPECT_GT(L.host.hints, 0) << "moving turns off the control hint";
    // No frame runs after this call: movement, pad distance and body velocity must all be zero at
    // once. Clearing the pad matters, since otherwise the next frame would read the old push and
    // walk on.
    L.player->StopMoving();
    EXPECT_EQ(L.player->Movement(), Vector3{0.0f});
    EXPECT_EQ(L.Pad().Distance(), 0.0f);
    EXPECT_EQ(L.player->Body().Velocity(), Vector3{0.0f});
}

TEST(PlayerStealth, StandingStillHidesOnlyWithStealth) {
    struct Case {
        bool stealth;
        float distance;
        bool invisible;
        CameraController::RendererIndex renderer;
    };
    using R = CameraController::RendererIndex;
    // Hiding uses the same limit as walking: 0.15 still counts as standing, 0.3 does not. Without
    // stealth, standing still changes nothing.
    const Case cases[] = {
        {true, 0.0f, true, R::StealthRenderer},   {true, 0.1f, true, R::StealthRenderer},
        {true, 0.15f, true, R::StealthRenderer},  {true, 0.3f, false, R::DefaultRenderer},
        {false, 0.0f, false, R::DefaultRenderer},
    };
    for (const Case& c : cases) {
        Level L(100, c.stealth);
        // The first frame in the constructor already stood still, so walking here makes the ninja
        // visible again and the case has to bring about the change itself.
        L.Push({1, 0}, 0.9f);  // walk first, then settle on the case's value
        L.Frames(1);
        L.Push({1, 0}, c.distance);
        L.Frames(2);
        EXPECT_EQ(L.player->Invisible(), c.invisible) << c.stealth << " " << c.distance;
        EXPECT_EQ(L.cam->CurrentRenderer(), c.renderer) << c.stealth << " " << c.distance;
    }
    // A stealth item turns it on mid-level.
    Level L;
    L.Frames(1);
    EXPECT_FALSE(L.player->Invisible());
    // The pad is untouched, so the ninja has been standing all along; only the boost makes the
    // next frame hide it.
    PlayerController::StealthBoost(L.world);
    L.Frames(1);
    EXPECT_TRUE(L.player->Invisible());
}

TEST(PlayerHealth, DamageThroughArmourThenHealth) {
    struct Case {
        int armor;
        int hit;
        int armorAfter;
        int healthAfter;
        bool dead;
    };
    // Armour absorbs first and the rest goes to health: 10 armour against 25 leaves 15, so 100
    // drops to 85. Health is not clamped at zero: 20 armour against 130 leaves 110, which gives
    // -10.
    const Case cases[] = {
        {10, 25, 0, 85, false}, {30, 25, 5, 100, false}, {0, 25, 0, 75, false},
        {0, 100, 0, 0, true},   {20, 130, 0, -10, true}, {1, 1, 0, 100, false},
    };
    for (const Case& c : cases) {
        Level L;
        L.record.armor = c.armor;
        // The constructor's frame has already read the record, so an armour value written
        // afterwards reaches the player only through a resync.
        PlayerController::ResyncStats(L.world);
        // Bullets find the ninja through the damage interface, from a child collider too.
        EXPECT_TRUE(TryDamage(*L.bar, c.hit, Vector3{5, 0, 5}, 3.0f, true));
        EXPECT_EQ(L.player->Armor(), c.armorAfter) << c.armor << "/" << c.hit;
        EXPECT_EQ(L.player->HealthPoints(), c.healthAfter) << c.armor << "/" << c.hit;
        EXPECT_EQ(L.player->GameOver(), c.dead);
        EXPECT_EQ(L.host.lost, c.dead ? 1 : 0);
        EXPECT_EQ(L.player->GetGameObject().ActiveSelf(), !c.dead) << "the dead ninja vanishes";
        // The bar is a child of the ninja, which is inactive once dead, so it is checked for
        // survivors only.
        if (!c.dead) {
            EXPECT_TRUE(L.bar->ActiveSelf()) << "bar shown after a hit";
            EXPECT_FLOAT_EQ(L.player->HealthFill(), c.healthAfter / 100.0f);
            EXPECT_FLOAT_EQ(L.player->ArmorFill(), c.armorAfter / 100.0f);
            EXPECT_FLOAT_EQ(L.player->healthbarFill->fillAmount, c.healthAfter / 100.0f)
                << "the bar image shows it";
            EXPECT_FLOAT_EQ(L.player->armorFill->fillAmount, c.armorAfter / 100.0f);
        }
    }
}

TEST(PlayerHealth, DeathIsFinalAndTheBarHidesAfterItsDuration) {
    Level L;
    // The vibration count is static, so it is cleared before being compared with exact numbers.
    App::Reset();
    int hits = 0;
    L.player->OnHitTaken.Subscribe([&](int amount) { hits += amount; });
    PlayerPreferences::vibrate = false;
    L.player->Damage(30, Vector3{0.0f}, 0, false);
    EXPECT_EQ(App::VibrationCount(), 0) << "vibration setting off";
    PlayerPreferences::vibrate = true;
    L.player->Damage(10, Vector3{0.0f}, 0, false);
    EXPECT_EQ(App::VibrationCount(), 1);
    // Both hits are reported, 30 and 10; the vibration setting has no effect on the event.
    EXPECT_EQ(hits, 40);
    EXPECT_TRUE(L.bar->ActiveSelf());
    EXPECT_TRUE(L.cam->Shaking()) << "a hit shakes the camera";
    L.Frames(150);                                  // 3 s
    L.player->Damage(10, Vector3{0.0f}, 0, false);  // shown anew: the 4 s start again
    // Six seconds after the first hits but only three after the last one, so the bar still shows.
    // The next 60 frames bring that to 4.2 s, past the limit.
    L.Frames(150);
    EXPECT_TRUE(L.bar->ActiveSelf());
    L.Frames(60);
    EXPECT_FALSE(L.bar->ActiveSelf());

    // Slow motion is on when the ninja dies; death must put the scale back to 1. The hits of 30,
    // 10 and 10 left 50 health, so this one lands exactly on zero, which already counts as dead.
    L.world.GetTime().timeScale = 0.3f;
    L.player->Damage(50, Vector3{0.0f}, 0, false);  // exactly to 0: dies
    EXPECT_EQ(L.player->HealthPoints(), 0);
    EXPECT_EQ(L.host.lost, 1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    L.player->Damage(50, Vector3{0.0f}, 0, false);
    L.player->Won(false);  // touching the exit after dying does nothing
    EXPECT_EQ(L.host.lost, 1);
    EXPECT_EQ(L.host.won, 0);
    EXPECT_EQ(L.player->HealthPoints(), 0);
}

TEST(PlayerOutcome, ExitWinsOnceWithLiftOff) {
    {
        Level boss;
        // The argument marks a boss win: it is reported to the host like any other, but the camera
        // keeps following and the ninja's body is not locked for a lift-off.
        boss.player->Won(true);
        EXPECT_EQ(boss.host.won, 1);
        EXPECT_EQ(boss.cam->FollowingObject(), &boss.player->GetGameObject())
            << "a boss win leaves the camera";
        EXPECT_FALSE(boss.player->LockRigidbody());
    }
    Level L;
    GameObject& exit = L.world.CreateGameObject("exit");
    exit.SetLayer(Layers::NameToLayer("Exit"));
    GameObject& wall = L.world.CreateGameObject("wall");
    wall.SetLayer(Layers::NameToLayer("Obstacle"));
    // Triggers are told apart by layer, so one on another layer must not end the level.
    L.player->EnterTrigger(wall);
    EXPECT_EQ(L.host.won, 0);
    L.player->EnterTrigger(exit);
    L.player->EnterTrigger(exit);
    EXPECT_EQ(L.host.won, 1);
    EXPECT_TRUE(L.player->GameOver());
    EXPECT_EQ(L.cam->FollowingObject(), nullptr) << "the camera stays where it is";
    L.player->Damage(500, Vector3{0.0f}, 0, false);
    EXPECT_EQ(L.host.lost, 0) << "damage after the win is ignored";
    const float y0 = L.Pos().y;
    // Five frames are 0.1 s, so at 20 m/s the ninja rises 2 m.
    L.Frames(5);
    EXPECT_NEAR(L.Pos().y - y0, 20.0f * 0.1f, 1e-4f) << "shoots up at 20 m/s";
}

TEST(PlayerStats, RecordHealItemsAndLevelsOpenedAlone) {
    {
        // With no record the configured 70 is both the current and the full health, so nothing is
        // missing and the bar stays hidden.
        Level alone(std::nullopt, false, 70);
        EXPECT_EQ(alone.player->HealthPoints(), 70);
        EXPECT_EQ(alone.player->StartHealthPoints(), 70);
        EXPECT_FALSE(alone.bar->ActiveSelf()) << "configured health: no bar";
        PlayerController::Heal(alone.world, 50);  // no record: nothing changes
        EXPECT_EQ(alone.player->HealthPoints(), 70);
    }
    {
        Level hurt(60);
        EXPECT_EQ(hurt.player->HealthPoints(), 60);
        EXPECT_TRUE(hurt.bar->ActiveSelf()) << "saved health below full shows the bar";
    }
    struct HealCase {
        int saved;
        int amount;
        int after;
    };
    // Healing stops at full health: 80 + 50 gives 100, not 130. The record and the player must
    // agree afterwards.
    for (HealCase c : {HealCase{80, 50, 100}, HealCase{50, 25, 75}, HealCase{100, 100, 100}}) {
        Level L(c.saved);
        PlayerController::Heal(L.world, c.amount);
        EXPECT_EQ(L.record.health, c.after);
        EXPECT_EQ(L.player->HealthPoints(), c.after);
    }
    struct ArmorCase {
        int saved;
        int armorAdded;
    };
    // Armour gained is half the health, with halves rounded to the even number: 75 gives 37.5 and
    // so 38, while 45 gives 22.5 and so 22. Truncating would fail the first and rounding up the
    // second.
    for (ArmorCase c : {ArmorCase{100, 50}, ArmorCase{75, 38}, ArmorCase{45, 22}}) {
        Level L(c.saved);
        PlayerController::AddArmor(L.world);
        EXPECT_EQ(L.player->Armor(), c.armorAdded) << c.saved;
        EXPECT_FLOAT_EQ(L.player->ArmorFill(), c.armorAdded / 100.0f);
    }
    Level L;
    // Boosts multiply: 4 * 1.1 * 1.1 = 4.84, where adding a tenth of the base speed twice would
    // give only 4.8.
    PlayerController::SpeedBoost(L.world);
    PlayerController::SpeedBoost(L.world);
    EXPECT_NEAR(L.player->movementSpeed, 4.84f, 1e-5f);
    PlayerController::ActivateJammer(L.world);
    EXPECT_TRUE(L.player->isJammer);
    EXPECT_EQ(PlayerController::Of(L.world), L.player);
    ASSERT_NE(L.player->BulletPool(), nullptr);
    EXPECT_EQ(L.player->BulletPool()->PooledObjects().size(), 3u)
        << "pre-filled with 3 bullets on the first frame";
    EXPECT_FALSE(L.player->BulletPool()->PooledObjects()[0]->ActiveSelf());
    EXPECT_NE(L.player->CustomBulletPool(), nullptr);
    // Vision reads the ninja through its target interface.
    IVisionTarget* seen = GameContext::Of(L.world).visionTarget;
    ASSERT_EQ(seen, L.player);
    EXPECT_TRUE(seen->IsJammer());
    // Moved after the pointer was fetched, so the target has to report the current position and
    // not one stored earlier.
    L.player->GetTransform().SetPosition({3, 0, 4});
    EXPECT_EQ(seen->TargetPosition(), (Vector3{3, 0, 4}));
    L.player->Won(false);
    EXPECT_TRUE(seen->IsGameOver());
    L.world.Destroy(L.player->GetGameObject());
    L.world.Step(0.02f);
    EXPECT_EQ(GameContext::Of(L.world).visionTarget, nullptr);
    EXPECT_EQ(PlayerController::Of(L.world), nullptr);
}

// One game's ninja, camera rig and effects are its world's: a second world (a test holding two,
// or the next game) neither hides nor replaces them, and a world made after one has gone starts
// with none.
TEST(PlayerContext, EachWorldKeepsItsOwnNinjaCameraAndEffects) {
    // Members initialise in declaration order, so the world exists before the objects made in it.
    // No host or record is registered; the lookups must work without them.
    struct Game {
        World world;
        PlayerController* ninja = &world.CreateGameObject("ninja").AddComponent<PlayerController>();
        CameraController* camera = &world.CreateGameObject("camera").AddComponent<CameraController>();
        EffectManager* effects = &world.CreateGameObject("effects").AddComponent<EffectManager>();
    };
    auto check = [](Game& g, const char* which) {
        GameContext& context = GameContext::Of(g.world);
        EXPECT_EQ(PlayerController::Of(g.world), g.ninja) << which;
        // The casts give the interface pointers that the context hands out; with several bases,
        // their addresses can differ from the ninja's own.
        EXPECT_EQ(context.Ninja(), static_cast<INinja*>(g.ninja)) << which;
        EXPECT_EQ(context.visionTarget, static_cast<IVisionTarget*>(g.ninja)) << which;
        EXPECT_EQ(CameraController::Of(g.world), g.camera) << which;
        EXPECT_EQ(EffectManager::Of(g.world), g.effects) << which;
    };
    Game first;
    auto second = std::make_unique<Game>();
    check(first, "the older world while a newer one runs");
    check(*second, "the newer world");

    second->world.Destroy(second->ninja->GetGameObject());
    EXPECT_EQ(PlayerController::Of(second->world), nullptr) << "gone at once, not at the end of the frame";
    EXPECT_EQ(GameContext::Of(second->world).Ninja(), nullptr);
    check(first, "after the other world's ninja went");

    second.reset();
    check(first, "after the other world went");
    // The context last asked for goes with its world; the next world (often in the same memory)
    // starts with an empty one.
    auto gone = std::make_unique<World>();
    gone->CreateGameObject("ninja").AddComponent<PlayerController>();
    // Besides guarding the setup, this lookup makes the context the last one asked for just before
    // its world is destroyed.
    ASSERT_NE(PlayerController::Of(*gone), nullptr);
    gone.reset();
    auto fresh = std::make_unique<World>();
    EXPECT_EQ(PlayerController::Of(*fresh), nullptr);
    EXPECT_EQ(GameContext::Of(*fresh).Ninja(), nullptr);
    EXPECT_EQ(CameraController::Of(*fresh), nullptr);
    EXPECT_EQ(EffectManager::Of(*fresh), nullptr);
    check(first, "after that");
}
