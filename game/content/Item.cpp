/*
 * Keeps the item-effect factories by name and applies an item by running the one its `linkedItem`
 * names. Kinds must be registered before an item that names them is acquired.
 */
#include "game/content/Item.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "game/content/ItemObject.h"

namespace vantora::game {
namespace {
// A function-local static is built on first use, so registrations during static initialisation
// work whatever the order of the source files.
std::vector<std::pair<std::string, ItemEffects::Factory>>& Kinds() {
    static std::vector<std::pair<std::string, ItemEffects::Factory>> kinds;
    return kinds;
}
}  // namespace

void ItemEffects::Register(std::string name, Factory factory) {
    // Replacing keeps the kind's place, so Names lists kinds in order of first registration.
    for (auto& [n, f] : Kinds())
        if (n == name) {
            f = std::move(factory);
            return;
        }
    Kinds().emplace_back(std::move(name), std::move(factory));
}

std::unique_ptr<Item> ItemEffects::Create(std::string_view name) {
    for (auto& [n, f] : Kinds())
        if (n == name) return f();
    return nullptr;
}

bool ItemEffects::Has(std::string_view name) {
    return std::any_of(Kinds().begin(), Kinds().end(), [&](const auto& k) { return k.first == name; });
}

std::vector<std::string> ItemEffects::Names() {
    std::vector<std::string> out;
    for (auto& k : Kinds()) out.push_back(k.first);
    return out;
}

bool ItemObject::Acquire(World& world) const {
    std::unique_ptr<Item> effect = ItemEffects::Create(linkedItem);
    if (!effect) {
        // An unknown kind is a content fault: say which item names it, apply nothing, go on.
        Log::Error("Item '" + (GUID.empty() ? Address() : GUID) +
                   "': field 'linkedItem': unknown item effect '" + linkedItem + "'; nothing is applied");
        return false;
    }
    // The effect is destroyed on return, so nothing it starts may keep a pointer to it.
    effect->OnAcquire(world, *this);
    return true;
}

}  // namespace vantora::game
