#pragma once
// Sits on a trigger volume of a laser beam and hands its contacts to the gate above it.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/mechanisms/LaserGate.h"

namespace vantora::game {

class LaserWallCollider : public Component {
  public:
    Handle<LaserGate> laserGate;  // on this object or above, found at creation

    std::string TypeName() const override { return "LaserWallCollider"; }
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace vantora::game
