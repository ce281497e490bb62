#pragma once
// The component on a loaded level's holder object: the level's data (walls and floor, routes)
// and its objects by Tiled id. Physics and navigation build from Geometry() when a level loads.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/LevelGeometry.h"
#include "engine/assets/Registry.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace vantora {

struct LevelAsset;  // engine/assets/LevelAsset.h

class LevelData : public Component {
  public:
    VANTORA_TYPE_NAME(LevelData)

    const LevelAsset& Asset() const { return *asset_; }
    const std::string& Address() const;
    const LevelGeometry& Geometry() const;
    // The object placed for a Tiled object id; null when absent or destroyed.
    GameObject* ObjectById(int id) const;
    // The world points of a polyline or polygon object, or null.
    const std::vector<Vector3>* RouteById(int id) const;
    // The map's custom property `name`, or null.
    const Json* Property(const std::string& name) const;

    // Raised once a level's objects are all placed and awake.
    static Event<LevelData&>& OnLevelLoaded();

  private:
    friend class AssetDatabase;
    std::shared_ptr<const LevelAsset> asset_;
    std::unordered_map<int, Handle<GameObject>> objects_;
};

}  // namespace vantora
