/*
 * Turns RGBA8 pixels into a PNG file: Capture reads the frame back from the backend and passes it
 * to WritePng, which checks the buffer size before stb_image_write reads from it.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"

namespace vantora::Screenshot {

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    // Widening to size_t before multiplying avoids int overflow. A 1920x1080 picture needs 8294400
    // bytes; a longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        Log::Error("Screenshot '" + path + "': " + std::to_string(rgba.size()) + " bytes do not hold a " +
                   std::to_string(width) + "x" + std::to_string(height) + " picture");
        return false;
    }
    // The last argument is the row stride in bytes, so rows must be tightly packed.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Screenshot '" + path + "': the file could not be written");
        return false;
    }
    return true;
}

bool Capture(RenderBackend& renderer, const std::string& path) {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(pixels, w, h)) {
        Log::Error("Screenshot '" + path + "': this renderer has no picture to read");
        return false;
    }
    return WritePng(path, w, h, pixels);
}

}  // namespace vantora::Screenshot
