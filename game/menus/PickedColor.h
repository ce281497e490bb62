#pragma once
// A named colour shared by images and labels; every setter that uses it is recoloured when it
// is edited.
#include "engine/assets/Definition.h"
#include "engine/core/Math.h"

namespace vantora {
class World;
}

namespace vantora::game {

struct PickedColor : public Definition {
    Color color{1, 1, 1, 1};

    // After an edit of `color`: every colour setter in `world` (active or not) that uses this
    // colour takes it again; setters of other colours are left alone.
    void OnEdited(World& world) const;
};

}  // namespace vantora::game
