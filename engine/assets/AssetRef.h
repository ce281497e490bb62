#pragma once
// The address of another asset, as authored; light enough for any header that holds one
// (engine/assets/Fields.h reads and writes it).
#include <string>

namespace vantora {

struct AssetRef {
    std::string address;
    bool Empty() const { return address.empty(); }
    bool operator==(const AssetRef&) const = default;
};

}  // namespace vantora
