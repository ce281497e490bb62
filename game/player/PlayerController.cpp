/*
 * Handles the ninja's movement, health, skin and end of level. Awake prepares the body and enters
 * the ninja in the world's GameContext, Start reads health from the run record and requests the
 * skin, and OnDestroy takes the entries out again. Update turns the pad into `movement`, which
 * FixedUpdate turns into velocity and rotation. Damage and Won set gameOver, after which pad input
 * and hits are ignored. Pickups and upgrades come in through static functions that find the ninja
 * from the world, and health and armour changes go through the run record first.
 */
#include "game/player/PlayerController.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Registry.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/ui/UiRegistration.h"
#include "game/combat/CameraController.h"
#include "game/core/GameContext.h"
#include "game/core/IExitPad.h"
#include "game/core/ILevelHost.h"
#include "game/persistence/PlayerPreferences.h"
#include "game/player/IRunRecord.h"
#include "game/player/Input.h"
#include "game/player/KeyDisplay.h"
#include "game/player/PlayerCombat.h"
#include "game/player/RigidbodyBody.h"
#include "game/player/SkinCatalog.h"

namespace vantora::game {

VANTORA_COMPONENT(PlayerController) {
    f.Field("stealthWhenStanding", &PlayerController::stealthWhenStanding);
    f.Field("healthPoints", &PlayerController::healthPoints);
    f.Field("armor", &PlayerController::armor);
    f.Field("showHealthbarDuration", &PlayerController::showHealthbarDuration);
    f.Field("isJammer", &PlayerController::isJammer);
    f.Field("jammingDistance", &PlayerController::jammingDistance);
    f.Field("padDeadZone", &PlayerController::padDeadZone);
    f.Field("movementSpeed", &PlayerController::movementSpeed);
    f.Field("rotationSpeed", &PlayerController::rotationSpeed);
    f.Field("healthbarCanvas", &PlayerController::healthbarCanvas);
    f.Field("keyDisplay", &PlayerController::keyDisplay);
    f.Field("healthbarFill", &PlayerController::healthbarFill);
    f.Field("armorFill", &PlayerController::armorFill);
    f.Field("audioSource", &PlayerController::audioSource);
    // The sound fields bind to address members; Awake turns those into the clips that are played.
    f.Field("footstepSounds", &PlayerController::footstepSoundAddresses, AssetKind::Sound);
    f.Field("bulletImpactSound", &PlayerController::bulletImpactSoundAddress, AssetKind::Sound);
    f.Field("defaultSkin", &PlayerController::defaultSkin, AssetKind::Definition);
}

namespace {
// The ninja's template carries a floating health bar made of interface widgets: their types must be
// known wherever the ninja is loaded, with or without an interface system running.
[[maybe_unused]] const bool uiTypesRegistered = (RegisterUiComponents(), true);
}  // namespace

// The record is changed first and then copied to the ninja. Health 85 healed by 30 stops at 100.
// Without a record nothing changes.
void PlayerController::Heal(World& world, int amount) {
    if (IRunRecord* r = GameContext::Of(world).runRecord)
        r->SetPlayerHealth(std::min(100, r->PlayerHealth() + amount));
    ResyncStats(world);
}

// Adds half the current health, rounded: at health 80, armour 30 becomes 70 if the cap allows it.
void PlayerController::AddArmor(World& world) {
    if (IRunRecord* r = GameContext::Of(world).runRecord)
        // Capped where the armour bar is full (it shows armour out of the start health, 100).
        r->SetPlayerArmor(
            std::min(kMaxArmor, r->PlayerArmor() + RoundToInt(static_cast<float>(r->PlayerHealth()) * 0.5f)));
    ResyncStats(world);
}

// Copies one way, from record to ninja, so a caller must change the record before calling this.
void PlayerController::ResyncStats(World& world) {
    PlayerController* p = Of(world);
    IRunRecord* r = GameContext::Of(world).runRecord;
    if (!p || !r) return;
    p->healthPoints = r->PlayerHealth();
    p->armor = r->PlayerArmor();
    p->RefreshHealthbar();
}

// Boosts build on each other: a speed of 5 becomes 5.5 and then 6.05.
void PlayerController::SpeedBoost(World& world) {
    if (PlayerController* p = Of(world)) p->movementSpeed += p->movementSpeed * 0.1f;
}

void PlayerController::StealthBoost(World& world) {
    if (PlayerController* p = Of(world)) p->stealthWhenStanding = true;
}

void PlayerController::ActivateJammer(World& world) {
    if (PlayerController* p = Of(world)) p->isJammer = true;
}

void PlayerController::ResyncWeapon(World& world, std::shared_ptr<const ItemObject> weaponItem) {
    if (PlayerController* p = Of(world))
        if (auto* combat = p->GetComponent<PlayerCombat>()) combat->LoadWeapon(std::move(weaponItem));
}

void PlayerController::Awake() {
    // The ninja fights through its combat component.
    if (!GetComponent<PlayerCombat>()) GetGameObject().AddComponent<PlayerCombat>();
    // A body that was supplied earlier is kept. One must exist after this, because FixedUpdate,
    // Won and StopMoving use it without a null check.
    if (!body) {
        if (Rigidbody* rb = GetComponent<Rigidbody>())
            body = std::make_unique<RigidbodyBody>(*rb);
        else
            body = std::make_unique<TransformBody>(GetTransform());
    }
    if (!audioSource) audioSource.Reset(GetComponent<AudioSource>());
    SoundLibrary& sounds = SoundLibrary::Of(GetWorld());
    // Clips that are already set win over the addresses.
    if (!bulletImpactSound)
        bulletImpactSound = sounds.Clip(bulletImpactSoundAddress, "PlayerController", "bulletImpactSound");
    if (footstepSounds.empty())
        footstepSounds = sounds.Clips(footstepSoundAddresses, "PlayerController", "footstepSounds");
    GameContext& context = GameContext::Of(GetWorld());
    context.player.Reset(this);
    // PlayerCombat reads this entry to hold back new attacks while the ninja is invisible.
    context.visionTarget = this;
    context.SetNinja(*this, *this);
}

void PlayerController::OnDestroy() {
    GameContext& context = GameContext::Of(GetWorld());
    // Each entry is cleared only if it still points here, so a ninja that registered later isn't
    // wiped out by the old one's end.
    if (context.player.Get() == this) context.player.Reset();
    if (context.visionTarget == this) context.visionTarget = nullptr;
    context.ClearNinja(this);
}

void PlayerController::Start() {
    if (CameraController* cam = CameraController::Of(GetWorld()))
        cam->SetFollowingObject(&GetGameObject(), false, false);
    if (IRunRecord* r = GameContext::Of(GetWorld()).runRecord) {
        // With a record the bar is measured against 100 and not against the health carried in, so
        // arriving with 60 shows 0.6 of a bar. Without one, the ninja's own starting health counts
        // as full.
        startHealthPoints = 100;
        healthPoints = r->PlayerHealth();
        armor = r->PlayerArmor();
        if (healthPoints != 100) ShowHealthbar();
    } else {
        startHealthPoints = healthPoints;
    }
    RefreshHealthbar();
    bulletPool.Reset(DedicatedObjectPooler::GetPoolerByString("BulletPool"));
    if (DedicatedObjectPooler* p = bulletPool.Get()) p->PrePoolObject(3, false);
    customBulletPool.Reset(
        dynamic_cast<DedicatedMultiPooler*>(DedicatedObjectPooler::GetPoolerByString("CustomBulletPool")));
    LoadPlayerSkin();
}

std::shared_ptr<const PlayerSkinObject> PlayerController::Skin(World& world) {
    PlayerController* p = Of(world);
    return p ? p->mySkin : nullptr;
}

// Wears the selected skin, or defaultSkin if none is selected or the selected one isn't available.
// A fallback is written back to the record, so the next load starts from it. The model itself
// comes later through ModelArrived.
void PlayerController::LoadPlayerSkin() {
    if (GameObject* old = playerSkinHandle.Get()) GetWorld().Destroy(*old);
    playerSkinHandle.Reset();
    animator.Reset();
    // PlayerCombat waits for this flag before it attaches a weapon, so it must be down while no
    // model is in place.
    loadedVisuals = false;

    IRunRecord* record = GameContext::Of(GetWorld()).runRecord;
    bool save = false;
    // Without a record the fallback skin is still worn, but there is nowhere to remember it.
    auto choose = [&](const std::string& address) {
        if (!record || address.empty()) return;
        record->SelectSkin(address);
        save = true;
    };
    std::string address = record ? record->SelectedSkin() : std::string{};
    if (address.empty()) {
        address = defaultSkin.address;
        choose(address);
    }
    std::shared_ptr<const PlayerSkinObject> skin = SkinCatalog::Find(address);
    // The last test keeps the default from being swapped for itself: a default skin that exists is
    // worn even if the catalog calls it unavailable.
    if ((!skin || !SkinCatalog::IsAvailable(*skin, record)) && address != defaultSkin.address) {
        Log::Warning("PlayerController: skin '" + address + "' is not available; wearing '" +
                     defaultSkin.address + "'");
        address = defaultSkin.address;
        choose(address);
        skin = SkinCatalog::Find(address);
    }
    // Saved at most once, even when both fallbacks above were taken.
    if (save) record->Save();
    if (!skin) {
        if (address.empty())
            Log::Warning("PlayerController on '" + GetGameObject().Name() +
                         "': no skin is selected and field 'defaultSkin' is empty; the ninja has no model");
        else
            Log::Error("PlayerController on '" + GetGameObject().Name() + "': no skin '" + address +
                       "' (field 'defaultSkin' or the selected skin)");
        return;
    }
    // Set before the model is requested, so Skin can already report it while the model loads.
    mySkin = skin;
    AssetSystem* assets = AssetSystem::Instance();
    if (skin->model.Empty() || !assets) {
        Log::Error("PlayerController: skin '" + address + "' has no model to load");
        return;
    }
    assets->Instantiate(skin->model.address, &GetTransform(), this,
                        [this](GameObject& model) { ModelArrived(model); });
}

// Puts the model under the ninja and raises loadedVisuals, which releases the routines in
// PlayerCombat that wait for it.
void PlayerController::ModelArrived(GameObject& model) {
    // Models arrive in request order; a newer one replaces one that came before it.
    if (GameObject* old = playerSkinHandle.Get(); old && old != &model) GetWorld().Destroy(*old);
    playerSkinHandle.Reset(&model);
    // The ninja's origin is its body's centre; the model stands with its feet at the body's bottom.
    float feet = 0.0f;
    // A capsule centred at 0 with height 2 puts the feet at -1. Without a capsule the model stands
    // at the ninja's origin.
    if (const CapsuleCollider* capsule = GetComponent<CapsuleCollider>())
        feet = capsule->center.y - capsule->height * 0.5f;
    model.GetTransform().SetLocalPosition(Vector3{0.0f, feet, 0.0f});
    model.GetTransform().SetLocalRotation(Quaternion{1, 0, 0, 0});
    animator.Reset(model.GetComponentInChildren<Animator>());
    // Raised last, so whoever waits for it finds the model placed and the animator set.
    loadedVisuals = true;
}

Vector3 PlayerController::Position() const {
    return GetTransform().Position();
}

// Only stores the wish to move; FixedUpdate applies it to the body. Nothing is read before the
// level starts or after it ends.
void PlayerController::Update() {
    ILevelHost* host = GameContext::Of(GetWorld()).levelHost;
    if (!host || !host->LevelStarted() || gameOver) return;
    const Input::VirtualPad* pad = Input::GetInputHandler().Pad(0);
    // A missing pad counts as one at rest, so the ninja stands still.
    const float distance = pad ? pad->Distance() : 0.0f;
    CameraController* cam = CameraController::Of(GetWorld());
    if (distance > padDeadZone) {
        host->TurnOffControlHint();
        // With this upgrade hiding follows the pad: moving shows the ninja and standing hides it.
        // Without it, neither the renderer nor the flag is touched.
        if (stealthWhenStanding) {
            if (cam) cam->ResetRenderer();
            invisible = false;
        }
        // Full speed is reached at half travel: a distance of 0.25 gives 0.5, and from 0.5 on it
        // stays at 1.
        const float s = Clamp01(distance * 2.0f);
        const Vector2 d = pad->Direction();
        // The pad's y axis becomes world z, as the ninja walks on the level ground plane.
        movement = Vector3{s * d.x, 0.0f, s * d.y};
        SetWalking(true);
    } else {
        if (stealthWhenStanding) {
            if (cam) cam->SetRenderer(CameraController::RendererIndex::StealthRenderer);
            invisible = true;
        }
        movement = Vector3{0.0f};
        SetWalking(false);
    }
}

void PlayerController::SetWalking(bool value) {
    walking = value;
    if (Animator* a = animator.Get()) a->SetBool(walkHash, value);
}

void PlayerController::Footstep() {
    AudioSource* src = audioSource.Get();
    if (!src || footstepSounds.empty()) return;
    const int i = Random::Global().Range(0, static_cast<int>(footstepSounds.size()));
    src->PlayOneShot(footstepSounds[static_cast<std::size_t>(i)]);
}

void PlayerController::FixedUpdate() {
    const float dt = Time::DeltaTime();
    // While locked, the velocity set by Won stays in force; otherwise the next step would
    // overwrite it.
    if (!lockRigidbody) {
        // The exact comparison works because Update stores a true zero for standing still. It also
        // keeps a zero vector out of LookRotation, so the ninja keeps facing the way it last
        // walked.
        if (movement == Vector3{0.0f}) {
            body->SetVelocity(Vector3{0.0f});
        } else {
            body->SetVelocity(movement * movementSpeed);
            const Quaternion want = LookRotation(movement, Vectors::Up);
            Quaternion from = body->Rotation();
            if (glm::dot(from, want) < 0) from = -from;  // the short way round
            // Turns a share of the remaining way each step: rotationSpeed 10 with a step of 0.02 s
            // covers 0.2 of it. The clamp stops it overshooting on a long step, and normalizing is
            // needed because lerp shortens a quaternion.
            body->SetRotation(glm::normalize(glm::lerp(from, want, Clamp01(rotationSpeed * dt))));
        }
    }
    // Outside the lock test, so the body keeps moving during the flight after a win.
    body->Integrate(dt);
}

// Armour absorbs the hit first and only the rest reaches health. With armour 10 and health 50, a
// hit of 25 leaves armour at -15, so health drops to 35 and armour returns to 0.
void PlayerController::Damage(int amount, Vector3 from, float force, bool customPayload) {
    (void)from;
    (void)force;
    (void)customPayload;
    // Hits after death or a win are ignored, which also keeps LevelLost from being reported twice.
    if (healthPoints <= 0 || gameOver) return;
    if (armor >= 1) {
        armor -= amount;
        if (armor < 0) {
            // Armour is negative here, so adding it subtracts the part it couldn't absorb.
            healthPoints += armor;
            armor = 0;
        }
    } else {
        healthPoints -= amount;
    }
    if (AudioSource* src = audioSource.Get(); src && bulletImpactSound) src->PlayOneShot(bulletImpactSound);
    if (PlayerPreferences::vibrate) App::Vibrate(100, 128);
    OnHitTaken.Invoke(amount);
    CameraController::Shake(GetWorld(), 0.1f, 0.1f, 1, false, false);
    if (healthPoints <= 0) {
        Time::SetTimeScale(1);
        // Set before the host is told, so a call that comes back to the ninja finds the level
        // already over.
        gameOver = true;
        RefreshHealthbar();
        if (ILevelHost* host = GameContext::Of(GetWorld()).levelHost) host->LevelLost();
        GetGameObject().SetActive(false);
        return;
    }
    ShowHealthbar();
}

// Ends the level once; later calls return at the gameOver test. After a win without a boss the
// ninja shoots upward, while a boss win leaves the body and camera alone.
void PlayerController::Won(bool wasBoss) {
    if (gameOver) return;
    Time::SetTimeScale(1);
    if (!wasBoss) {
        // Released before the flight, so the camera doesn't rise with the ninja.
        if (CameraController* cam = CameraController::Of(GetWorld())) cam->RemoveFollowingObject();
        // Must be set along with the velocity below, or FixedUpdate would replace that with the
        // walking velocity.
        lockRigidbody = true;
        body->FreezeRotation();
        body->SetVelocity(Vector3{0.0f, 20.0f, 0.0f});
    }
    gameOver = true;
    if (ILevelHost* host = GameContext::Of(GetWorld()).levelHost) host->LevelWon();
}

// The pad is reset together with the movement, since the next Update would otherwise read the old
// deflection and set the ninja walking again.
void PlayerController::StopMoving() {
    Input::GetInputHandler().ResetVirtualPadPosition(true);
    movement = Vector3{0.0f};
    body->SetVelocity(Vector3{0.0f});
    SetWalking(false);
}

void PlayerController::BlockInput(bool hidePad) {
    Input& in = Input::GetInputHandler();
    in.ResetVirtualPadPosition(true);
    if (hidePad) in.ToggleVirtualPads(false);
    in.Block();
}

void PlayerController::UnblockInput() {
    Input& in = Input::GetInputHandler();
    in.ToggleVirtualPads(true);
    in.Unblocked();
}

void PlayerController::OnTriggerEnter(Collider& other) {
    EnterTrigger(other.GetGameObject());
}

void PlayerController::EnterTrigger(GameObject& other) {
    // Looked up once, on the first trigger, and reused for each later one.
    static const int exitLayer = Layers::NameToLayer("Exit");
    if (other.Layer() != exitLayer) return;
    // Won ignores repeated calls by itself, but the sound needs its own test or it would play
    // again on each new contact.
    if (!gameOver)
        if (IExitPad* pad = other.GetComponentInParent<IExitPad>()) pad->PlaySound();
    Won(false);
}

void PlayerController::SetHasKey(bool value) {
    // Read before it is overwritten: losing a key that was held plays the unlock, while clearing
    // one that wasn't held just switches the icon off.
    const bool had = hasKey;
    hasKey = value;
    GameObject* k = keyDisplay.Get();
    if (!k) return;
    // The icon pops up with the key and plays its unlock (sound and animation) when a door takes it.
    if (KeyDisplay* icon = k->GetComponent<KeyDisplay>()) {
        if (value)
            icon->Activate();
        else if (had)
            icon->Deactivate();
        else
            icon->TurnOff();
        return;
    }
    // A display object without a KeyDisplay is simply shown or hidden.
    k->SetActive(value);
}

void PlayerController::RefreshHealthbar() {
    // Guards the divisions below against a starting health of 0.
    const float full = startHealthPoints != 0 ? static_cast<float>(startHealthPoints) : 1.0f;
    healthFill = static_cast<float>(healthPoints) / full;
    // Armour shares the health scale: 50 armour with a starting health of 100 fills half its bar.
    armorFillAmount = static_cast<float>(armor) / full;
    // The bar images clamp what they draw; the values keep the raw ratios.
    if (Image* img = healthbarFill.Get()) img->fillAmount = Clamp01(healthFill);
    if (Image* img = armorFill.Get()) img->fillAmount = Clamp01(armorFillAmount);
}

bool PlayerController::HealthbarShown() const {
    const GameObject* c = healthbarCanvas.Get();
    // Without a canvas, the running hide timer stands for the bar being shown.
    return c ? c->ActiveSelf() : healthbarRoutine.IsRunning();
}

// Restarts the hide timer, so each hit gives the full duration: with 3 s, hits at 0 and 1 s hide
// the bar at 4 s. The old timer left running would hide it at 3 s.
void PlayerController::ShowHealthbar() {
    healthbarRoutine.Stop();
    RefreshHealthbar();
    if (GameObject* c = healthbarCanvas.Get()) c->SetActive(true);
    if (IsActiveAndEnabled()) healthbarRoutine = StartRoutine(HideHealthbarLater());
}

Routine PlayerController::HideHealthbarLater() {
    co_await Wait::Seconds(showHealthbarDuration);
    if (GameObject* c = healthbarCanvas.Get()) c->SetActive(false);
}

}  // namespace vantora::game
