// The BMP file format: a file header, an information header with its colour
// masks and colour table, and the pixel rows. Reading checks every size
// against the data, so a damaged file is refused rather than read past its
// end; writing puts the parts back together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv::bmp {

inline constexpr std::uint32_t kRgb = 0; // compression values
inline constexpr std::uint32_t kRle8 = 1;
inline constexpr std::uint32_t kRle4 = 2;
inline constexpr std::uint32_t kBitFields = 3;

inline constexpr size_t kFileHeaderSize = 14;
inline constexpr size_t kInfoHeaderSize = 40;

// What the pixel data look like, read from the information header.
struct Layout {
    int width = 0;
    int height = 0;       // rows, positive
    bool topDown = false; // the first row in the data is the top one
    int bitCount = 0;     // 1, 4, 8, 16, 24 or 32
    std::uint32_t compression = kRgb;
    int colorCount = 0; // entries of the colour table
    size_t stride = 0;  // bytes per row of uncompressed pixels
};

// Bytes per row: whole 32-bit words.
size_t Stride(int width, int bitCount);

struct File {
    // The information block as the file holds it: the header (40, 108 or 124
    // bytes; an old 12-byte header is widened to 40), the three colour masks
    // of a 40-byte header with bit fields, then the colour table.
    std::vector<std::uint8_t> info;
    // The pixel rows; compressed data as they stand.
    std::vector<std::uint8_t> bits;
    Layout layout;
};

// Reads a complete BMP file. Raises EInvalidGraphic ("Bitmap image is not
// valid") for anything that is not a BMP file this program can show.
File Parse(std::span<const std::uint8_t> bytes);

// Reads the layout of an information block (as in File::info).
Layout ReadLayout(std::span<const std::uint8_t> info);

// A complete file: file header, information block, pixel rows.
std::vector<std::uint8_t> Compose(std::span<const std::uint8_t> info,
                                  std::span<const std::uint8_t> bits);

// A 40-byte information header for uncompressed bottom-up pixels, followed
// by the colour table (0x00RRGGBB entries, as RGBQUAD stores them).
std::vector<std::uint8_t> MakeInfo(int width, int height, int bitCount,
                                   std::span<const std::uint32_t> colorTable);

} // namespace kv::bmp
