/*
 * Switches a body between standing and fallen, and plays its sounds. LoadBodySounds must run
 * first, as the clips are empty until then and playing them does nothing. LoosenBones sets the
 * flag that lets impacts sound, and the first main bone then leads the blood effect, which
 * FollowBloodEffect moves on each call.
 */
#include "game/opponents/RagdollBody.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "game/opponents/FieldOfView.h"
#include "game/opponents/MovementAI.h"

namespace vantora::game {

void RagdollBody::ApplyForceToRagdoll(Vector3 force, ForceMode mode) {
    // Each main bone gets the full force, not a share: three bones take three times `force` in
    // total.
    for (Handle<Rigidbody>& b : ragdollMains)
        if (Rigidbody* body = b.Get()) body->AddForce(force, mode);
}

void RagdollBody::OnRagdollHit() {
    if (isRagdoll) PlayClip(bodyImpactClip);
}

void RagdollBody::Footstep() {
    PlayRandomClip(footstepClips);
}

void RagdollBody::LoadBodySounds(World& world, std::string_view owner) {
    SoundLibrary& sounds = SoundLibrary::Of(world);
    shellClips = sounds.Clips(shellSounds, owner, "shellSounds");
    footstepClips = sounds.Clips(footstepSounds, owner, "footstepSounds");
    shootingClip = sounds.Clip(shootingSound, owner, "shootingSound");
    bodyImpactClip = sounds.Clip(deadBodyImpactSound, owner, "deadBodyImpactSound");
}

void RagdollBody::LoosenBones(bool on, Collider* standing, Rigidbody* standingBody) {
    // Joints and mains switch together, since a bone left kinematic would hold up those joined to
    // it.
    for (auto* list : {&ragdollJoints, &ragdollMains})
        for (Handle<Rigidbody>& b : *list)
            if (Rigidbody* body = b.Get()) body->SetIsKinematic(!on);
    for (Handle<Collider>& c : ragdollCollider)
        if (Collider* col = c.Get()) col->SetEnabled(on);
    if (standingBody) standingBody->SetIsKinematic(!on);
    if (standing) standing->SetEnabled(!on);
    isRagdoll = on;
}

void RagdollBody::EnableStandingParts(bool on, MovementAI* movement, Animator* animator, FieldOfView* fov) {
    if (movement) {
        // The agent is reached through its own interface, so this casts across to Component; one
        // that is not a component is left as it is.
        if (Component* agent = dynamic_cast<Component*>(movement->Agent())) agent->SetEnabled(on);
        movement->SetEnabled(on);
    }
    if (animator) animator->SetEnabled(on);
    if (fov) {
        fov->SetVisible(on);
        fov->SetEnabled(on);
    }
}

Rigidbody* RagdollBody::RagdollRoot() const {
    return ragdollMains.empty() ? nullptr : ragdollMains[0].Get();
}

void RagdollBody::FollowBloodEffect(World& world) {
    if (!bloodEffect.Valid()) return;
    EffectManager* fx = EffectManager::Of(world);
    Rigidbody* body = RagdollRoot();
    if (!fx || !body) {
        bloodEffect = {};
        return;
    }
    const Vector3 p = body->GetTransform().Position();
    // The height is fixed, so a bone at (3, 1.2, 4) puts the blood at (3, 0.5, 4). The move is
    // tested first, so Get is dereferenced only after it succeeded.
    if (!fx->MoveEffect(bloodEffect, Vector3{p.x, 0.5f, p.z}) || fx->Get(bloodEffect)->duration <= 0)
        bloodEffect = {};
}

void RagdollBody::PlayClip(const std::shared_ptr<AudioClip>& clip) {
    if (AudioSource* source = audioSource.Get(); source && clip) source->PlayOneShot(clip);
}

void RagdollBody::PlayRandomClip(const std::vector<std::shared_ptr<AudioClip>>& clips) {
    if (clips.empty()) return;
    PlayClip(clips[static_cast<std::size_t>(Random::Global().Range(0, static_cast<int>(clips.size())))]);
}

Routine RagdollBody::ShellSoundLater() {
    co_await Wait::Seconds(0.3f);
    PlayRandomClip(shellClips);
}

}  // namespace vantora::game
