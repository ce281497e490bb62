#pragma once
// The Tiled project (.tiled-project) that lets a designer pick overrides from the editor's menus:
// a class per registered component (a class property named after the component, whose members are
// its fields with their types and defaults), the Vector2 and Vector3 classes, a class per record
// field and an enum per enum field. The level loader reads such properties back (LevelAsset.h).
#include <nlohmann/json.hpp>

#include "engine/assets/Fields.h"

namespace vantora {

// The project document, from the component registry (every registered component, by name).
Json MakeTiledProject();

}  // namespace vantora
