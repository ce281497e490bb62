/*
 * Drives a boss from its intro to its death. Awake gathers its parts and sounds, Start builds its
 * health pips and blocks the player's input, and the level-start event runs Intro, which shows the
 * boss and gives the input back. Update then switches between guarding and attacking by what the
 * field of view sees. A blow goes through Damage, which either sends the boss running to its next
 * station, where the movement-stopped event puts it back on guard, or calls Die for the ragdoll,
 * slow motion and delayed win.
 */
#include "game/opponents/Boss.h"

#include "engine/animation/HumanoidAnimation.h"
#include "engine/app/App.h"
#include "engine/assets/Registry.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/localisation/Localisation.h"
#include "engine/render/Model.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Time.h"
#include "game/combat/CameraController.h"
#include "game/combat/FightSound.h"
#include "game/combat/INinja.h"
#include "game/combat/ObjectTemplate.h"
#include "game/combat/ShotSettings.h"
#include "game/core/GameContext.h"
#include "game/core/ILevelHost.h"
#include "game/core/ILevelHud.h"
#include "game/core/Utils.h"
#include "game/opponents/BossAnimatorReceiver.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/MultiMovementAI.h"
#include "game/persistence/PlayerPreferences.h"

namespace vantora::game {

namespace {
constexpr float kSlowMotion = 0.25f;
constexpr float kWinDelayRealSeconds = 3.0f;
constexpr float kIntroFov = 20.0f;
constexpr float kDeathFov = 15.0f;

std::shared_ptr<const ObjectTemplate> LoadTemplate(const AssetRef& ref, const std::string& user) {
    if (ref.Empty()) return nullptr;
    return ObjectTemplate::FromAddress(ref.address, user);
}

Vector3 FlatUnit(Vector3 v) {
    // Dropping the height keeps shots level. A vector pointing almost straight up or down has no
    // flat direction left and comes back as zero instead of being divided by a length near zero;
    // Shoot skips such a direction.
    v.y = 0;
    const float len2 = glm::dot(v, v);
    return len2 > 1e-12f ? v / std::sqrt(len2) : Vector3{0.0f};
}
}  // namespace

void Boss::Awake() {
    GameObject& me = GetGameObject();
    const std::string owner = "Boss '" + me.Name() + "'";
    movementAI = me.GetComponent<MovementAI>();
    multiMovement = me.GetComponent<MultiMovementAI>();
    // References set beforehand win; only the empty ones are looked up on the object or its
    // children.
    if (!fieldOfView.Get()) fieldOfView.Reset(me.GetComponentInChildren<FieldOfView>(true));
    if (!mainCollider.Get()) mainCollider.Reset(me.GetComponent<Collider>());
    if (!mainBody.Get()) mainBody.Reset(me.GetComponent<Rigidbody>());
    if (!animator.Get()) animator.Reset(me.GetComponentInChildren<Animator>(true));
    if (!audioSource.Get()) audioSource.Reset(me.GetComponent<AudioSource>());
    if (!audioSource.Get()) audioSource.Reset(&me.AddComponent<AudioSource>());
    if (movementAI) {
        // Both live as long as the boss: the MovementAI is its own.
        movementAI->OnMovementStarted.Subscribe([this] {
            if (Animator* a = animator.Get()) a->SetBool(hashWalking, true);
        });
        movementAI->OnMovementStopped.Subscribe([this] {
            if (Animator* a = animator.Get()) a->SetBool(hashWalking, false);
            // Reaching a station ends the run and, with it, the time in which Damage ignores
            // blows. A stop in another state leaves that state alone.
            if (currentState == State::running) SetState(State::guarding);
        });
        // It stands until the intro gives it its first station.
        movementAI->behaviour = MovementAI::Behaviour::standStill;
    } else {
        Log::Warning(owner + " has no MovementAI; it cannot move to its stations");
    }
    if (!multiMovement) Log::Warning(owner + " has no MultiMovementAI; it has no stations");
    levelStarted = EventSubscription(ILevelHost::OnLevelStarted, [this] { OnLevelStarted(); });

    LoadBodySounds(GetWorld(), owner);
    damageClips = SoundLibrary::Of(GetWorld()).Clips(damageSounds, owner, "damageSounds");
    pipTemplate = LoadTemplate(healthPointTemplate, owner + " healthPointTemplate");
    deathTemplate = LoadTemplate(deathVFX, owner + " deathVFX");
    shotTemplate = LoadTemplate(bulletTemplate, owner + " bulletTemplate");
}

void Boss::OnDestroy() {
    levelStarted.Reset();
    // Left before its intro or its death ended (a loss and a skip, a restart): the input it
    // blocked is not left blocked for the next level, nor the slow motion of its death.
    if (holdsInput)
        if (INinja* player = GameContext::Of(GetWorld()).Ninja()) player->UnblockInput();
    // The intro holds input too but leaves the time scale alone, so only a hold in the dead state
    // resets it. The scale is not the boss's own and would otherwise stay slow after it is gone.
    if (holdsInput && currentState == State::dead) Time::SetTimeScale(1);
    holdsInput = false;
}

void Boss::Start() {
    GameObject& me = GetGameObject();
    // A boss whose look is a built model gets the guards' animation set and the receiver of its
    // "Shoot" and "Footstep" events.
    if (!animator.Get())
        if (Model* model = me.GetComponentInChildren<Model>()) {
            Animator& a = model->GetGameObject().AddComponent<Animator>(HumanoidAnimation::Guard());
            a.AddBehaviour("Attack", std::make_shared<AttackCycle>());
            a.AddBehaviour("Idle", std::make_shared<RandomIdle>());
            animator.Reset(&a);
        }
    if (Animator* a = animator.Get(); a && !a->GetGameObject().GetComponent<BossAnimatorReceiver>())
        a->GetGameObject().AddComponent<BossAnimatorReceiver>().enemy.Reset(this);

    ToggleRagdoll(false);
    // Called with the state it already has, for the side effects: a boss authored as running
    // starts with its field of view hidden and its attack flag off.
    SetState(currentState);
    if (ILevelHud* hud = GameContext::Of(GetWorld()).hud) hud->AddEnemyCounter();
    if (akimbo)
        if (Animator* a = animator.Get()) a->SetBool(hashAkimbo, true);

    if (pipTemplate) {
        Transform* parent = healthPointParent.Get() ? &healthPointParent->GetTransform() : nullptr;
        if (!parent && healthPointCanvas.Get()) parent = &healthPointCanvas->GetTransform();
        if (!parent) parent = &GetTransform();
        for (int i = 0; i < healthPoints; ++i)
            if (GameObject* pip = pipTemplate->Instantiate(me.GetWorld(), parent)) {
                // A row centred on the parent.
                const float x =
                    (static_cast<float>(i) - 0.5f * static_cast<float>(healthPoints - 1)) * pipSpacing;
                // With 4 health points the offsets are -1.5, -0.5, 0.5 and 1.5 times pipSpacing;
                // with 3 they are -1, 0 and 1. RunToNextStation later hides pips from the high end
                // of this row.
                pip->GetTransform().SetLocalPosition({x, 0, 0});
                healthPips.emplace_back(pip);
            }
    }

    if (ILevelHost* host = GameContext::Of(GetWorld()).levelHost;
        host && !host->ContractTargetName().empty()) {
        // The answer comes on a later frame; it is dropped if the boss is gone by then.
        Localisation::GetAsync(host->ContractTargetName(), this, [this](const std::string& text) {
            if (!text.empty()) displayName = text;
        });
    }
    if (INinja* player = GameContext::Of(GetWorld()).Ninja()) {
        player->BlockInput(true);
        // Marks a block that still has to be released, by Intro, DelayedWin or OnDestroy.
        holdsInput = true;
    }
}

void Boss::OnLevelStarted() {
    if (isRagdoll) return;
    StopRoutine(introRoutine);
    introRoutine = StartRoutine(Intro());
}

// The waits of 1.5, 2 and 1.5 seconds add up to 5 before the player gets control. HUD, camera and
// player are looked up afresh after a wait, since they may have gone meanwhile.
Routine Boss::Intro() {
    if (CameraController* cam = CameraController::Of(GetWorld())) {
        cam->SetFollowingObject(&GetGameObject(), true, false);
        cam->TransitionFOV(kIntroFov, 0.5f);
    }
    co_await Wait::Seconds(1.5f);
    if (ILevelHud* hud = GameContext::Of(GetWorld()).hud) hud->ShowFlyingText(displayName, -1);
    // A blow that landed during the intro has already sent it on to a later station.
    if (movementAI && multiMovement && !multiMovement->behaviours.empty() && currentBehaviour == 0)
        movementAI->SetFromMultiBehaviourData(multiMovement->behaviours[0]);
    co_await Wait::Seconds(2.0f);
    if (ILevelHud* hud = GameContext::Of(GetWorld()).hud) hud->HideFlyingText();
    if (CameraController* cam = CameraController::Of(GetWorld())) {
        INinja* player = GameContext::Of(GetWorld()).Ninja();
        cam->SetFollowingObject(player ? &player->NinjaObject() : nullptr, true, false);
        cam->ResetFov(true, 0.25f);
    }
    co_await Wait::Seconds(1.5f);
    // A killing blow during the intro already blocked input for the slow-motion death.
    if (!isRagdoll)
        if (INinja* player = GameContext::Of(GetWorld()).Ninja()) {
            player->UnblockInput();
            holdsInput = false;
        }
}

void Boss::Update() {
    // Stays ahead of the ragdoll test so that it goes on for a dead boss, whose last blow may just
    // have made a new effect.
    FollowBloodEffect(GetWorld());
    if (isRagdoll) return;
    FieldOfView* fov = fieldOfView.Get();
    const bool sees = fov && fov->seesPlayer;
    // Sight moves the boss between these two states; while it is running or dead neither branch
    // matches, so seeing the player changes nothing.
    if (currentState == State::attacking && !sees) {
        SetState(State::guarding);
        // SetState clears the attack flag only for running, so guarding needs it cleared here.
        SetAttack(false);
        if (movementAI) movementAI->StopFollowing();
    } else if (currentState == State::guarding && sees) {
        currentState = State::attacking;
        if (INinja* player = GameContext::Of(GetWorld()).Ninja(); player && movementAI)
            movementAI->FollowTransform(player->NinjaObject().GetTransform());
        SetAttack(true);
    }
}

void Boss::SetState(State state) {
    if (state == State::guarding) {
        if (FieldOfView* fov = fieldOfView.Get()) fov->SetVisible(true);
    } else if (state == State::running) {
        if (FieldOfView* fov = fieldOfView.Get()) {
            fov->SetVisible(false);
            // The old sighting goes with the visible field, so that it does not carry over into
            // the guard at the next station.
            fov->ClearSighting();
        }
        SetAttack(false);
    }
    currentState = state;
}

void Boss::SetAttack(bool on) {
    if (Animator* a = animator.Get()) a->SetBool(hashAttack, on);
}

void Boss::Damage(int amount, Vector3 from, float force, bool) {
    // Blows are ignored during a run, so while there are stations left to run to, only one blow
    // counts at each. The other tests keep a dead boss from dying twice.
    if (healthPoints <= 0 || currentState == State::running || isRagdoll) return;
    // With 3 points left, blows of 1 leave 2, then 1, and the third kills; a single blow of 5
    // leaves -2, which the test below also takes as death.
    healthPoints -= amount;
    if (PlayerPreferences::vibrate) App::Vibrate(200, -1);
    CameraController::Shake(GetWorld(), 0.2f, 0.1f, 2, false, false);
    PlayRandomClip(damageClips);
    const Vector3 here = GetTransform().Position();
    // Made for each blow that counts, not just the last. Its height is 0.5 in world space,
    // whatever the boss's own height.
    if (EffectManager* fx = EffectManager::Of(GetWorld()); fx && deathTemplate)
        bloodEffect = fx->CreateEffect(deathTemplate, Vector3{here.x, 0.5f, here.z}, Quaternion{1, 0, 0, 0},
                                       Vector3{1.0f}, 12.0f);
    if (healthPoints <= 0)
        Die(from, force);
    else
        RunToNextStation();
}

void Boss::Die(Vector3 from, float force) {
    const Vector3 here = GetTransform().Position();
    if (ILevelHud* hud = GameContext::Of(GetWorld()).hud) hud->AddEnemyKill();
    OnEnemyDied.Invoke(here);
    ToggleRagdoll(true);
    const Vector3 away = here - from;
    // A blow from the boss's own position has no direction, and normalizing a zero vector would
    // give invalid numbers; the body then falls without a push.
    if (glm::dot(away, away) > 1e-12f) ApplyForceToRagdoll(glm::normalize(away) * force, ForceMode::Impulse);
    // An intro still under way would otherwise turn the camera back to the player and reset its
    // field of view in the middle of the death.
    StopRoutine(introRoutine);
    StopRoutine(winRoutine);
    winRoutine = StartRoutine(DelayedWin());
    currentState = State::dead;
    if (GameObject* canvas = healthPointCanvas.Get()) canvas->SetActive(false);
    Time::SetTimeScale(kSlowMotion);
    if (CameraController* cam = CameraController::Of(GetWorld())) {
        Rigidbody* body = RagdollRoot();
        cam->SetFollowingObject(body ? &body->GetGameObject() : &GetGameObject(), false, true);
        cam->SetFOV(kDeathFov);
    }
    if (INinja* player = GameContext::Of(GetWorld()).Ninja()) {
        player->BlockInput(true);
        holdsInput = true;
    }
}

Routine Boss::DelayedWin() {
    // Counted in real time because the game runs at quarter speed by now: 3 game seconds would
    // last 12 real ones.
    co_await Wait::RealSeconds(kWinDelayRealSeconds);
    // Normal speed returns before Won, so what the win starts does not begin in slow motion, and
    // it returns even with no player left.
    Time::SetTimeScale(1);
    if (INinja* player = GameContext::Of(GetWorld()).Ninja()) {
        player->UnblockInput();
        holdsInput = false;
        player->Won(true);
    }
}

void Boss::RunToNextStation() {
    SetState(State::running);
    // Index 0 is the station the intro gives, so the first blow leads to 1. With 3 stations the
    // second leads to 2, and a third that the boss survives finds index 3 past the end.
    ++currentBehaviour;
    if (movementAI && multiMovement &&
        currentBehaviour < static_cast<int>(multiMovement->behaviours.size())) {
        movementAI->SetFromMultiBehaviourData(
            multiMovement->behaviours[static_cast<std::size_t>(currentBehaviour)]);
    } else {
        // No station left to run to: it takes up its watch where it stands.
        Log::Warning("Boss '" + GetGameObject().Name() + "' has no station " +
                     std::to_string(currentBehaviour));
        SetState(State::guarding);
    }
    if (GameObject* canvas = healthPointCanvas.Get(); canvas && !canvas->ActiveSelf())
        canvas->SetActive(true);
    // Pips from the index of the remaining health upward are hidden: with 2 points left, 0 and 1
    // stay.
    for (std::size_t i = 0; i < healthPips.size(); ++i)
        if (GameObject* pip = healthPips[i].Get()) pip->SetActive(static_cast<int>(i) < healthPoints);
}

void Boss::ToggleRagdoll(bool on) {
    if (on) currentState = State::dead;
    LoosenBones(on, mainCollider.Get(), nullptr);
    if (on && movementAI) movementAI->StopFollowing();
    // Movement, animator and field of view belong to the standing boss only; an animator left on
    // would go on posing the bones against the physics.
    EnableStandingParts(!on, movementAI, animator.Get(), fieldOfView.Get());
    if (FieldOfView* fov = fieldOfView.Get(); fov && on) fov->ClearSighting();
}

void Boss::ShotDirections(std::vector<Vector3>& out) const {
    out.clear();
    const Transform& muzzle = weaponMuzzle.Get() ? weaponMuzzle->GetTransform() : GetTransform();
    Vector3 d = muzzle.Forward();
    if (invertMuzzle) d = -d;
    if (bulletSpread <= 1) {
        out.push_back(FlatUnit(d));
        return;
    }
    // Also keeps a zero out of the division below. The empty list makes Shoot stop after its flash
    // and sound.
    if (bulletBurst < 1) return;
    // Offsets, not rotations: shot 1 flies along the muzzle, shot 0 one step to one side and
    // the rest further steps to the other.
    const int step = bulletSpread / bulletBurst;
    const Transform* self = &GetTransform();
    const Vector3 back = Utils::DirectionFromAngle(static_cast<float>(step), false, self);
    for (int i = 0; i < bulletBurst; ++i)
        out.push_back(
            FlatUnit(d - back + Utils::DirectionFromAngle(static_cast<float>(step * i), false, self)));
}

void Boss::Shoot() {
    if (isRagdoll) return;
    if (ParticleSystem* p = muzzleFlash.Get()) p->Play();
    if (ParticleSystem* p = bulletShell.Get()) p->Play();
    PlayClip(shootingClip);
    if (!shellClips.empty()) StartRoutine(ShellSoundLater());
    Transform& muzzle = weaponMuzzle.Get() ? weaponMuzzle->GetTransform() : GetTransform();
    ShotDirections(shotDirections);
    if (shotDirections.empty()) return;
    SweepFinishedShots();
    for (const Vector3& d : shotDirections)
        if (glm::dot(d, d) > 0) FireShot(muzzle, d);
}

void Boss::FireShot(Transform& muzzle, Vector3 direction) {
    if (!shotTemplate) return;
    GameObject* bullet = shotTemplate->Instantiate(GetGameObject().GetWorld(), nullptr);
    if (!bullet) return;
    bullet->SetActive(true);
    shots.emplace_back(bullet);
    ShotSettings shot;
    shot.direction = direction;
    shot.speed = bulletSpeed;
    shot.damage = bulletDamage;
    shot.enemyShot = true;
    shot.force = bulletForce;
    shot.ricochetCount = 1;
    LaunchShot(*bullet, muzzle.Position(), shot);
}

void Boss::SweepFinishedShots() {
    World& world = GetGameObject().GetWorld();
    std::erase_if(shots, [&world](Handle<GameObject>& h) {
        GameObject* g = h.Get();
        if (!g) return true;
        // An active bullet is still in use and stays listed. An inactive one is destroyed, and
        // returning true drops its handle.
        if (g->ActiveSelf()) return false;
        world.Destroy(*g);
        return true;
    });
}

// Names and fields for templates and levels.
VANTORA_ENUM(Boss::State, {"guarding", Boss::State::guarding}, {"attacking", Boss::State::attacking},
             {"running", Boss::State::running}, {"dead", Boss::State::dead})

VANTORA_COMPONENT(Boss) {
    f.Field("animator", &Boss::animator);
    // The quoted names are the ones levels and templates use, and some differ from the members, as
    // here and in the next line; renaming a member must not change them.
    f.Field("rigidbody", &Boss::mainBody);
    f.Field("collider", &Boss::mainCollider);
    f.Field("muzzleFlash", &Boss::muzzleFlash);
    f.Field("bulletShell", &Boss::bulletShell);
    f.Field("deathVFX", &Boss::deathVFX, AssetKind::Template);
    f.Field("audioSource", &Boss::audioSource);
    f.Field("healthPointTemplate", &Boss::healthPointTemplate, AssetKind::Template);
    f.Field("healthPointParent", &Boss::healthPointParent);
    f.Field("pipSpacing", &Boss::pipSpacing);
    f.Field("healthPointCanvas", &Boss::healthPointCanvas);
    f.Field("akimbo", &Boss::akimbo);
    f.Field("currentState", &Boss::currentState);
    f.Field("healthPoints", &Boss::healthPoints);
    f.Field("displayName", &Boss::displayName);
    f.Field("fieldOfView", &Boss::fieldOfView);
    f.Field("bulletTemplate", &Boss::bulletTemplate, AssetKind::Template);
    f.Field("weaponMuzzle", &Boss::weaponMuzzle);
    f.Field("bulletBurst", &Boss::bulletBurst);
    f.Field("bulletSpread", &Boss::bulletSpread);
    f.Field("bulletDamage", &Boss::bulletDamage);
    f.Field("bulletForce", &Boss::bulletForce);
    f.Field("bulletSpeed", &Boss::bulletSpeed);
    f.Field("invertMuzzle", &Boss::invertMuzzle);
    f.Field("ragdollMains", &Boss::ragdollMains);
    f.Field("ragdollJoints", &Boss::ragdollJoints);
    f.Field("ragdollCollider", &Boss::ragdollCollider);
    f.Field("damageSounds", &Boss::damageSounds, AssetKind::Sound);
    f.Field("shellSounds", &Boss::shellSounds, AssetKind::Sound);
    f.Field("footstepSounds", &Boss::footstepSounds, AssetKind::Sound);
    f.Field("shootingSound", &Boss::shootingSound, AssetKind::Sound);
    f.Field("deadBodyImpactSound", &Boss::deadBodyImpactSound, AssetKind::Sound);
}

}  // namespace vantora::game
