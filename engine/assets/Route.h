#pragma once
// A list of world points: a level's polyline or polygon, or a route authored in a template.
#include <vector>

#include "engine/assets/Registry.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace vantora {

class Route : public Component {
  public:
    VANTORA_TYPE_NAME(Route)
    std::vector<Vector3> points;  // world positions
    bool closed = false;          // the last point joins the first (a polygon)
};

}  // namespace vantora
