#pragma once
// The developers' overlay of a running game: the console, the frame-rate and device panel and
// the scene helpers (guide lines), hidden until the backquote key (or `Toggle`) switches them on.
#include "engine/scene/Component.h"

namespace vantora::game {

class DevOverlay : public Component {
  public:
    std::string TypeName() const override { return "DevOverlay"; }
    // Builds the hidden overlay under a new object that survives level changes.
    static DevOverlay& Create(World& world);
    void Toggle();
    bool Shown() const;
    void Update() override;

  private:
    Handle<GameObject> content_;
};

}  // namespace vantora::game
