#pragma once
// A preview stage that shows one skin's model to its own camera: in the menu pose, or armed with
// the skin's default weapon and, for melee weapons, striking again and again. Switching the booth
// off stops the strikes and releases the model.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/content/PlayerSkinObject.h"

namespace vantora::game {

class PlayerVisualsReferencer;

class PhotoBooth : public Component {
  public:
    std::string TypeName() const override { return "UI.SkinUnlock.PhotoBooth"; }
    void OnDisable() override;

    Handle<GameObject> modelParent;   // where the model stands; this object when empty
    Handle<GameObject> currentModel;  // the model shown now
    Handle<GameObject> currentWeapon;

    static inline const std::int32_t s_attack = Animator::StringToHash("Attack");
    static inline const std::int32_t s_menu = Animator::StringToHash("Menu");

    // Shows `skin` in the menu pose.
    void SetModel(const PlayerSkinObject& skin);
    // Shows `skin` armed with its default weapon, attacking when that is a melee weapon.
    void SetModelAttack(const PlayerSkinObject& skin);
    // Arms `visuals` with the weapon the item at `weaponItem` links to; melee weapons then strike.
    void LoadWeaponAndStartAttacking(const std::string& weaponItem, PlayerVisualsReferencer& visuals,
                                     Animator& animator);
    // Waits `delay` seconds, then strikes ("Attack" for 0.1 s) every `cooldown` + 0.1 seconds.
    Routine Attack(Handle<Animator> animator, float delay, float cooldown);

    // Strikes begun since the model was armed (for tests and tools).
    int Strikes() const { return strikes_; }
    bool Attacking() const { return attackRoutine_.IsRunning(); }
    // The layer preview models are put on ("Photo").
    static int PhotoLayer();
    // Puts `g` and everything below it on the booth's layer.
    static void ToPhotoLayer(GameObject& g);
    // A preview aims at nothing: its aiming weight goes to 0 so the pose is the animation's.
    static void StopAiming(GameObject& model);
    // The world-space box round every drawn part of `model`; false when it has none.
    static bool ModelBounds(GameObject& model, Vector3& low, Vector3& high);
    // Moves the camera of preview stage `stage` back far enough to show all of `model`.
    static void FrameModel(GameObject& stage, GameObject& model);

  private:
    void Replace(const PlayerSkinObject& skin, bool attack);
    void Arrived(GameObject& model, std::shared_ptr<const PlayerSkinObject> skin, bool attack,
                 std::uint32_t request);
    Routine LoadWeapon(std::string weaponItem, Handle<PlayerVisualsReferencer> visuals,
                       Handle<Animator> animator, std::uint32_t request);
    void ReleaseModel();

    RoutineHandle attackRoutine_, weaponRoutine_;
    std::uint32_t request_ = 0;  // the newest model request; older arrivals are released at once
    int strikes_ = 0;
};

}  // namespace vantora::game
