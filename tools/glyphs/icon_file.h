// Icon files (.ico) of 32-bit images: colour with alpha, and the 1-bit mask
// that systems without alpha use (set where a pixel is fully transparent).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::glyphs {

struct IconImage {
    int size = 0;                      // width and height, 1 to 256
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB, rows from the top
};

// The bytes of an icon file holding the images in the given order.
std::string IconFile(const std::vector<IconImage>& images);

} // namespace kv::glyphs
