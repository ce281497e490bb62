/*
 * Answers questions about a loaded level from its shared asset and from the id map, both private
 * and open to AssetDatabase as a friend. Address and Geometry need an asset to be set, while the
 * route and property lookups give null without one.
 */
#include "engine/assets/LevelData.h"

#include "engine/assets/LevelAsset.h"

namespace vantora {

const std::string& LevelData::Address() const {
    return asset_->address;
}

const LevelGeometry& LevelData::Geometry() const {
    return asset_->geometry;
}

GameObject* LevelData::ObjectById(int id) const {
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.Get();
}

const std::vector<Vector3>* LevelData::RouteById(int id) const {
    const LevelObject* o = asset_ ? asset_->FindObject(id) : nullptr;
    // The pointer leads into the asset's own points, so it must not outlive the asset.
    return o && o->isRoute ? &o->points : nullptr;
}

const Json* LevelData::Property(const std::string& name) const {
    if (!asset_) return nullptr;
    const auto it = asset_->properties.find(name);
    return it == asset_->properties.end() ? nullptr : &*it;
}

Event<LevelData&>& LevelData::OnLevelLoaded() {
    static Event<LevelData&> event;
    return event;
}

}  // namespace vantora
