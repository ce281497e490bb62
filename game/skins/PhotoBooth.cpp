/*
 * Shows one skin's model at a time on a small stage. Replace clears the stage, takes a new number
 * from request_ and starts an asynchronous load; Arrived drops an outdated model or frames it,
 * then sets the menu pose or starts arming. Arming loads the item, then the weapon it links to,
 * and starts the strike loop for melee weapons. ReleaseModel stops both routines and clears the
 * stage.
 */
#include "game/skins/PhotoBooth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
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
    // The controller is held as a plain Component, so the cast also skips models without one.
    if (auto* v = model.GetComponentInChildren<PlayerVisualsReferencer>(true))
        if (auto* ik = dynamic_cast<IKController*>(v->myIKController.Get())) ik->SetIKWeight(0, true);
}

bool PhotoBooth::ModelBounds(GameObject& model, Vector3& low, Vector3& high) {
    // Starts inverted so the first point replaces both corners; with nothing drawn it stays
    // inverted, so callers must check the result.
    low = Vector3(std::numeric_limits<float>::max());
    high = Vector3(std::numeric_limits<float>::lowest());
    bool any = false;
    for (Renderer* r : model.GetComponentsInChildren<Renderer>(true)) {
        const Mesh* mesh = r->DrawMesh();
        if (!mesh || mesh->VertexCount() == 0) continue;
        const Bounds& b = mesh->GetBounds();
        const Matrix4 m = r->DrawMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            // The index bits pick the corner: 5 is binary 101, so max x, min y, max z. All eight
            // are needed because rotation can make any of them the extreme.
            const Vector3 local{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                                corner & 4 ? b.max.z : b.min.z};
            const Vector3 p = Vector3(m * Vector4(local, 1.0f));
            low = glm::min(low, p);
            high = glm::max(high, p);
            any = true;
        }
    }
    return any;
}

void PhotoBooth::FrameModel(GameObject& stage, GameObject& model) {
    auto* camera = stage.GetComponentInChildren<Camera>(true);
    Vector3 low, high;
    if (!camera || !ModelBounds(model, low, high)) return;
    // The stage's own view (1.5 m up, 4.8 m out, aimed 1 m above the floor) suits a figure of
    // the usual size; a taller one is aimed at its middle and seen from further back until all
    // of it is inside the (square) picture.
    const Vector3 at = stage.GetTransform().Position();
    // The middle of the box above the stage, at least 1 m: a 1.8 m figure on the floor gives 1, a
    // 3 m one 1.5.
    const float aim = std::max(1.0f, (low.y + high.y) * 0.5f - at.y);
    Transform& eye = camera->GetTransform();
    const Matrix4 projection = camera->ProjectionMatrix(1.0f);
    // Steps back 8 % a try: 4.8, 5.18, 5.6 m and so on. If nothing fits, the camera stays at the
    // last try, about 19.2 m out.
    for (float distance = 4.8f; distance < 20; distance *= 1.08f) {
        // The extra height grows with the distance, 0.5 m at 4.8 m and 1 m at 9.6 m, so the
        // downward angle stays constant.
        eye.SetPosition(at + Vector3{0, aim + 0.5f * distance / 4.8f, distance});
        eye.LookAt(at + Vector3{0, aim, 0});
        const Matrix4 viewProjection = projection * camera->ViewMatrix();
        bool inside = true;
        for (int corner = 0; corner < 8 && inside; ++corner) {
            const Vector4 clip =
                viewProjection * Vector4(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                                         corner & 4 ? high.z : low.z, 1.0f);
            // Testing against w avoids a division and rejects corners behind the camera; at w = 5
            // a corner may reach 4.75, a 5 % margin.
            inside = clip.w > 0 && std::abs(clip.x) <= 0.95f * clip.w && std::abs(clip.y) <= 0.95f * clip.w;
        }
        if (inside) return;
    }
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
    // The weapon hangs from the model's attach point, so only its handle is cleared.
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
    // Raised before the checks below, so even a request that fails here outdates loads still under
    // way.
    const std::uint32_t request = ++request_;
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets || skin.model.Empty()) {
        Log::Error("PhotoBooth: skin '" + SkinUnlocker::GuidOf(skin) +
                   "' field 'model' is empty or there is no asset system");
        return;
    }
    Transform* parent = modelParent ? &modelParent->GetTransform() : &GetTransform();
    // The load may finish after the caller's skin or this booth is gone, so the callback holds a
    // copy and a handle.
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
    FrameModel(GetGameObject(), model);
    currentModel.Reset(&model);
    auto* visuals = model.GetComponentInChildren<PlayerVisualsReferencer>(true);
    Animator* animator = visuals ? visuals->myAnimator.Get() : nullptr;
    if (!animator) animator = model.GetComponentInChildren<Animator>(true);
    if (!attack) {
        if (animator) animator->SetBool(s_menu, true);
        return;
    }
    // An attack preview without a referencer, animator or default weapon stays unarmed and never
    // strikes.
    if (animator && visuals && !skin->defaultWeapon.Empty())
        LoadWeaponAndStartAttacking(skin->defaultWeapon.address, *visuals, *animator);
}

void PhotoBooth::LoadWeaponAndStartAttacking(const std::string& weaponItem, PlayerVisualsReferencer& visuals,
                                             Animator& animator) {
    weaponRoutine_.Stop();
    weaponRoutine_ = StartRoutine(LoadWeapon(weaponItem, Handle<PlayerVisualsReferencer>(visuals),
                                             Handle<Animator>(animator), request_));
}

// The parameters are copies and handles because the routine outlives the call; references could
// dangle after the first wait.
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
    // The model may have been replaced or destroyed during the two loads.
    if (!v || !a || request != request_) co_return;
    const Weapon& weapon = *weaponRequest.Result();
    const bool ranged = weapon.type == Weapon::Type::ranged;
    // Armed as the ninja is armed: the attach point by kind, the arm layers by hands.
    GameObject& parent = v->WeaponParent(ranged, weapon.oneHand);
    if (!weapon.model.Empty()) {
        if (GameObject* m = assets->Database().Instantiate(weapon.model.address, &parent.GetTransform(),
                                                           GetGameObject().GetWorld())) {
            // The earlier layer pass ran before the weapon existed.
            ToPhotoLayer(*m);
            currentWeapon.Reset(m);
        }
    }
    // The booth aims at nothing: the arms keep the animation's pose.
    if (auto* ik = dynamic_cast<IKController*>(v->myIKController.Get())) {
        ik->singleHand = weapon.oneHand;
        ik->SetIKWeight(0, true);
        if (GameObject* m = currentWeapon.Get()) {
            // The left hand's target falls back from "LeftHand" to "Muzzle" to the weapon itself.
            Transform* grip = m->GetTransform().Find("LeftHand");
            if (!grip) grip = m->GetTransform().Find("Muzzle");
            ik->weaponLeftTransform.Reset(grip ? &grip->GetGameObject() : m);
        }
    }
    // A missing layer has a negative index and is skipped. A one-handed ranged weapon gives Melee
    // 0, Single 1, 2handed 0; a melee weapon sets Melee to 1 and leaves the ranged layers alone.
    if (int i = a->GetLayerIndex("Melee"); i >= 0) a->SetLayerWeight(i, ranged ? 0.0f : 1.0f);
    if (ranged) {
        if (int i = a->GetLayerIndex("ArmsRanged_Single"); i >= 0)
            a->SetLayerWeight(i, weapon.oneHand ? 1.0f : 0.0f);
        if (int i = a->GetLayerIndex("ArmsRanged_2handed"); i >= 0)
            a->SetLayerWeight(i, weapon.oneHand ? 0.0f : 1.0f);
    }
    // Strikes begin about 2, 3.1 and 4.2 s after arming: the delay, then 0.1 s held plus 1 s
    // cooldown each time.
    if (!ranged) attackRoutine_ = StartRoutine(Attack(animator, 2, 1));
}

Routine PhotoBooth::Attack(Handle<Animator> animator, float delay, float cooldown) {
    co_await Wait::Seconds(delay);
    // Runs until the booth is switched off or the model goes.
    while (animator) {
        ++strikes_;
        animator->SetBool(s_attack, true);
        co_await Wait::Seconds(0.1f);
        // The model can go during the hold, so the handle is checked again before use.
        if (!animator) break;
        animator->SetBool(s_attack, false);
        co_await Wait::Seconds(cooldown);
    }
}

}  // namespace vantora::game
