// The LZW decoder of GIF image data (variable code width, least significant
// bit first). A full table stays in use until a clear code (a deferred clear).
#pragma once

#include <cstdint>
#include <span>

namespace kv {

class TDecoder {
public:
    // `codeSize` is the image's minimum code size, 2 to 9; `data` the joined
    // data sub-blocks of the image, which must outlive the decoder.
    TDecoder(int codeSize, std::span<const uint8_t> data);

    // Decodes the whole data into `pixels`, width × height palette indices row
    // by row; `interlaced` selects the GIF interlaced row order. Pixels past the
    // last row are dropped; pixels the data do not reach are set to index 0.
    // Corrupt data raises; what was written stays.
    //
    // Data that ends before the end code ends the decoding quietly with the
    // pixels written so far: encoders that leave out the end code are common,
    // and a frame whose data are cut short keeps what arrived.
    void Decode(uint8_t* pixels, int width, int height, bool interlaced);

    // The row that follows `row` in interlaced order in an image of `height`
    // rows; `pass` (0 to 4) moves on with it. Past the last pass the result is
    // at or beyond the height.
    static int NextRow(int row, int height, int& pass);

private:
    void Run(uint8_t* out, uint64_t total);

    int FCodeSize;
    int FClearCode;
    int FEndCode;
    int FMaxLiteral;
    std::span<const uint8_t> FData;
    uint64_t FWritten = 0; // pixels produced so far, in stream order
};

} // namespace kv
