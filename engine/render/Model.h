#pragma once
// Builds one of the procedural models (Models::Build) under its object when it wakes, so
// a template or level object can name its look: { "type": "Model", "fields": { "model": "barrel" } }.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantora {

class Model : public Component {
  public:
    std::string model;            // a name from Models::Names()
    Color tint = Color::White();  // multiplies every part's colours (white leaves them)

    // The built model's root (a child of this object), or null before waking or when unknown.
    GameObject* Root() const { return root_.Get(); }

    void Awake() override;
    std::string TypeName() const override { return "Model"; }

  private:
    Handle<GameObject> root_;
};

}  // namespace vantora
