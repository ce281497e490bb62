#pragma once
// Where the ninja finds skins by address and asks whether one may be worn. By default skins are
// the catalogue's skin definitions, and a skin may be worn when it is available from the start,
// is the first of the list, or is among the record's unlocked skins. The wardrobe may install
// its own rule; tests install their own look-up.
#include <functional>
#include <memory>
#include <string>

#include "game/content/PlayerSkinObject.h"

namespace vantora::game {

class IRunRecord;

class SkinCatalog {
  public:
    using Lookup = std::function<std::shared_ptr<const PlayerSkinObject>(const std::string& address)>;
    using Availability = std::function<bool(const PlayerSkinObject& skin)>;

    static void SetLookup(Lookup lookup) { lookupFn = std::move(lookup); }
    static void SetAvailability(Availability availability) { availableFn = std::move(availability); }
    // The skin at `address`, or null (the catalogue logs why).
    static std::shared_ptr<const PlayerSkinObject> Find(const std::string& address);
    // Whether the player may wear `skin`; `record` (may be null) holds the unlocked skins.
    static bool IsAvailable(const PlayerSkinObject& skin, const IRunRecord* record);
    static void Reset() {
        lookupFn = nullptr;
        availableFn = nullptr;
    }

  private:
    static inline Lookup lookupFn;
    static inline Availability availableFn;
};

}  // namespace vantora::game
