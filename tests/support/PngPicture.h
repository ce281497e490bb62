#pragma once
// A PNG read back for the screenshot tests: RGBA rows from the top.
#include <stb_image.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantora::test {

struct PngPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool Load(const std::string& path) {
        int n = 0;
        std::uint8_t* data = stbi_load(path.c_str(), &width, &height, &n, 4);
        if (!data) return false;
        rgba.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        stbi_image_free(data);
        return true;
    }
    // The pixel at (x, y), counted from the top-left.
    const std::uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
};

}  // namespace vantora::test
