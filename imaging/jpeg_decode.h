// Decoding of JPEG data through libjpeg with a JPEG picture's settings, into
// pixel rows for a device-independent bitmap: 24-bit colour, or 8-bit indices
// into the palette libjpeg quantised the colours to.
#pragma once

#include "imaging/picture_budget.h"
#include "imaging/rn_gif_bitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

enum TJPEGPixelFormat { jf24Bit, jf8Bit };
enum TJPEGScale { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPerformance { jpBestQuality, jpBestSpeed };

struct TJPEGDecodeSettings {
    TJPEGPixelFormat PixelFormat = jf24Bit;
    TJPEGScale Scale = jsFullSize;
    bool Grayscale = false;
    TJPEGPerformance Performance = jpBestQuality;
    // Shows every scan of a progressive file as it is decoded.
    bool ProgressiveDisplay = false;
    // libjpeg's interblock smoothing of early progressive scans.
    bool Smoothing = true;
};

struct TJPEGPixels {
    int Width = 0;
    int Height = 0;
    // 24: red, green, blue bytes per pixel; 8: one palette index per pixel.
    int BitsPerPixel = 24;
    // Rows top to bottom, RowBytes() each, without padding.
    std::vector<uint8_t> Pixels;
    // The colours of an 8-bit picture (at most 236); empty for 24 bits.
    std::vector<TPaletteEntry> Palette;

    size_t RowBytes() const {
        return static_cast<size_t>(Width) * static_cast<size_t>(BitsPerPixel / 8);
    }
    const uint8_t* Row(int y) const { return Pixels.data() + static_cast<size_t>(y) * RowBytes(); }
};

// The most output pixels decoded; a larger picture is refused before anything
// is allocated for it (a few bytes of header can ask for any size). libjpeg's
// own memory is capped too, since a progressive picture keeps the
// coefficients of its whole input, which may be 64 times the output.
//
// Against the picture budget (128 MiB): at most 32 MiB in libjpeg, while the
// 24-bit output (12 MiB) and the DIB section of the scan shown last (12 MiB)
// exist; once decoded, output, DIB section and GDI's stretching (4 bytes a
// pixel): 56 MiB at the most.
constexpr uint64_t kMaxJPEGPixels = 4ull * 1024 * 1024;
constexpr uint64_t kMaxJPEGDecoderMemory = 32ull * 1024 * 1024;
static_assert(kMaxJPEGDecoderMemory + (3 + 3) * kMaxJPEGPixels <= kPictureMemoryBudget / 2);

// Receives the picture after each scan but the last in progressive display.
using TJPEGScanDecoded = std::function<void(const TJPEGPixels&)>;

// Decodes `size` bytes of JPEG data. A fatal libjpeg error raises
// EInvalidGraphic "JPEG error #%d" with libjpeg's message code; so does a
// picture larger than kMaxJPEGPixels (code JERR_IMAGE_TOO_BIG), one that needs
// more than kMaxJPEGDecoderMemory (JERR_NO_BACKING_STORE) or one in a
// colour space other than RGB or grey scale (JERR_CONVERSION_NOTIMPL).
TJPEGPixels DecodeJPEG(const uint8_t* data, size_t size, const TJPEGDecodeSettings& settings,
                       const TJPEGScanDecoded& onScan = {});

} // namespace kv
