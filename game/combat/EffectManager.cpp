/*
 * Shows copies of effect templates for a limited time and recycles them through numbered slots.
 * CreateEffect takes over a finished entry of the same template or builds a new copy, and returns
 * the slot with a generation; later calls go through Live, which checks both. Update runs an
 * entry's life on one number: duration counts down to zero while showing, then on below zero while
 * the hidden copy waits for reuse, until Release destroys it. Released slots stay in the vector,
 * so the indices callers hold keep their meaning.
 */
#include "game/combat/EffectManager.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"

namespace vantora::game {

VANTORA_COMPONENT(EffectManager) {}

void EffectManager::Awake() {
    Handle<EffectManager>& instance = GameContext::Of(GetWorld()).effects;
    if (instance && instance.Get() != this) {
        Log::Warning("A second EffectManager on '" + GetGameObject().Name() + "' removes itself");
        GetWorld().Destroy(GetGameObject());
        return;
    }
    instance.Reset(this);
    effectPool.reserve(32);
    freeSlots.reserve(32);
}

void EffectManager::Start() {
    // A duplicate turned away in Awake fails this test and creates no pool parent.
    if (Of(GetWorld()) == this) LevelEntered();
}

void EffectManager::OnDestroy() {
    Handle<EffectManager>& instance = GameContext::Of(GetWorld()).effects;
    // A duplicate being destroyed must not clear the registration of the manager that stays.
    if (instance.Get() != this) return;
    effectPool.clear();
    freeSlots.clear();
    instance.Reset();
}

void EffectManager::LevelEntered() {
    // Makes repeated calls harmless: CreateEffect calls this too, in case it runs before Start or
    // the parent has been destroyed.
    if (poolObject) return;
    GameObject& g = GetWorld().CreateGameObject("Effect Pool");
    g.GetTransform().SetPositionAndRotation(Vector3{0.0f}, Quaternion{1, 0, 0, 0});
    poolObject.Reset(&g);
}

EffectManager::Effect* EffectManager::Live(EffectHandle effect) {
    // The range check refuses a default handle, whose slot is -1, before the vector is indexed.
    if (effect.slot < 0 || effect.slot >= static_cast<int>(effectPool.size())) return nullptr;
    Effect& e = effectPool[static_cast<std::size_t>(effect.slot)];
    return e.used && e.generation == effect.generation ? &e : nullptr;
}

const EffectManager::Effect* EffectManager::Get(EffectHandle effect) const {
    return const_cast<EffectManager*>(this)->Live(effect);
}

GameObject* EffectManager::EffectObject(EffectHandle effect) const {
    const Effect* e = Get(effect);
    return e ? e->gameObject.Get() : nullptr;
}

int EffectManager::EntryCount() const {
    // Slots are either in use or on the free list, so five slots with two free make three entries.
    return static_cast<int>(effectPool.size() - freeSlots.size());
}

void EffectManager::Release(int slot) {
    Effect& e = effectPool[static_cast<std::size_t>(slot)];
    if (GameObject* g = e.gameObject.Get()) GetWorld().Destroy(*g);
    e.gameObject.Reset();
    e.source.reset();
    e.used = false;
    // Handles to the destroyed effect go stale here, even before the slot is filled again.
    ++e.generation;
    freeSlots.push_back(slot);
}

EffectHandle EffectManager::CreateEffect(const std::shared_ptr<const ObjectTemplate>& source,
                                         Vector3 position, Quaternion rotation, Vector3 scale,
                                         float duration) {
    if (!source) {
        Log::Error("EffectManager: CreateEffect without an effect template");
        return {};
    }
    for (std::size_t i = 0; i < effectPool.size(); ++i) {
        Effect& e = effectPool[i];
        // Reusable means finished, made from the very same template object, and with its copy
        // still existing. An entry still showing is never taken over.
        if (!e.used || e.duration > 0 || e.source.get() != source.get() || !e.gameObject) continue;
        // Handing the entry to a new caller makes every older handle to it stale.
        ++e.generation;
        GameObject& g = *e.gameObject;
        g.SetActive(true);
        g.GetTransform().SetPositionAndRotation(position, rotation);
        g.GetTransform().SetLocalScale(scale);
        e.duration = duration;
        e.automatically = false;
        return EffectHandle{static_cast<int>(i), e.generation};
    }
    LevelEntered();
    // The parent must exist by now, since it is dereferenced without a check.
    GameObject* made = source->Instantiate(GetWorld(), &poolObject->GetTransform());
    if (!made) {
        Log::Error("EffectManager: effect template '" + source->Name() + "' made no copy");
        return {};
    }
    GameObject& g = *made;
    g.GetTransform().SetPositionAndRotation(position, rotation);
    g.GetTransform().SetLocalScale(scale);
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<int>(effectPool.size());
        effectPool.emplace_back();
    }
    Effect& e = effectPool[static_cast<std::size_t>(slot)];
    // Saved before the entry is reset, which would put the generation back to 0 and let old
    // handles match again. A slot's first effect has generation 1, Release makes it 2, and the
    // next effect in that slot gets 3.
    const std::uint32_t generation = e.generation + 1;
    e = Effect{};
    e.gameObject.Reset(&g);
    e.duration = duration;
    e.source = source;
    e.particleSystem.Reset(g.GetComponentInChildren<ParticleSystem>(true));
    e.generation = generation;
    e.used = true;
    return EffectHandle{slot, generation};
}

void EffectManager::UpdateEffect(EffectHandle effect, Vector3 position, Quaternion rotation, Vector3 scale,
                                 float duration) {
    Effect* e = Live(effect);
    if (!e || !e->gameObject) return;
    e->gameObject->GetTransform().SetPositionAndRotation(position, rotation);
    e->gameObject->GetTransform().SetLocalScale(scale);
    e->duration = duration;
}

bool EffectManager::MoveEffect(EffectHandle effect, Vector3 position) {
    Effect* e = Live(effect);
    if (!e || !e->gameObject) return false;
    e->gameObject->GetTransform().SetPosition(position);
    return true;
}

void EffectManager::TranslateEffectAutomatically(EffectHandle effect, Vector3 direction, float speed) {
    // Only stores the drift; Update applies it, and just while showing time remains.
    if (Effect* e = Live(effect)) {
        e->automatically = true;
        e->autoDirection = direction;
        e->autoSpeed = speed;
    }
}

void EffectManager::StopEffect(EffectHandle effect) {
    // The copy is not destroyed here: the next Update hides it and its keep time starts from zero.
    if (Effect* e = Live(effect)) e->duration = 0;
}

void EffectManager::HideEffect(EffectHandle effect) {
    // Hiding does not pause the timer, so the effect can run out unseen.
    if (Effect* e = Live(effect))
        if (GameObject* g = e->gameObject.Get()) g->SetActive(false);
}

void EffectManager::ShowEffect(EffectHandle effect) {
    // On an effect that has already finished, this lasts until the next Update, which switches the
    // copy off again.
    if (Effect* e = Live(effect))
        if (GameObject* g = e->gameObject.Get()) g->SetActive(true);
}

void EffectManager::Update() {
    const float dt = Time::DeltaTime();
    for (std::size_t i = 0; i < effectPool.size(); ++i) {
        Effect& e = effectPool[i];
        if (!e.used) continue;
        GameObject* g = e.gameObject.Get();
        if (!g) {
            // Destroyed by someone else (the object it was attached to): the entry goes too.
            Release(static_cast<int>(i));
            continue;
        }
        // With duration 1 and steps of 0.25, four updates bring it to 0 and the fifth hides the
        // copy. The fifth to sixteenth count on down to -3, and the seventeenth releases the
        // entry.
        if (e.duration > 0) {
            if (e.automatically) g->GetTransform().Translate(e.autoDirection * (e.autoSpeed * dt));
            e.duration -= dt;
            continue;
        }
        // Runs once per showing, since the copy is off afterwards. Particles are cleared so that
        // none are left when the copy is shown again.
        if (g->ActiveSelf()) {
            if (ParticleSystem* ps = e.particleSystem.Get()) ps->Clear();
            e.automatically = false;
            g->SetActive(false);
        }
        if (e.duration <= -kKeepSeconds)
            Release(static_cast<int>(i));
        else
            e.duration -= dt;
    }
}

}  // namespace vantora::game
