/*
 * Converts between BMP file bytes and an information block plus pixel bytes. Parse reads the file
 * header and copies the information block, widening a 12-byte header to 40 bytes. ReadLayout then
 * checks the block and works out the pixel layout, and Parse uses that layout to take exactly the
 * pixel bytes. Compose and MakeInfo go the other way, building a file header or a fresh 40-byte
 * block. Every read offset is checked against the data before it is used, and any failure goes
 * through Invalid.
 */
#include "toolkit/bitmap_file.h"

#include "toolkit/errors.h"

#include <cstring>

namespace kv::bmp {

namespace {

// Pixel data above this size are refused: no picture of this program comes near it.
constexpr std::uint64_t kMaxPixelBytes = std::uint64_t(1) << 28;

constexpr std::uint32_t kProfileLinked = 0x4C494E4B;   // 'LINK'
constexpr std::uint32_t kProfileEmbedded = 0x4D424544; // 'MBED'
constexpr std::uint32_t kSrgb = 0x73524742;            // 'sRGB'

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("Bitmap image is not valid");
}

// Little-endian reads with no bounds check of their own: each caller has already made sure that
// `at` plus the width fits in `b`.
std::uint32_t U32(std::span<const std::uint8_t> b, size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Only the 40, 108 and 124-byte headers are read as they stand. Parse widens the 12-byte one
// itself.
bool IsInfoHeaderSize(std::uint32_t size) {
    return size == 40 || size == 108 || size == 124;
}

// The 12-byte header of old files, widened to a 40-byte one with a colour
// table of 4-byte entries.
std::vector<std::uint8_t> WidenCoreHeader(std::span<const std::uint8_t> file, size_t at,
                                          size_t end) {
    // The 12-byte header holds 16-bit width, height, planes and bit count at offsets 4, 6, 8 and
    // 10, and its colour table follows with 3 bytes per entry. `end` is the start of the pixels,
    // so the table must fit before them.
    if (end - at < 12)
        Invalid();
    const int width = U16(file, at + 4);
    const int height = U16(file, at + 6);
    const int bitCount = U16(file, at + 10);
    if (U16(file, at + 8) != 1)
        Invalid();
    // An 8-bit core file brings 256 three-byte entries, 768 bytes; a 24-bit one brings none.
    const int colors = bitCount <= 8 ? 1 << bitCount : 0;
    if (end - at - 12 < size_t(colors) * 3)
        Invalid();
    // The vector starts zeroed, so the copied 3-byte entries get a zero fourth byte, and
    // compression, colours-used and the other fields stay 0.
    std::vector<std::uint8_t> info(kInfoHeaderSize + size_t(colors) * 4, 0);
    Put32(&info[0], kInfoHeaderSize);
    Put32(&info[4], static_cast<std::uint32_t>(width));
    Put32(&info[8], static_cast<std::uint32_t>(height));
    Put16(&info[12], 1);
    Put16(&info[14], static_cast<std::uint16_t>(bitCount));
    for (int i = 0; i < colors; ++i)
        std::memcpy(&info[kInfoHeaderSize + size_t(i) * 4], &file[at + 12 + size_t(i) * 3], 3);
    return info;
}

} // namespace

// Rounded up to whole 4-byte words: width 10 at 24 bits is (240 + 31) / 32 * 4 = 32 bytes, and
// width 3 at 1 bit is 4 bytes.
size_t Stride(int width, int bitCount) {
    return (size_t(width) * size_t(bitCount) + 31) / 32 * 4;
}

// Checks the block as a whole: its header size, planes, sizes, bit count against compression,
// colour count, and a total length that must match exactly. Callers can then index the colour
// table at its end.
Layout ReadLayout(std::span<const std::uint8_t> info) {
    if (info.size() < kInfoHeaderSize || !IsInfoHeaderSize(U32(info, 0)))
        Invalid();
    const std::uint32_t headerSize = U32(info, 0);
    const auto width = static_cast<std::int32_t>(U32(info, 4));
    const auto height = static_cast<std::int32_t>(U32(info, 8));
    Layout l;
    l.bitCount = U16(info, 14);
    l.compression = U32(info, 16);
    const std::uint32_t colorsUsed = U32(info, 32);
    // The lowest 32-bit value is refused because negating it would overflow.
    if (U16(info, 12) != 1 || width <= 0 || height == 0 || height < -0x7FFFFFFF)
        Invalid();
    l.width = width;
    l.topDown = height < 0;
    l.height = height < 0 ? -height : height;

    switch (l.compression) {
    case kRgb:
        if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 16 &&
            l.bitCount != 24 && l.bitCount != 32)
            Invalid();
        break;
    case kRle8:
    case kRle4:
        if (l.bitCount != (l.compression == kRle8 ? 8 : 4) || l.topDown)
            Invalid();
        break;
    case kBitFields:
        if (l.bitCount != 16 && l.bitCount != 32)
            Invalid();
        break;
    default:
        Invalid();
    }
    // A colours-used of 0 means a full table for 1, 4 and 8 bits (2, 16 or 256 entries) and no
    // table above 8 bits. A 16 or 32-bit image may still carry up to 256 entries.
    const std::uint32_t maxColors = l.bitCount <= 8 ? 1u << l.bitCount : 256u;
    if (colorsUsed > maxColors)
        Invalid();
    l.colorCount = static_cast<int>(colorsUsed != 0 || l.bitCount > 8 ? colorsUsed : maxColors);
    // In 64 bits: the 32-bit build's size_t would wrap for huge sizes.
    const std::uint64_t stride = (std::uint64_t(l.width) * std::uint64_t(l.bitCount) + 31) / 32 * 4;
    // A 24-bit image of 10000 x 10000 pixels needs 30000 * 10000 bytes, above the 2^28 limit, and
    // is refused.
    if (stride * std::uint64_t(l.height) > kMaxPixelBytes)
        Invalid();
    l.stride = static_cast<size_t>(stride);
    // Only a 40-byte header keeps its three 4-byte masks outside the header. The larger headers
    // hold them inside.
    const size_t masks = headerSize == kInfoHeaderSize && l.compression == kBitFields ? 12 : 0;
    if (info.size() != headerSize + masks + size_t(l.colorCount) * 4)
        Invalid();
    return l;
}

// Nothing is read past `bytes`: every length is measured against `offBits` or against the size of
// the buffer.
File Parse(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kFileHeaderSize + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        Invalid();
    const size_t offBits = U32(bytes, 10);
    // The pixels must start at or after the smallest possible header, which is 14 + 12 bytes, and
    // no later than the end of the data.
    if (offBits > bytes.size() || offBits < kFileHeaderSize + 12)
        Invalid();

    File f;
    const std::uint32_t headerSize = U32(bytes, kFileHeaderSize);
    if (headerSize == 12) {
        f.info = WidenCoreHeader(bytes, kFileHeaderSize, offBits);
    } else if (IsInfoHeaderSize(headerSize) && offBits - kFileHeaderSize >= headerSize) {
        // The header says how long the masks and the colour table are.
        std::vector<std::uint8_t> header(bytes.begin() + kFileHeaderSize,
                                         bytes.begin() + kFileHeaderSize + headerSize);
        const std::uint32_t compression = U32(header, 16);
        const int bitCount = U16(header, 14);
        const std::uint32_t used = U32(header, 32);
        const size_t masks = headerSize == kInfoHeaderSize && compression == kBitFields ? 12 : 0;
        // The same colour-count rule as in ReadLayout, worked out early so that the block can be
        // sliced to exactly the length ReadLayout demands.
        const size_t colors =
            used != 0 || bitCount > 8 ? used : (bitCount <= 8 ? 1u << bitCount : 0);
        if (colors > 256)
            Invalid();
        const size_t infoSize = headerSize + masks + colors * 4;
        if (offBits - kFileHeaderSize < infoSize)
            Invalid();
        f.info.assign(bytes.begin() + kFileHeaderSize, bytes.begin() + kFileHeaderSize + infoSize);
        // A colour profile would be looked for outside the block: use sRGB.
        if (headerSize == 124) {
            // Only a 124-byte header has a colour space field at offset 56. Offsets 112 and 116
            // hold the profile's position and size, and both are zeroed together with the switch
            // to sRGB.
            const std::uint32_t cs = U32(f.info, 56);
            if (cs == kProfileLinked || cs == kProfileEmbedded) {
                Put32(&f.info[56], kSrgb);
                Put32(&f.info[112], 0);
                Put32(&f.info[116], 0);
            }
        }
    } else {
        Invalid();
    }
    f.layout = ReadLayout(f.info);

    size_t size;
    // Compressed data run to the stated image size, or to the end of the file when that size is 0.
    // Uncompressed data are always stride times height bytes.
    if (f.layout.compression == kRle8 || f.layout.compression == kRle4) {
        const std::uint32_t sizeImage = U32(f.info, 20);
        size = sizeImage != 0 ? sizeImage : bytes.size() - offBits;
    } else {
        size = f.layout.stride * size_t(f.layout.height);
    }
    if (size > bytes.size() - offBits)
        Invalid();
    f.bits.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offBits),
                  bytes.begin() + static_cast<std::ptrdiff_t>(offBits + size));
    return f;
}

// The file header takes the total size at offset 2 and the pixel offset at offset 10. The reserved
// bytes 6 to 9 stay zero from the vector's initialisation.
std::vector<std::uint8_t> Compose(std::span<const std::uint8_t> info,
                                  std::span<const std::uint8_t> bits) {
    std::vector<std::uint8_t> out(kFileHeaderSize);
    out[0] = 'B';
    out[1] = 'M';
    Put32(&out[2], static_cast<std::uint32_t>(kFileHeaderSize + info.size() + bits.size()));
    Put32(&out[10], static_cast<std::uint32_t>(kFileHeaderSize + info.size()));
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

std::vector<std::uint8_t> MakeInfo(int width, int height, int bitCount,
                                   std::span<const std::uint32_t> colorTable) {
    std::vector<std::uint8_t> info(kInfoHeaderSize + colorTable.size() * 4, 0);
    Put32(&info[0], kInfoHeaderSize);
    Put32(&info[4], static_cast<std::uint32_t>(width));
    Put32(&info[8], static_cast<std::uint32_t>(height));
    Put16(&info[12], 1);
    Put16(&info[14], static_cast<std::uint16_t>(bitCount));
    Put32(&info[20], static_cast<std::uint32_t>(Stride(width, bitCount) * size_t(height)));
    // A colours-used of 0 stands for a full table, so an 8-bit table of 256 entries writes 0 and
    // one of 16 entries writes 16.
    const bool fullTable = bitCount <= 8 && colorTable.size() == size_t(1) << bitCount;
    Put32(&info[32], fullTable ? 0 : static_cast<std::uint32_t>(colorTable.size()));
    for (size_t i = 0; i < colorTable.size(); ++i)
        Put32(&info[kInfoHeaderSize + i * 4], colorTable[i]);
    return info;
}

} // namespace kv::bmp
