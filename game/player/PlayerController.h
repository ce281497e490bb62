#pragma once
// The ninja's body: moves from the thumb pad, hides while standing still where stealth is on, takes
// damage through armour then health, dies, and wins at the exit. Its attacks live elsewhere.
// Guards' vision and security cameras read it through IVisionTarget while it lives; guards, bullets
// and mechanisms reach it through INinja.
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "game/combat/DedicatedMultiPooler.h"
#include "game/combat/INinja.h"
#include "game/combat/IVisionTarget.h"
#include "game/content/PlayerSkinObject.h"
#include "game/core/GameContext.h"
#include "game/core/IDamagable.h"
#include "game/player/IPlayerBody.h"

namespace vantora::game {

class ItemObject;

class PlayerController : public Component, public IDamagable, public IVisionTarget, public INinja {
  public:
    // The ninja of `world` (its GameContext's player), or null.
    static PlayerController* Of(World& world) { return GameContext::Of(world).player.Get(); }

    // Operations on the ninja and the run record of `world` (each tolerates there being none).
    // Saved health += amount, capped at 100; then ResyncStats.
    static void Heal(World& world, int amount);
    // The most armour the ninja carries: its bar is full there.
    static constexpr int kMaxArmor = 100;
    // Saved armour += half the saved health (halves to even), capped at kMaxArmor; then ResyncStats.
    static void AddArmor(World& world);
    // The ninja's health and armour from the record; refreshes the bars.
    static void ResyncStats(World& world);
    // Speed grows by a tenth; boosts compound.
    static void SpeedBoost(World& world);
    static void StealthBoost(World& world);
    static void ActivateJammer(World& world);
    // The ninja loads `weaponItem`'s weapon (the item catalogue keeps the choice for the run).
    static void ResyncWeapon(World& world, std::shared_ptr<const ItemObject> weaponItem);

    std::string TypeName() const override { return "PlayerController"; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;

    // IDamagable: only `amount` matters to the ninja.
    int HealthPoints() const override { return healthPoints; }
    void SetHealthPoints(int value) override { healthPoints = value; }
    void Damage(int amount, Vector3 from, float force, bool customPayload) override;

    // IVisionTarget.
    Vector3 TargetPosition() const override { return Position(); }
    bool IsInvisible() const override { return invisible; }
    bool IsGameOver() const override { return gameOver; }
    bool IsJammer() const override { return isJammer; }
    float JammingDistance() const override { return jammingDistance; }

    // INinja.
    GameObject& NinjaObject() override { return GetGameObject(); }
    AudioSource* NinjaAudio() const override { return audioSource.Get(); }
    // Ends the level as won (once); a boss's win leaves the ninja in place.
    void Won(bool wasBoss) override;
    // Frees and recentres the pad and stops the body.
    void StopMoving();
    void BlockInput(bool hidePad) override;
    void UnblockInput() override;
    // A trigger contact began with `other`; an object on the "Exit" layer wins the level.
    void EnterTrigger(GameObject& other);
    // Health and armour fills from the current values.
    void RefreshHealthbar();
    // Plays one footstep clip picked at random (an animation event of the model).
    void Footstep();
    // The model's animator, once its visuals are in place (looked up below the ninja).
    void SetAnimator(Animator* value) { animator.Reset(value); }

    // Replaces the body the ninja moves; by default its Rigidbody, else its transform directly.
    void SetBody(std::unique_ptr<IPlayerBody> newBody) { body = std::move(newBody); }
    IPlayerBody& Body() { return *body; }

    int Armor() const { return armor; }
    void SetArmor(int value) { armor = value; }
    bool HasKey() const override { return hasKey; }
    void SetHasKey(bool value) override;
    bool Invisible() const { return invisible; }
    bool GameOver() const { return gameOver; }
    Vector3 Position() const override;
    Vector3 Movement() const { return movement; }
    bool Walking() const { return walking; }
    int StartHealthPoints() const { return startHealthPoints; }
    float HealthFill() const { return healthFill; }
    float ArmorFill() const { return armorFillAmount; }
    bool HealthbarShown() const;
    bool LockRigidbody() const { return lockRigidbody; }

    // Authored configuration.
    bool stealthWhenStanding = false;  // standing still hides the ninja
    int healthPoints = 100;
    int armor = 0;
    float showHealthbarDuration = 4;     // seconds the bar stays up after a change
    bool isJammer = false;               // jams security cameras in range
    float jammingDistance = 3;           // metres
    float padDeadZone = 0.15f;           // pad distance at or below which the ninja stands
    float movementSpeed = 4;             // metres per second at full speed
    float rotationSpeed = 360;           // turn rate factor
    Handle<GameObject> healthbarCanvas;  // the floating health bar
    Handle<GameObject> keyDisplay;       // the key icon
    Handle<Image> healthbarFill;         // its fill shows health
    Handle<Image> armorFill;             // its fill shows armour
    Handle<AudioSource> audioSource;     // footsteps and impacts
    std::vector<std::shared_ptr<AudioClip>> footstepSounds;
    std::shared_ptr<AudioClip> bulletImpactSound;  // played on every hit taken
    std::vector<AssetRef> footstepSoundAddresses;  // authored: loaded into footstepSounds at creation
    AssetRef bulletImpactSoundAddress;             // authored: loaded into bulletImpactSound

    // (Re)loads the visual model of the selected skin (the default one when none is selected or the
    // selected one may not be worn; that choice is written to the record and saved).
    void LoadPlayerSkin();
    // The current ninja's skin, or null.
    static std::shared_ptr<const PlayerSkinObject> Skin(World& world);
    bool LoadedVisuals() const { return loadedVisuals; }
    // The level's bullet pools, looked up on the first frame (null when the level has none).
    DedicatedObjectPooler* BulletPool() const { return bulletPool.Get(); }
    DedicatedMultiPooler* CustomBulletPool() const { return customBulletPool.Get(); }
    GameObject* Visuals() const { return playerSkinHandle.Get(); }

    AssetRef defaultSkin;  // skin used when none is selected or the selected one is not available

    // Raised on every hit taken, with the amount.
    Event<int> OnHitTaken;

  private:
    void ShowHealthbar();
    Routine HideHealthbarLater();

    void SetWalking(bool value);
    void ModelArrived(GameObject& model);

    std::unique_ptr<IPlayerBody> body;
    Handle<Animator> animator;
    std::shared_ptr<const PlayerSkinObject> mySkin;
    Handle<GameObject> playerSkinHandle;  // the instantiated model
    Handle<DedicatedObjectPooler> bulletPool;
    Handle<DedicatedMultiPooler> customBulletPool;
    bool loadedVisuals = false;
    std::int32_t walkHash = Animator::StringToHash("Walking");
    RoutineHandle healthbarRoutine;
    Vector3 movement{0.0f};
    int startHealthPoints = 100;
    float healthFill = 1, armorFillAmount = 0;
    bool hasKey = false;
    bool invisible = false;
    bool gameOver = false;
    bool lockRigidbody = false;
    bool walking = false;
};

}  // namespace vantora::game
