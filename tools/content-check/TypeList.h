#pragma once
// The registered component and definition types as text, for content-check --list: each type with
// every field, the field's type and its default (the value of a freshly made instance).
#include <string>

namespace vantora {

// One block per type, sorted by kind and name:
//   component Bullet
//     maxLifetime: a number = 10.0
std::string ListRegisteredTypes();

}  // namespace vantora
