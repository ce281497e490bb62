#pragma once
// A template the pools and the effect manager copy: a name and a builder that makes one copy.
// Its identity is its address, so two templates that share a name stay apart. The asset loader's
// templates are wrapped in one of these.
#include <functional>
#include <string>
#include <utility>

#include "engine/scene/World.h"

namespace vantora::game {

class ObjectTemplate {
  public:
    // Builds one copy under `parent`; the copy starts active.
    using Builder = std::function<GameObject&(World& world, Transform* parent)>;

    ObjectTemplate(std::string name, Builder builder)
        : name_(std::move(name)), builder_(std::move(builder)) {}
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    const std::string& Name() const { return name_; }
    GameObject& Instantiate(World& world, Transform* parent) const {
        GameObject& g = builder_(world, parent);
        if (parent && g.GetTransform().Parent() != parent) g.GetTransform().SetParent(parent, false);
        return g;
    }

  private:
    std::string name_;
    Builder builder_;
};

}  // namespace vantora::game
