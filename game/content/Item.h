#pragma once
// The item-effect interface and the registry of effect kinds by name. An item definition
// names its kind in `linkedItem`; taking the item makes a fresh instance of the kind and
// hands it the definition.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {
class World;
}

namespace vantora::game {

class ItemObject;

class Item {
  public:
    virtual ~Item() = default;
    // Acts on `world`: its ninja, its level's displays.
    virtual void OnAcquire(World& world, const ItemObject& item) = 0;
};

class ItemEffects {
  public:
    using Factory = std::function<std::unique_ptr<Item>()>;
    // Registers (or replaces) the kind `name`.
    static void Register(std::string name, Factory factory);
    // A new instance of the kind, or null when no kind has that name.
    static std::unique_ptr<Item> Create(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

// Registers kind T under `name` at static initialisation:  VANTORA_ITEM_EFFECT(MedkitItem)
#define VANTORA_ITEM_EFFECT(T)                                                            \
    [[maybe_unused]] static const bool vantoraItemEffect##T = [] {                        \
        ::vantora::game::ItemEffects::Register(#T, [] { return std::make_unique<T>(); }); \
        return true;                                                                      \
    }()

}  // namespace vantora::game
