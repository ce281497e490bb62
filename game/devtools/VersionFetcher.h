#pragma once
// The version label: on its first frame its label shows the application's version ("v1.4.2"),
// the build number in a smaller font when asked.
#include "engine/scene/Component.h"

namespace vantora {
class Label;
}

namespace vantora::game {

class VersionFetcher : public Component {
  public:
    std::string TypeName() const override { return "VersionFetcher"; }
    bool isLastVersionDigitSmaller = false;
    // The label to fill; empty: the label on this object.
    Handle<Label> label;
    void Start() override;
    // A small version label at the bottom of `parent` (a screen's root).
    static VersionFetcher& AddLabel(World& world, GameObject& parent);
};

}  // namespace vantora::game
