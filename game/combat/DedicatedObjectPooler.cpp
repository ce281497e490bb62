/*
 * Keeps copies of one template under a common parent and finds pools through a static map from key
 * to pool. Awake loads the template, claims the key and creates the parent, so it belongs before
 * the first request for a copy. PrePoolObject and GetObject both build through MakeCopy and store
 * handles, while callers give a copy back just by switching it off. OnDestroy gives up the key and
 * the handles but does not destroy the copies.
 */
#include "game/combat/DedicatedObjectPooler.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"

namespace vantora::game {

VANTORA_COMPONENT(DedicatedObjectPooler) {
    f.Field("key", &DedicatedObjectPooler::key);
    // The authored field fills the address; Awake turns it into the template unless one is already
    // set.
    f.Field("objectReference", &DedicatedObjectPooler::objectReferenceAddress, AssetKind::Template);
}

DedicatedObjectPooler* DedicatedObjectPooler::GetPoolerByString(const std::string& key) {
    auto it = pools.find(key);
    if (it != pools.end())
        if (DedicatedObjectPooler* p = it->second.Get()) return p;
    Log::Error("Object pool '" + key + "' is not registered in this level");
    return nullptr;
}

void DedicatedObjectPooler::Awake() {
    if (!objectReference && !objectReferenceAddress.Empty())
        objectReference =
            ObjectTemplate::FromAddress(objectReferenceAddress.address, "Object pool '" + key + "'");
    auto it = pools.find(key);
    // The first living pool keeps the key. An entry whose pool is gone reads empty and is
    // replaced.
    if (it != pools.end() && it->second && it->second.Get() != this) {
        Log::Error(
            "Object pool '" + key + "' on '" + GetGameObject().Name() +
            "': field 'key' is already used by another pool of this level; this one is not registered");
    } else {
        pools[key] = Handle<DedicatedObjectPooler>(this);
        registered = true;
    }
    poolParent.Reset(&GetWorld().CreateGameObject(ParentName()));
}

void DedicatedObjectPooler::OnDestroy() {
    pooledObjects.clear();
    if (registered) {
        auto it = pools.find(key);
        // Checks the owner before erasing, so an entry that has passed to another living pool
        // survives.
        if (it != pools.end() && (it->second.Get() == this || !it->second)) pools.erase(it);
        registered = false;
    }
}

Transform* DedicatedObjectPooler::PoolParent() const {
    GameObject* g = poolParent.Get();
    return g ? &g->GetTransform() : nullptr;
}

GameObject* DedicatedObjectPooler::MakeCopy(const ObjectTemplate& source, bool active) {
    GameObject* g = source.Instantiate(GetWorld(), PoolParent());
    if (!g) {
        Log::Error("Object pool '" + key + "': template '" + source.Name() + "' made no copy");
        return nullptr;
    }
    g->SetActive(active);
    return g;
}

void DedicatedObjectPooler::PrePoolObject(int amount, bool activeState) {
    if (!objectReference) {
        Log::Error("Object pool '" + key + "': field 'objectReference' is empty");
        return;
    }
    for (int i = 0; i < amount; ++i)
        if (GameObject* g = MakeCopy(*objectReference, activeState)) pooledObjects.emplace_back(g);
}

GameObject* DedicatedObjectPooler::GetObject(bool onlyInactive, bool returnAsActive) {
    // Copies destroyed by someone else no longer count.
    std::erase_if(pooledObjects, [](const Handle<GameObject>& h) { return !h; });
    // Returned in whatever state it is in, without being switched on.
    if (!onlyInactive && !pooledObjects.empty()) return pooledObjects.front().Get();
    for (const Handle<GameObject>& h : pooledObjects) {
        GameObject* g = h.Get();
        if (!g->ActiveSelf()) {
            g->SetActive(true);
            return g;
        }
    }
    if (!objectReference) {
        Log::Error("Object pool '" + key + "': field 'objectReference' is empty");
        return nullptr;
    }
    // Reached when no copy is free: with two copies, both switched on, a third is made and the
    // list grows to three. returnAsActive matters just here, since a reused copy is switched on
    // regardless.
    GameObject* g = MakeCopy(*objectReference, returnAsActive);
    if (g) pooledObjects.emplace_back(g);
    return g;
}

}  // namespace vantora::game
