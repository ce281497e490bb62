/*
 * Makes copies of objects through a stored builder and keeps one shared wrapper per catalogue
 * address. The first FromAddress call for an address loads and caches it; later calls return the
 * same pointer, which is what keeps identity by address in memory valid.
 */
#include "game/combat/ObjectTemplate.h"

#include <map>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"

namespace vantora::game {

namespace {
std::map<std::string, std::shared_ptr<const ObjectTemplate>>& Cache() {
    static std::map<std::string, std::shared_ptr<const ObjectTemplate>> cache;
    return cache;
}
}  // namespace

GameObject* ObjectTemplate::Instantiate(World& world, Transform* parent) const {
    GameObject* g = builder_ ? builder_(world, parent) : nullptr;
    if (!g) return nullptr;
    // A builder may ignore `parent`, so the copy is attached here if needed.
    if (parent && g->GetTransform().Parent() != parent) g->GetTransform().SetParent(parent, false);
    return g;
}

std::shared_ptr<const ObjectTemplate> ObjectTemplate::FromAddress(const std::string& address,
                                                                  const std::string& user) {
    auto& cache = Cache();
    if (auto it = cache.find(address); it != cache.end()) return it->second;
    AssetSystem* assets = AssetSystem::Instance();
    if (!assets) {
        Log::Error(user + ": template '" + address + "' cannot be loaded without an asset system");
        return nullptr;
    }
    auto loaded = assets->Database().LoadTemplate(address);
    // Failures are not cached: a later call tries, and logs, again.
    if (!loaded) {
        Log::Error(user + ": template '" + address + "': " + loaded.error);
        return nullptr;
    }
    std::shared_ptr<const TemplateAsset> asset = loaded.value;
    const std::string name = asset->root.name.value_or(address);
    // The builder shares ownership of the asset but looks up the asset system at each copy, so
    // without a system it yields null.
    auto made =
        std::make_shared<const ObjectTemplate>(name, [asset](World& world, Transform* parent) -> GameObject* {
            AssetSystem* system = AssetSystem::Instance();
            return system ? system->Database().Instantiate(*asset, parent, world) : nullptr;
        });
    cache.emplace(address, made);
    return made;
}

// Templates still held elsewhere survive, but the next FromAddress makes a new one with another
// identity.
void ObjectTemplate::ClearCache() {
    Cache().clear();
}

}  // namespace vantora::game
