#pragma once
// The tile ids of a Tiled tile layer or chunk: a list of numbers (CSV), or base64 text of
// little-endian 32-bit ids, optionally compressed with zlib, gzip or zstd (Tiled's layer formats).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Fields.h"

namespace vantora {

// Decodes `data` into exactly `count` ids; nullopt with `error` naming what is wrong and how to
// fix it in the editor. Ids of a list that are not whole numbers from 0 to 2^32-1 are errors.
std::optional<std::vector<std::uint32_t>> DecodeTileData(const Json& data, const std::string& encoding,
                                                         const std::string& compression, std::size_t count,
                                                         std::string& error);

}  // namespace vantora
