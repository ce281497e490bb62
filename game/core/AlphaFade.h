#pragma once
// Fades a material colour's alpha from 1 to 0 over `time` seconds, starting on the first frame.
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace vantora::game {

class AlphaFade : public Component {
  public:
    Handle<Renderer> renderer;            // whose own material fades
    std::string variableName = "_Color";  // colour property to fade
    float time = 1.0f;                    // seconds; zero or less fades out at once

    std::string TypeName() const override { return "AlphaFade"; }
    void Start() override;
    // Fade progress 0..1.
    float Progress() const { return t_; }

  private:
    Routine Fade();
    void ApplyAlpha(float alpha);
    float t_ = 0;
};

}  // namespace vantora::game
