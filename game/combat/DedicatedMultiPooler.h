#pragma once
// A pool whose copies come from templates the callers name (a weapon's own bullet). Switched-off
// copies of the asked template are handed out again; a new copy is made only when none is free.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/combat/DedicatedObjectPooler.h"

namespace vantora::game {

class DedicatedMultiPooler : public DedicatedObjectPooler {
  public:
    std::string TypeName() const override { return "DedicatedMultiPooler"; }
    void OnDestroy() override;

    // A copy of `source`: the first switched-off one, switched on; else a new one switched to
    // `returnAsActive`. With `onlyInactive` false the first copy of `source` in any state.
    GameObject* GetObject(const std::shared_ptr<const ObjectTemplate>& source, bool onlyInactive,
                          bool returnAsActive);
    // Makes `amount` copies of `source` (the pool's own template when null).
    void PrePoolObject(int amount, const std::shared_ptr<const ObjectTemplate>& source, bool activeState);
    // The pool's own template stands in when no template is named.
    void PrePoolObject(int amount, bool activeState) override { PrePoolObject(amount, nullptr, activeState); }
    GameObject* GetObject(bool onlyInactive, bool returnAsActive) override {
        return GetObject(objectReference, onlyInactive, returnAsActive);
    }

    // Number of live copies made from `source`.
    int CopiesOf(const ObjectTemplate* source) const;

  protected:
    std::string ParentName() const override { return "Multi Pool(" + key + ")"; }

  private:
    // One copy, recorded under its own identity, with the template it came from.
    struct Entry {
        std::uint64_t id = 0;
        Handle<GameObject> copy;
        std::shared_ptr<const ObjectTemplate> source;
    };
    std::vector<Entry> entries;
};

}  // namespace vantora::game
