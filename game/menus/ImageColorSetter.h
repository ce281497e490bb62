#pragma once
// Colours the image on its object from a named colour.
#include "engine/ui/Graphic.h"
#include "game/menus/ColorSetter.h"

namespace vantora::game {

class ImageColorSetter : public ColorSetterOf<Image> {
  public:
    std::string TypeName() const override { return "ImageColorSetter"; }
};

}  // namespace vantora::game
