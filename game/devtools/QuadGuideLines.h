#pragma once
// Level-building aids: the square guide of a layout marker, and a wall helper whose editor
// action does nothing while the game runs.
#include <array>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace vantora::game {

// A level-layout aid: a horizontal cyan square drawn while the scene helpers are shown (the
// developer overlay), never in play otherwise.
class QuadGuideLines : public Component {
  public:
    std::string TypeName() const override { return "QuadGuideLines"; }
    float size = 1;  // half the square's side
    Vector3 offset{0};
    // The square's four edges, at the height of position + offset.
    std::array<std::pair<Vector3, Vector3>, 4> Lines() const;
    // Hands the edges to the renderer for this frame when the helpers are shown.
    void LateUpdate() override;
};

class WallEditorHelper : public Component {
  public:
    std::string TypeName() const override { return "WallEditorHelper"; }
    // An editor action; nothing at run time.
    void MakeStatic() {}
};

}  // namespace vantora::game
