#pragma once
// Keeps a widget square: after every frame's updates its height follows its width.
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace vantora::game {

class SetRectHeightToWidth : public Component {
  public:
    std::string TypeName() const override { return "SetRectHeightToWidth"; }

    Handle<RectTransform> rectTransform;  // the object's own; none on a plain object

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace vantora::game
