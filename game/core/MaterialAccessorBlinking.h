#pragma once
// Switches the blinking light of a material on or off.
#include <string_view>

#include "engine/render/Material.h"

namespace vantora::game {

class MaterialAccessorBlinking {
  public:
    // The shader's blink switch.
    static constexpr std::string_view kBlinkProperty = "Vector1_e64791b5ed6944e398b377e59ecf7951";
    // The same switch as the engine's lit shader names it.
    static constexpr std::string_view kShaderBlinkProperty = "_Blink";
    // Sets the blink switch to 1 or 0; nothing happens without a material.
    static void SetBlinking(Material* material, bool blink) {
        if (!material) return;
        material->SetFloat(kBlinkProperty, blink ? 1.0f : 0.0f);
        material->SetFloat(kShaderBlinkProperty, blink ? 1.0f : 0.0f);
    }
};

}  // namespace vantora::game
