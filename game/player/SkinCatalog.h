#pragma once
// Where the ninja finds skins by address and asks whether one may be worn. The content side
// installs the look-up (skin records by address) and the wardrobe the availability rule; until
// then a skin is available when the look-up knows it.
#include <functional>
#include <memory>
#include <string>

#include "game/content/PlayerSkinObject.h"

namespace vantora::game {

class SkinCatalog {
  public:
    using Lookup = std::function<std::shared_ptr<const PlayerSkinObject>(const std::string& address)>;
    using Availability = std::function<bool(const PlayerSkinObject& skin)>;

    static void SetLookup(Lookup lookup) { lookupFn = std::move(lookup); }
    static void SetAvailability(Availability availability) { availableFn = std::move(availability); }
    // The skin at `address`, or null.
    static std::shared_ptr<const PlayerSkinObject> Find(const std::string& address) {
        return lookupFn ? lookupFn(address) : nullptr;
    }
    static bool IsAvailable(const PlayerSkinObject& skin) { return availableFn ? availableFn(skin) : true; }
    static void Reset() {
        lookupFn = nullptr;
        availableFn = nullptr;
    }

  private:
    static inline Lookup lookupFn;
    static inline Availability availableFn;
};

}  // namespace vantora::game
