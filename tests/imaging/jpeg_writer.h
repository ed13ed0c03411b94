// JPEG files for the tests, made with libjpeg's compressor.
#pragma once

#include <cstdint>
#include <vector>

namespace kv {

enum class TJPEGTestColors { Rgb, Grey, Cmyk };

// A picture with smooth areas and sharp edges, so that scaling, DCT method,
// dithering and the quantiser's palette all leave their mark on the pixels.
// Progressive files have libjpeg's usual scan script (ten scans in colour).
std::vector<uint8_t> EncodeJPEG(int width, int height, TJPEGTestColors colors, bool progressive);

// The scans (start-of-scan markers) of a JPEG file.
int CountScans(const std::vector<uint8_t>& jpeg);

} // namespace kv
