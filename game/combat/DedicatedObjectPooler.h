#pragma once
// A named pool of copies of one template. A copy is in use while it is switched on and returns to
// the pool by being switched off; the pool grows by one copy whenever every copy is in use.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/scene/World.h"
#include "game/combat/ObjectTemplate.h"

namespace vantora::game {

class DedicatedObjectPooler : public Component {
  public:
    // The pool registered under `key`, or null (logged: the level is set up wrongly).
    static DedicatedObjectPooler* GetPoolerByString(const std::string& key);
    // Registered pools by key (the current level's).
    static const std::map<std::string, Handle<DedicatedObjectPooler>>& Pools() { return pools; }

    std::string TypeName() const override { return "DedicatedObjectPooler"; }
    // Registers at creation, so every first frame (the ninja's, the guards') finds the pool.
    void Awake() override;
    void OnDestroy() override;

    // Makes `amount` copies of the template, each switched to `activeState`.
    virtual void PrePoolObject(int amount, bool activeState);
    // An inactive copy switched on, or a new copy when all are in use (see the .cpp for
    // `onlyInactive` false). Null without a template.
    virtual GameObject* GetObject(bool onlyInactive, bool returnAsActive);

    std::string key;                                        // the pool's name
    std::shared_ptr<const ObjectTemplate> objectReference;  // what the pool copies
    AssetRef objectReferenceAddress;  // authored: the catalogue template behind objectReference

    // Every copy made, in creation order (a copy destroyed elsewhere reads empty).
    const std::vector<Handle<GameObject>>& PooledObjects() const { return pooledObjects; }
    Transform* PoolParent() const;

  protected:
    // The parent object's name.
    virtual std::string ParentName() const { return "Pool(" + key + ")"; }
    // A copy under the pool parent, or null (logged) when the template cannot be built.
    GameObject* MakeCopy(const ObjectTemplate& source, bool active);

    Handle<GameObject> poolParent;

  private:
    static inline std::map<std::string, Handle<DedicatedObjectPooler>> pools;
    std::vector<Handle<GameObject>> pooledObjects;
    bool registered = false;
};

}  // namespace vantora::game
