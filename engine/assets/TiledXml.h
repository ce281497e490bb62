#pragma once
// Tiled's XML files (.tmx maps, .tsx tilesets, .tx object templates) turned into the JSON that
// Tiled writes for the same content (.tmj, .tsj, .tj), so one reader serves both formats.
// Object attributes are only copied when present: a template instance leaves out what it inherits.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/assets/Fields.h"

namespace vantora {

// The JSON form of a Tiled XML document, or nullopt with `error` ("line 4: ...").
std::optional<Json> TiledXmlToJson(const std::string& text, std::string& error);

// True when `text` looks like XML (its first non-blank character is '<').
bool LooksLikeXml(const std::string& text);

}  // namespace vantora
