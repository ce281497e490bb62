#pragma once
// Switches the blinking light of a material on or off.
#include <string_view>

#include "game/opponents/MaterialProperties.h"

namespace vantora::game {

class MaterialAccessorBlinking {
  public:
    // The shader's blink switch.
    static constexpr std::string_view kBlinkProperty = "Vector1_e64791b5ed6944e398b377e59ecf7951";
    // Sets the blink switch to 1 or 0; nothing happens without a material.
    static void SetBlinking(MaterialProperties* material, bool blink) {
        if (material) material->SetFloat(kBlinkProperty, blink ? 1.0f : 0.0f);
    }
};

}  // namespace vantora::game
