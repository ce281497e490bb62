#pragma once
// The ninja's automatic fighting: each frame it looks for guards in its weapon's reach and in
// sight, picks the nearest, and runs one attack routine at a time: a direct strike for melee
// weapons (with quick double strikes, splash and dissolving), shots for ranged ones (single,
// timed salvo or spread volley, with a close hit). It also decides bullet deflection and loads
// the weapon's model, one load at a time.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/combat/IBulletDeflector.h"
#include "game/combat/ShotSettings.h"
#include "game/content/ItemObject.h"
#include "game/content/Weapon.h"

namespace vantora::game {

class DedicatedObjectPooler;
class DedicatedMultiPooler;
class ObjectTemplate;
class IKController;

namespace combat {
// Index of the volley bullet a close hit replaces: the middle one (of two middles, the later).
int SpreadMiddleIndex(int bulletBurst);
// Directions of a spread volley of `bulletBurst` bullets fanned evenly over `bulletSpread` degrees,
// centred on `base`. `out` must hold bulletBurst entries.
void SpreadDirections(Vector3 base, int bulletSpread, int bulletBurst, std::span<Vector3> out);
// One candidate of the target search.
struct Candidate {
    Vector3 position{0.0f};
    bool inSight = false;
};
// Index of the chosen target: the nearest in sight (a tie keeps the first), -1 for none.
int ChooseTarget(Vector3 ninja, std::span<const Candidate> candidates);
}  // namespace combat

class PlayerCombat : public Component, public IBulletDeflector {
  public:
    // Most guards a range query returns.
    static constexpr int kMaxInRange = 4;

    std::string TypeName() const override { return "PlayerCombat"; }
    void Awake() override;
    // Without a weapon requested by then, the skin's default weapon is loaded once the visuals are in.
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Replaces the ninja's weapon with the one `item` links to, asynchronously. Loads run one at a
    // time; a request made while one runs waits for it, and only the newest waiting one is loaded.
    void LoadWeapon(std::shared_ptr<const ItemObject> item);
    // Equips a copy of `definition` at once (the last step of a load; tests call it directly).
    void EquipWeapon(const Weapon& definition);
    // IBulletDeflector: a guard bullet reached the ninja while the weapon may deflect; true turns it back.
    bool WeaponDeflects() const override { return weapon.canDeflect; }
    bool CheckDeflect() override;
    std::shared_ptr<const ObjectTemplate> DeflectEffect() const override;
    // Whether the line from the ninja to `enemy` is free of obstacles (a swept box for ranged weapons).
    bool IsEnemyInSight(const Transform& enemy, bool forceRaycast) const;

    // The loaded copy; upgrades change it until the next load.
    Weapon& CurrentWeapon() { return weapon; }
    // Undoes what upgrades set on the copy's flags (bulletsExplode, ricochetFromEnemies,
    // ricochetFromWalls, piercingBullet): each goes back to the loaded definition's own value.
    void ClearUpgradeFlags();
    const std::shared_ptr<const ItemObject>& WeaponItem() const { return weaponItem; }
    bool WeaponLoaded() const { return weaponLoaded; }
    bool WeaponLoading() const { return loadRoutine.IsRunning(); }
    bool Attacking() const { return attacking; }
    bool UsedQuickAttack() const { return usedQuickAttack; }
    bool CanDeflect() const { return canDeflect; }
    int DeflectAmount() const { return deflectAmount; }
    GameObject* FocusingEnemy() const { return focusingEnemy.Get(); }
    GameObject* WeaponObject() const { return weaponObject.Get(); }
    // Number of weapon models made so far (each load makes one).
    int ModelsMade() const { return modelsMade; }

    bool deactivateAutoAttack = false;  // attacks keep their timing but deal no damage and fire nothing
    Handle<AudioSource> audioSource;    // attack and shell sounds; the first on the ninja when empty
    Handle<GameObject> weaponParent;    // where the model goes; the visuals (or the ninja) when empty
    std::vector<AssetRef> bulletShellSounds;

  private:
    Routine HitscanAttack(Handle<GameObject> enemy);
    Routine ProjectileAttack(Handle<GameObject> enemy);
    Routine ResetQuickAttackLater(float seconds);
    Routine ReloadDeflect(float seconds);
    Routine ShellSoundLater();
    Routine LoadLoop();
    Routine DefaultWeaponLater();
    void ShootSingleBullet(GameObject* target);
    void FireBullet(Vector3 direction);
    bool CloseHit(GameObject* target);
    // The muzzle's axis (backward with invertMuzzle), flat.
    Vector3 MuzzleDirection() const;
    // Where a shot of an attack on `target` goes: flat from the muzzle to the target (to the focused
    // guard when `target` is gone), else along the muzzle.
    Vector3 AimDirection(GameObject* target) const;
    Vector3 MuzzlePosition() const;
    Vector3 NinjaPosition() const;
    void ToggleIK(bool on);
    void PlayAttackSound();
    Animator* ModelAnimator();
    // The aiming of the visual model (null before the visuals are in).
    IKController* ModelIK();

    Weapon weapon;
    Weapon definition;  // the weapon as loaded, before any upgrade
    std::shared_ptr<const ItemObject> weaponItem;
    std::shared_ptr<const ItemObject> pendingItem;  // newest load request not yet started
    std::shared_ptr<const ObjectTemplate> customBulletTemplate;
    std::vector<std::shared_ptr<AudioClip>> attackClips, shellClips;
    std::shared_ptr<AudioClip> hitClip;
    std::array<Collider*, kMaxInRange> enemiesInRange{};
    std::array<combat::Candidate, kMaxInRange> candidates{};
    std::vector<Vector3> volley;  // reused spread directions
    Handle<GameObject> focusingEnemy;
    Handle<GameObject> weaponObject;
    Handle<GameObject> muzzleObject;  // shots start here; the model itself without a "Muzzle"
    Handle<Animator> modelAnimator;
    Handle<IKController> modelIK;
    RoutineHandle loadRoutine, attackRoutine, quickResetRoutine, deflectRoutine;
    std::uint32_t enemyMask = 0, obstacleMask = 0;
    int modelsMade = 0;
    bool weaponLoaded = false;
    bool attacking = false;
    bool usedQuickAttack = false;
    bool canDeflect = false;
    int deflectAmount = 0;
};

}  // namespace vantora::game
