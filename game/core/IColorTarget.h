#pragma once
// A material whose colour properties can be read and written by name (implemented by renderers).
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace vantora::game {

class IColorTarget {
  public:
    virtual ~IColorTarget() = default;
    // The colour property `name`, or nothing when the material has no such property.
    virtual std::optional<Color> GetColor(const std::string& name) const = 0;
    virtual void SetColor(const std::string& name, const Color& value) = 0;
};

}  // namespace vantora::game
