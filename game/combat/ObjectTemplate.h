#pragma once
// A template the pools and the effect manager copy: a name and a builder that makes one copy.
// Its identity is its address in memory, so two templates that share a name stay apart; the
// templates of the content catalogue are wrapped once per address (FromAddress), so one address
// is always one template.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/scene/World.h"

namespace vantora::game {

class ObjectTemplate {
  public:
    // Builds one copy under `parent`; the copy starts active. Null when it cannot be built.
    using Builder = std::function<GameObject*(World& world, Transform* parent)>;

    ObjectTemplate(std::string name, Builder builder)
        : name_(std::move(name)), builder_(std::move(builder)) {}
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    // The catalogue's template at `address`, shared by every caller; null (logged, naming
    // `user`) when there is no asset system or the address is not a loadable template.
    static std::shared_ptr<const ObjectTemplate> FromAddress(const std::string& address,
                                                             const std::string& user);
    // Forgets the wrapped catalogue templates (between tests and levels).
    static void ClearCache();

    const std::string& Name() const { return name_; }
    GameObject* Instantiate(World& world, Transform* parent) const;

  private:
    std::string name_;
    Builder builder_;
};

}  // namespace vantora::game
