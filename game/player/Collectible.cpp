/*
 * Takes a pick-up from lying still to its effect on arrival. Update polls until the ninja is in
 * range and starts Fly through Collect, while Jump starts Hop, which holds the poll off until
 * landing and may then call Collect itself. The flags collected and canBeCollected carry this
 * state between Update and the routines, and both Arrive and OnDisable reset them for reuse.
 */
#include "game/player/Collectible.h"

#include "engine/audio/SoundLibrary.h"
#include "engine/core/Random.h"
#include "engine/scene/Time.h"
#include "game/combat/FightSound.h"
#include "game/player/PlayerController.h"

namespace vantora::game {

void Collectible::Awake() {
    // A clip that is already set wins over the address.
    if (!collectSound && !collectSoundAddress.Empty())
        collectSound =
            SoundLibrary::Of(GetWorld())
                .Clip(collectSoundAddress, TypeName() + " '" + GetGameObject().Name() + "'", "collectSound");
}

void Collectible::Update() {
    if (!collected && canBeCollected && IsCollectionAttemptValid()) Collect();
}

void Collectible::OnDisable() {
    // Switched off mid-flight or mid-hop (back to its pool): ready for the next use.
    collected = false;
    canBeCollected = true;
}

bool Collectible::NinjaInRange() const {
    PlayerController* ninja = PlayerController::Of(GetWorld());
    if (!ninja) return false;
    const Vector3 d = ninja->Position() - GetTransform().Position();
    // Compares squares, which needs no root: a distance of 3 gives a limit of 9, and exactly 9
    // still counts.
    return glm::dot(d, d) <= collectionDistance * collectionDistance;
}

bool Collectible::IsCollectionAttemptValid() {
    return NinjaInRange();
}

void Collectible::Collect() {
    if (collected && canBeCollected) return;
    collected = true;
    StartRoutine(Fly());
}

Routine Collectible::Fly() {
    const Vector3 start = GetTransform().Position();
    const Vector3 startScale = GetTransform().LocalScale();
    float t = 0;
    while (true) {
        co_await Wait::EndOfFrame();
        // Looked up again each frame, so the path bends toward a moving ninja; without one the
        // pick-up shrinks where it started.
        PlayerController* ninja = PlayerController::Of(GetWorld());
        const Vector3 target = ninja ? ninja->Position() : start;
        GetTransform().SetPosition(start + (target - start) * t);
        GetTransform().SetLocalScale(startScale + (Vector3{0.1f} - startScale) * t);
        // t grows by 5 a second, a flight of about 0.2 s: frames of 0.1 s give 0, 0.5, then 1.
        t = std::min(1.0f, t + 5.0f * Time::DeltaTime());
        if (t >= 1.0f) {
            Arrive();
            co_return;
        }
    }
}

void Collectible::Arrive() {
    PlayFightSound(GetWorld(), collectSound, 1);
    GetGameObject().SetActive(false);
    GetTransform().SetLocalScale(Vector3{1.0f});
    collected = false;
    canBeCollected = true;
}

void Collectible::Jump(bool autoCollect) {
    canBeCollected = false;
    const Vector3 from = GetTransform().Position();
    Random& random = Random::Global();
    const float r1 = random.Range(-kJumpSpread, kJumpSpread);
    const float r2 = random.Range(-kJumpSpread, kJumpSpread);
    StartRoutine(Hop(from, Vector3{from.x + r1, 0.0f, from.z + r2}, autoCollect));
}

Routine Collectible::Hop(Vector3 from, Vector3 to, bool autoCollect) {
    float elapsed = 0;
    while (elapsed < kJumpSeconds) {
        co_await Wait::NextFrame();
        elapsed = std::min(kJumpSeconds, elapsed + Time::DeltaTime());
        const float t = elapsed / kJumpSeconds;
        Vector3 p = from + (to - from) * t;
        // 4t(1 - t) is 0 at both ends and 1 at t = 0.5, where the full kJumpHeight is added.
        p.y += kJumpHeight * 4.0f * t * (1.0f - t);  // one parabolic hop
        GetTransform().SetPosition(p);
    }
    // Set before Collect, so that a second Collect during the flight is ignored.
    canBeCollected = true;
    if (autoCollect) Collect();
}

}  // namespace vantora::game
