#pragma once
// The loading screen's cover: fills the whole screen except its own rectangle, the hole
// through which the level shows. Growing the rectangle opens the view; size zero covers it.
#include "engine/ui/Graphic.h"

namespace vantora::game {

class CutoutOverlay : public Graphic {
  public:
    std::string TypeName() const override { return "CutoutOverlay"; }
    void Emit(UiDrawList& out, const Rect& screen, const Color& tint, const UiDrawContext& ctx) override;
};

}  // namespace vantora::game
