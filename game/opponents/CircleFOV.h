#pragma once
// A vision disc around its owner that sees through walls; drawn as a scaled circle sprite.
#include "engine/render/SpriteRenderer.h"
#include "game/opponents/FieldOfView.h"

namespace vantora::game {

class CircleFOV : public FieldOfView {
  public:
    Handle<SpriteRenderer> circleRenderer;  // the first sprite on the object or below when not set
    bool stillSeesPlayer = false;

    void Awake() override;
    void FindTargets() override;
    void DrawFieldOfView() override;
    std::string TypeName() const override { return "CircleFOV"; }

  protected:
    void ApplyColor(const Color& c) override;
};

}  // namespace vantora::game
