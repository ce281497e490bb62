#pragma once
// Writing a frame read back from the renderer to a PNG file.
#include <cstdint>
#include <span>
#include <string>

namespace vantora {

class RenderBackend;

namespace Screenshot {
// Writes RGBA8 pixels (rows from the top) as a PNG; logs and returns false on failure.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);
// Reads the renderer's current frame and writes it; false when nothing could be read or written.
bool Capture(RenderBackend& renderer, const std::string& path);
}  // namespace Screenshot

}  // namespace vantora
