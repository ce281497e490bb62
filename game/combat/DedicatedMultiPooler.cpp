/*
 * Hands out copies of whichever template the caller names, keeping them in one list where an entry
 * remembers its template. The key registration, the parent object and the copying itself come from
 * the base pool; the search and the bookkeeping are done here.
 */
#include "game/combat/DedicatedMultiPooler.h"

#include "engine/assets/Registry.h"
#include "engine/core/Log.h"

namespace vantora::game {

VANTORA_COMPONENT(DedicatedMultiPooler) {
    f.Field("key", &DedicatedMultiPooler::key);
    f.Field("objectReference", &DedicatedMultiPooler::objectReferenceAddress, AssetKind::Template);
}

void DedicatedMultiPooler::OnDestroy() {
    entries.clear();
    DedicatedObjectPooler::OnDestroy();
}

GameObject* DedicatedMultiPooler::GetObject(const std::shared_ptr<const ObjectTemplate>& source,
                                            bool onlyInactive, bool returnAsActive) {
    if (!source) {
        Log::Error("Multi pool '" + key + "': asked for a copy without a template");
        return nullptr;
    }
    // Handles to destroyed copies read empty. Dropping them first lets the loop below dereference
    // each copy without a check.
    std::erase_if(entries, [](const Entry& e) { return !e.copy; });
    for (const Entry& e : entries) {
        // Templates match by address, so two template objects with equal content do not share
        // copies.
        if (e.source.get() != source.get()) continue;
        GameObject* g = e.copy.Get();
        if (!onlyInactive) return g;
        if (!g->ActiveSelf()) {
            g->SetActive(true);
            return g;
        }
    }
    GameObject* g = MakeCopy(*source, returnAsActive);
    if (g) entries.push_back(Entry{g->InstanceId(), Handle<GameObject>(g), source});
    return g;
}

void DedicatedMultiPooler::PrePoolObject(int amount, const std::shared_ptr<const ObjectTemplate>& source,
                                         bool activeState) {
    // The two-argument overload arrives here with null and so falls back to the pool's own
    // template.
    const std::shared_ptr<const ObjectTemplate>& use = source ? source : objectReference;
    if (!use) {
        Log::Error("Multi pool '" + key + "': no template to pre-fill with");
        return;
    }
    for (int i = 0; i < amount; ++i) {
        GameObject* g = MakeCopy(*use, activeState);
        if (g) entries.push_back(Entry{g->InstanceId(), Handle<GameObject>(g), use});
    }
}

int DedicatedMultiPooler::CopiesOf(const ObjectTemplate* source) const {
    int n = 0;
    // Destroyed copies can stay listed until the next GetObject, hence the check on the handle.
    for (const Entry& e : entries) n += (e.copy && e.source.get() == source) ? 1 : 0;
    return n;
}

}  // namespace vantora::game
