#pragma once
// Something standing on or hanging from a breakable object (a vase on a shelf): breaks with it,
// or switches off when it has no breakable model of its own.
#include "engine/scene/World.h"
#include "game/combat/Destructible.h"

namespace vantora::game {

class Attachable : public Component {
  public:
    std::string TypeName() const override { return "Attachable"; }
    // Finds its own breakable model; without a carrier it removes itself.
    void Awake() override;
    void OnDestroy() override;

    // The carrier broke: breaks (once).
    void Break(bool wasPlayer);

    Handle<Destructible> attachtedTo;     // the carrier
    Handle<Destructible> myDestructible;  // its own breakable model, if any
    bool broke = false;

  private:
    EventToken token = 0;
};

}  // namespace vantora::game
