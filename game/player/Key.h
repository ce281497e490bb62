#pragma once
// A key: collected only in clear line of the ninja; on arrival the ninja carries a key.
#include <cstdint>

#include "game/player/Collectible.h"

namespace vantora::game {

class Key : public Collectible {
  public:
    // Height above both ends at which the sight line is cast (clear of the floor).
    static constexpr float kSightHeight = 0.5f;

    std::string TypeName() const override { return "Key"; }
    void Arrive() override;
    // In range, and no obstacle between the key and the ninja (only as far as the ninja).
    bool IsCollectionAttemptValid() override;
};

}  // namespace vantora::game
