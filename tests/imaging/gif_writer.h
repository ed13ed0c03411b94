// Writes GIF files for tests, fuzz seeds and benchmarks: an LZW encoder, a
// packer for hand-made code sequences and a builder for the block structure.
#pragma once

#include "imaging/rn_gif_bitmap.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kv::test {

enum class FullTable {
    Clear,    // a clear code as soon as the table is full (what the reader needs)
    Deferred, // go on with 12-bit codes against the full table to the end
    DeferredThenClear, // go on with 12-bit codes for a while, then clear
};

struct LzwOptions {
    bool clearFirst = true;
    FullTable fullTable = FullTable::Clear;
};

// The LZW codes of `indices` with the given minimum code size, packed least
// significant bit first (not yet cut into sub-blocks).
std::vector<uint8_t> LzwEncode(std::span<const uint8_t> indices, int codeSize,
                               LzwOptions options = {});

// Packs (code, width in bits) pairs least significant bit first.
std::vector<uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes);

// Cuts data into sub-blocks of at most 255 bytes and adds the zero-size block.
std::vector<uint8_t> SubBlocks(std::span<const uint8_t> data);

// `n` distinct colours.
std::vector<TPaletteEntry> TestPalette(int n);

// The rows of a width × height image in interlaced order.
std::vector<uint8_t> InterlaceRows(std::span<const uint8_t> pixels, int width, int height);

struct ImageSpec {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // width × height indices, rows top to bottom
    int left = 0, top = 0;
    std::vector<TPaletteEntry> localTable; // a power of two from 2 to 256 entries, or none
    bool interlaced = false;
    int codeSize = 0;         // 0: the smallest that holds every index, at least 2
    std::vector<uint8_t> lzw; // used as the packed codes when not empty
    LzwOptions options;
};

class GifBuilder {
public:
    // Signature, logical screen descriptor and the global table if any.
    GifBuilder& Header(int width, int height, const std::vector<TPaletteEntry>& globalTable = {});
    GifBuilder& GraphicControl(int delay, uint8_t flags = 0, uint8_t transparentIndex = 0);
    GifBuilder& Extension(uint8_t label, const std::vector<std::vector<uint8_t>>& blocks);
    GifBuilder& Image(const ImageSpec& image);
    GifBuilder& Raw(std::span<const uint8_t> bytes);
    GifBuilder& Trailer();

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    void Word(int value);
    std::vector<uint8_t> bytes_;
};

} // namespace kv::test
