#pragma once
// Colours the text label on its object from a named colour.
#include "engine/ui/Label.h"
#include "game/menus/ColorSetter.h"

namespace vantora::game {

class TextColorSetter : public ColorSetterOf<Label> {
  public:
    std::string TypeName() const override { return "TextColorSetter"; }
};

}  // namespace vantora::game
