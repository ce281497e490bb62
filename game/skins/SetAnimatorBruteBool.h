#pragma once
// On brute-type models: selects the brute animation set ("IsBrute" = true) when created.
#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"

namespace vantora::game {

class SetAnimatorBruteBool : public Component {
  public:
    std::string TypeName() const override { return "Behaviour.PlayerVisuals.SetAnimatorBruteBool"; }
    void Start() override;

    Handle<Animator> animator;  // the one on this object (or below it) when empty
    static inline const std::int32_t s_isBrute = Animator::StringToHash("IsBrute");
};

}  // namespace vantora::game
