#include "game/skins/PhotoBooth.h"

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/content/ItemObject.h"
#include "game/content/Weapon.h"
#include "game/player/IKController.h"
#include "game/skins/PlayerVisualsReferencer.h"
#include "game/skins/SkinUnlocker.h"

namespace vantora::game {

VANTORA_COMPONENT_NAMED(PhotoBooth, "UI.SkinUnlock.PhotoBooth") {
    f.Field("modelParent", &PhotoBooth::modelParent);
}

int PhotoBooth::PhotoLayer() {
    static const int layer = Layers::NameToLayer("Photo");
    return layer;
}

void PhotoBooth::ToPhotoLayer(GameObject& g) {
    // Every part, not only the direct children: a built character's meshes sit on its joints.
    g.SetLayerRecursively(PhotoLayer());
}

void PhotoBooth::StopAiming(GameObject& model) {
    if (auto* v = model.GetComponentInChildren<PlayerVisualsReferencer>(true))
        if (auto* ik = dynamic_cast<IKController*>(v->myIKController.Get())) ik->SetIKWeight(0, true);
}

void PhotoBooth::OnDisable() {
    // Routines stop with the component; the model goes with them.
    ReleaseModel();
}

void PhotoBooth::ReleaseModel() {
    attackRoutine_.Stop();
    weaponRoutine_.Stop();
    if (GameObject* m = currentModel.Get()) AssetSystem::Release(*m);
    currentModel.Reset();
    currentWeapon.Reset();
    strikes_ = 0;
}

void PhotoBooth::SetModel(const PlayerSkinObject& skin) {
    Replace(skin, false);
}

void PhotoBooth::SetModelAttack(const PlayerSkinObject& skin) {
    Replace(skin, true);
}

void PhotoBooth::Replace(const PlayerSkinObject& skin, bool attack) {
    ReleaseModel();
    const std::uint32_t request = ++request_;
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets || skin.model.Empty()) {
        Log::Error("PhotoBooth: skin '" + SkinUnlocker::GuidOf(skin) +
                   "' field 'model' is empty or there is no asset system");
        return;
    }
    Transform* parent = modelParent ? &modelParent->GetTransform() : &GetTransform();
    auto copy = std::make_shared<const PlayerSkinObject>(skin);
    Handle<PhotoBooth> self(this);
    assets->Instantiate(skin.model.address, parent, this, [self, copy, attack, request](GameObject& model) {
        if (PhotoBooth* b = self.Get())
            b->Arrived(model, copy, attack, request);
        else
            AssetSystem::Release(model);
    });
}

void PhotoBooth::Arrived(GameObject& model, std::shared_ptr<const PlayerSkinObject> skin, bool attack,
                         std::uint32_t request) {
    // A model overtaken by a newer request (or arriving after the booth closed) is not kept.
    if (request != request_ || !IsActiveAndEnabled()) {
        AssetSystem::Release(model);
        return;
    }
    ToPhotoLayer(model);
    StopAiming(model);
    currentModel.Reset(&model);
    auto* visuals = model.GetComponentInChildren<PlayerVisualsReferencer>(true);
    Animator* animator = visuals ? visuals->myAnimator.Get() : nullptr;
    if (!animator) animator = model.GetComponentInChildren<Animator>(true);
    if (!attack) {
        if (animator) animator->SetBool(s_menu, true);
        return;
    }
    if (animator && visuals && !skin->defaultWeapon.Empty())
        LoadWeaponAndStartAttacking(skin->defaultWeapon.address, *visuals, *animator);
}

void PhotoBooth::LoadWeaponAndStartAttacking(const std::string& weaponItem, PlayerVisualsReferencer& visuals,
                                             Animator& animator) {
    weaponRoutine_.Stop();
    weaponRoutine_ = StartRoutine(LoadWeapon(weaponItem, Handle<PlayerVisualsReferencer>(visuals),
                                             Handle<Animator>(animator), request_));
}

Routine PhotoBooth::LoadWeapon(std::string weaponItem, Handle<PlayerVisualsReferencer> visuals,
                               Handle<Animator> animator, std::uint32_t request) {
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) co_return;
    auto item = assets->Load<ItemObject>(weaponItem, this);
    co_await item.Wait();
    if (!item.Succeeded() || !item.Result()) {
        Log::Error("PhotoBooth: skin field 'defaultWeapon': " + item.Error());
        co_return;
    }
    auto weaponRequest = assets->Load<Weapon>(item.Result()->linkedReference.address, this);
    co_await weaponRequest.Wait();
    if (!weaponRequest.Succeeded() || !weaponRequest.Result()) {
        Log::Error("PhotoBooth: item '" + weaponItem + "' field 'linkedReference': " + weaponRequest.Error());
        co_return;
    }
    PlayerVisualsReferencer* v = visuals.Get();
    Animator* a = animator.Get();
    if (!v || !a || request != request_) co_return;
    const Weapon& weapon = *weaponRequest.Result();
    const bool ranged = weapon.type == Weapon::Type::ranged;
    // Armed as the ninja is armed: the attach point by kind, the arm layers by hands.
    GameObject& parent = v->WeaponParent(ranged, weapon.oneHand);
    if (!weapon.model.Empty()) {
        if (GameObject* m = assets->Database().Instantiate(weapon.model.address, &parent.GetTransform(),
                                                           GetGameObject().GetWorld())) {
            ToPhotoLayer(*m);
            currentWeapon.Reset(m);
        }
    }
    // The booth aims at nothing: the arms keep the animation's pose.
    if (auto* ik = dynamic_cast<IKController*>(v->myIKController.Get())) {
        ik->singleHand = weapon.oneHand;
        ik->SetIKWeight(0, true);
        if (GameObject* m = currentWeapon.Get()) {
            Transform* grip = m->GetTransform().Find("LeftHand");
            if (!grip) grip = m->GetTransform().Find("Muzzle");
            ik->weaponLeftTransform.Reset(grip ? &grip->GetGameObject() : m);
        }
    }
    if (int i = a->GetLayerIndex("Melee"); i >= 0) a->SetLayerWeight(i, ranged ? 0.0f : 1.0f);
    if (ranged) {
        if (int i = a->GetLayerIndex("ArmsRanged_Single"); i >= 0)
            a->SetLayerWeight(i, weapon.oneHand ? 1.0f : 0.0f);
        if (int i = a->GetLayerIndex("ArmsRanged_2handed"); i >= 0)
            a->SetLayerWeight(i, weapon.oneHand ? 0.0f : 1.0f);
    }
    if (!ranged) attackRoutine_ = StartRoutine(Attack(animator, 2, 1));
}

Routine PhotoBooth::Attack(Handle<Animator> animator, float delay, float cooldown) {
    co_await Wait::Seconds(delay);
    // Runs until the booth is switched off or the model goes.
    while (animator) {
        ++strikes_;
        animator->SetBool(s_attack, true);
        co_await Wait::Seconds(0.1f);
        if (!animator) break;
        animator->SetBool(s_attack, false);
        co_await Wait::Seconds(cooldown);
    }
}

}  // namespace vantora::game
