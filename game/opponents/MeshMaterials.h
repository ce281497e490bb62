#pragma once
// The materials of a rendered body, by slot (a camera's third one carries its blinking light).
// Stands in for the engine's mesh renderer until it lands.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/opponents/MaterialProperties.h"

namespace vantora::game {

class MeshMaterials : public Component {
  public:
    std::vector<MaterialProperties> materials;
    std::string TypeName() const override { return "MeshMaterials"; }
};

}  // namespace vantora::game
