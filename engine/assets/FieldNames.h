#pragma once
// What a header needs to describe its type's fields without the JSON reader: enums' authored
// names (VANTORA_ENUM) and the declaration of Fields for a record's DescribeFields.
#include <span>
#include <string_view>

namespace vantora {

// One enum value's authored name.
template <typename E>
struct EnumName {
    std::string_view name;
    E value;
};

// Gives an enum its authored names; use in the enum's namespace (or as a friend in its class):
//   VANTORA_ENUM(Weapon::Type, {"melee", Weapon::Type::melee}, {"ranged", Weapon::Type::ranged})
#define VANTORA_ENUM(E, ...)                                                               \
    [[maybe_unused]] inline std::span<const ::vantora::EnumName<E>> VantoraEnumNames(E*) { \
        static const ::vantora::EnumName<E> names[] = {__VA_ARGS__};                       \
        return names;                                                                      \
    }

// The fields of a type, as its registration or DescribeFields lists them (engine/assets/Fields.h).
template <typename T>
class Fields;

}  // namespace vantora
