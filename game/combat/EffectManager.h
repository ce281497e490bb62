#pragma once
// The level's one-shot effects: shows a copy of an effect template for a number of seconds, then
// hides it and keeps it 3 s for reuse by the same template before destroying it.
// Callers hold an EffectHandle with a generation: once the entry finishes and is handed to another
// caller (or destroyed), the old handle is refused.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "game/combat/ObjectTemplate.h"
#include "game/core/GameContext.h"

namespace vantora::game {

// Refers to one showing of an effect; stale once its entry is reused or destroyed.
struct EffectHandle {
    int slot = -1;
    std::uint32_t generation = 0;
    bool Valid() const { return slot >= 0; }
    bool operator==(const EffectHandle&) const = default;
};

class EffectManager : public Component {
  public:
    // How long a finished effect stays reusable before it is destroyed.
    static constexpr float kKeepSeconds = 3.0f;

    // One effect copy and its timer.
    struct Effect {
        Handle<GameObject> gameObject;
        float duration = 0;          // remaining showing time; at or below 0 finished and reusable
        bool automatically = false;  // drifts by itself
        Vector3 autoDirection{0.0f};
        float autoSpeed = 0;
        std::shared_ptr<const ObjectTemplate> source;  // effects are pooled by template identity
        Handle<ParticleSystem> particleSystem;         // the first one on the copy or below, if any
        std::uint32_t generation = 0;
        bool used = false;  // the slot holds an effect
    };

    // The effects of `world` (its GameContext's), or null.
    static EffectManager* Of(World& world) { return GameContext::Of(world).effects.Get(); }

    std::string TypeName() const override { return "EffectManager"; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    EffectHandle CreateEffect(const std::shared_ptr<const ObjectTemplate>& source, Vector3 position,
                              Quaternion rotation, Vector3 scale, float duration);
    // Places the copy and sets its remaining time; a stale handle is ignored.
    void UpdateEffect(EffectHandle effect, Vector3 position, Quaternion rotation, Vector3 scale,
                      float duration);
    // Moves the copy; false for a stale handle or a copy that no longer exists.
    bool MoveEffect(EffectHandle effect, Vector3 position);
    void TranslateEffectAutomatically(EffectHandle effect, Vector3 direction, float speed);
    // Finishes the effect at the next update.
    void StopEffect(EffectHandle effect);
    void HideEffect(EffectHandle effect);
    void ShowEffect(EffectHandle effect);
    // Makes the "Effect Pool" parent at the origin.
    void LevelEntered();

    // The live entry of `effect`, or null when the handle is stale.
    const Effect* Get(EffectHandle effect) const;
    // The copy showing `effect`, or null.
    GameObject* EffectObject(EffectHandle effect) const;
    // Number of entries held (showing or kept for reuse).
    int EntryCount() const;

  private:
    Effect* Live(EffectHandle effect);
    void Release(int slot);

    std::vector<Effect> effectPool;  // slots in creation order; freed slots are reused
    std::vector<int> freeSlots;
    Handle<GameObject> poolObject;
};

}  // namespace vantora::game
