// The JPEG decoding against libjpeg used directly with the parameters each
// setting stands for, on pictures the test encodes itself.
#include "imaging/jpeg_decode.h"
#include "tests/imaging/jpeg_writer.h"
#include "toolkit/errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace kv {
namespace {

using TBytes = std::vector<uint8_t>;

// libjpeg's decompression parameters, set directly.
struct TLibjpegParams {
    // The field order is the order of kCases' brace lists: {2, true, true} means half size, grey,
    // quantised. Fields left out keep these defaults.
    unsigned int ScaleDenom = 1;
    bool Grey = false;
    bool Quantize = false;
    J_DCT_METHOD DctMethod = JDCT_ISLOW;
    bool TwoPass = true;
    J_DITHER_MODE Dither = JDITHER_FS;
};

// Uses libjpeg's standard error manager, which ends the process on a fatal error, so only pictures
// that decode belong here.
TJPEGPixels DecodeDirect(const TBytes& jpeg, const TLibjpegParams& p) {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    // jpeg_mem_src reads from the vector in place, so `jpeg` must live until decompression is
    // destroyed.
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // libjpeg takes these parameters between jpeg_read_header and jpeg_start_decompress, which
    // computes the output size from them.
    info.scale_num = 1;
    info.scale_denom = p.ScaleDenom;
    if (p.Grey)
        info.out_color_space = JCS_GRAYSCALE;
    info.quantize_colors = p.Quantize;
    // Only used when quantising: 236 is the most palette entries, the bound OutputLayout checks.
    info.desired_number_of_colors = 236;
    info.dct_method = p.DctMethod;
    info.two_pass_quantize = p.TwoPass;
    info.dither_mode = p.Dither;
    jpeg_start_decompress(&info);

    TJPEGPixels out;
    out.Width = static_cast<int>(info.output_width);
    out.Height = static_cast<int>(info.output_height);
    // 8 bits for grey or quantised output (one sample or index a pixel), 24 for RGB.
    out.BitsPerPixel = 8 * info.output_components;
    out.Pixels.resize(out.RowBytes() * static_cast<size_t>(out.Height));
    // One scanline a call, written at its own row offset, until output_scanline reaches
    // output_height.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.Pixels.data() + out.RowBytes() * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Grey output has one map component, so `last` is 0 and red, green and blue all come from
    // colormap[0]; for RGB, `last` is 2 and the map gives components 0, 1 and 2.
    for (int i = 0; p.Quantize && i < info.actual_number_of_colors; ++i) {
        const int last = info.out_color_components - 1;
        out.Palette.push_back(
            {info.colormap[0][i], info.colormap[last > 0 ? 1 : 0][i], info.colormap[last][i]});
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

// With EXPECT_TRUE, a mismatch prints only the short message, not the vectors.
void ExpectSamePixels(const TJPEGPixels& actual, const TJPEGPixels& expected) {
    EXPECT_EQ(actual.Width, expected.Width);
    EXPECT_EQ(actual.Height, expected.Height);
    EXPECT_EQ(actual.BitsPerPixel, expected.BitsPerPixel);
    EXPECT_TRUE(actual.Pixels == expected.Pixels) << "pixels differ";
    EXPECT_TRUE(actual.Palette == expected.Palette) << "palettes differ";
}

TJPEGDecodeSettings Settings(TJPEGScale scale, TJPEGPixelFormat format, bool grey,
                             TJPEGPerformance performance, bool display = false) {
    TJPEGDecodeSettings s;
    s.Scale = scale;
    s.PixelFormat = format;
    s.Grayscale = grey;
    s.Performance = performance;
    s.ProgressiveDisplay = display;
    return s;
}

constexpr J_DCT_METHOD kSlow = JDCT_ISLOW;
constexpr J_DCT_METHOD kFast = JDCT_IFAST;

struct TCase {
    const char* Name;
    bool Progressive; // the file
    TJPEGDecodeSettings Settings;
    TLibjpegParams Params; // for the whole picture, or the last pass
};

// Each decoder setting is paired with the libjpeg parameters it should mean. jpBestSpeed means the
// IFAST DCT, one-pass quantisation and ordered dither; jf8Bit or grey turns quantisation on, so
// "grey" quantises even with jf24Bit.
const TCase kCases[] = {
    {"full", false, Settings(jsFullSize, jf24Bit, false, jpBestQuality), {1}},
    {"half", false, Settings(jsHalf, jf24Bit, false, jpBestQuality), {2}},
    {"quarter", false, Settings(jsQuarter, jf24Bit, false, jpBestQuality), {4}},
    {"eighth", false, Settings(jsEighth, jf24Bit, false, jpBestQuality), {8}},
    {"grey", false, Settings(jsFullSize, jf24Bit, true, jpBestQuality), {1, true, true}},
    {"8bit", false, Settings(jsFullSize, jf8Bit, false, jpBestQuality), {1, false, true}},
    {"8bit_speed",
     false,
     Settings(jsFullSize, jf8Bit, false, jpBestSpeed),
     {1, false, true, kFast, false, JDITHER_ORDERED}},
    {"24bit_speed_half",
     false,
     Settings(jsHalf, jf24Bit, false, jpBestSpeed),
     {2, false, false, kFast, false, JDITHER_ORDERED}},
    {"grey_speed_quarter",
     false,
     Settings(jsQuarter, jf8Bit, true, jpBestSpeed),
     {4, true, true, kFast, false, JDITHER_ORDERED}},
    {"progressive_no_display", true, Settings(jsFullSize, jf24Bit, false, jpBestQuality), {1}},
    {"progressive_display", true, Settings(jsFullSize, jf24Bit, false, jpBestQuality, true), {1}},
    {"progressive_display_8bit",
     true,
     Settings(jsFullSize, jf8Bit, false, jpBestQuality, true),
     {1, false, true}},
    {"progressive_display_grey_half",
     true,
     Settings(jsHalf, jf24Bit, true, jpBestQuality, true),
     {2, true, true}},
    {"progressive_display_speed_eighth",
     true,
     Settings(jsEighth, jf8Bit, false, jpBestSpeed, true),
     {8, false, true, kFast, false, JDITHER_ORDERED}},
};

// gtest prints a case by its name instead of the struct's raw bytes.
void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.Name;
}

class JpegDecodeTest : public testing::TestWithParam<TCase> {};

// Encodes its own 61 × 45 picture, decodes it once through libjpeg directly as the reference and
// once through DecodeJPEG, collecting every scan passed to the callback.
TEST_P(JpegDecodeTest, EqualsLibjpegWithTheSameParameters) {
    const TCase& c = GetParam();
    const TBytes jpeg = EncodeJPEG(61, 45, TJPEGTestColors::Rgb, c.Progressive);
    const TJPEGPixels expected = DecodeDirect(jpeg, c.Params);

    std::vector<TJPEGPixels> scans;
    const TJPEGPixels actual = DecodeJPEG(jpeg.data(), jpeg.size(), c.Settings,
                                          [&](const TJPEGPixels& p) { scans.push_back(p); });
    ExpectSamePixels(actual, expected);

    // Baseline files, and progressive files without display, must never call the callback.
    if (!c.Progressive || !c.Settings.ProgressiveDisplay) {
        EXPECT_TRUE(scans.empty());
        return;
    }
    // Every scan but the last is shown, with the fast settings: an 8-bit
    // picture then has the fixed colour cube of one-pass quantisation.
    ASSERT_EQ(static_cast<int>(scans.size()), CountScans(jpeg) - 1);
    // Keeps the case's scale, grey and quantise choices and swaps in the speed parameters.
    TLibjpegParams fast = c.Params;
    fast.DctMethod = kFast;
    fast.TwoPass = false;
    fast.Dither = JDITHER_ORDERED;
    const TJPEGPixels fastPicture = DecodeDirect(jpeg, fast);
    for (const TJPEGPixels& scan : scans) {
        EXPECT_EQ(scan.Width, expected.Width);
        EXPECT_EQ(scan.Height, expected.Height);
        EXPECT_TRUE(scan.Palette == fastPicture.Palette);
    }
    EXPECT_FALSE(scans.front().Pixels == expected.Pixels) << "the first scan is only a sketch";
}

// Names each instance after its case, as in
// Settings/JpegDecodeTest.EqualsLibjpegWithTheSameParameters/half.
INSTANTIATE_TEST_SUITE_P(Settings, JpegDecodeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST(JpegDecode, OutputLayout) {
    const TBytes jpeg = EncodeJPEG(61, 45, TJPEGTestColors::Rgb, false);
    // Default settings give full size, 24-bit pixels and no palette.
    const TJPEGPixels full = DecodeJPEG(jpeg.data(), jpeg.size(), {});
    EXPECT_EQ(full.Width, 61);
    EXPECT_EQ(full.Height, 45);
    EXPECT_EQ(full.RowBytes(), 183u);
    EXPECT_EQ(full.Pixels.size(), 183u * 45);
    EXPECT_TRUE(full.Palette.empty());

    const TJPEGPixels eighth =
        DecodeJPEG(jpeg.data(), jpeg.size(), Settings(jsEighth, jf8Bit, false, jpBestQuality));
    EXPECT_EQ(eighth.Width, 8); // rounded up
    EXPECT_EQ(eighth.Height, 6);
    EXPECT_EQ(eighth.BitsPerPixel, 8);
    EXPECT_LE(eighth.Palette.size(), 236u);
    // Every index must lie inside the palette.
    for (uint8_t index : eighth.Pixels)
        EXPECT_LT(index, eighth.Palette.size());
}

// The picture's error with libjpeg's message code, or "" if none was raised.
std::string DecodeError(const TBytes& jpeg, const TJPEGDecodeSettings& settings = {},
                        int* scansShown = nullptr) {
    // Only EInvalidGraphic becomes a message; any other exception passes on. The count goes up
    // once for each scan the callback receives.
    try {
        DecodeJPEG(jpeg.data(), jpeg.size(), settings, [&](const TJPEGPixels&) {
            if (scansShown)
                ++*scansShown;
        });
    } catch (const EInvalidGraphic& e) {
        return e.Message();
    }
    return "";
}

std::string Expected(int code) {
    return Format("JPEG error #%d", code);
}

// Offset of the first byte after the marker FF `code`, or 0.
size_t FindMarker(const TBytes& jpeg, uint8_t code, int occurrence = 1) {
    // `occurrence` counts down only on a match, since && stops first. The result is the offset
    // after the code byte, so a real match is at least 2 and 0 means none; FF D8 at the start
    // gives 2.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code && --occurrence == 0)
            return i + 2;
    return 0;
}

// Three inputs: empty, a GIF signature with no FF D8 start, and only the two-byte start marker.
TEST(JpegDecode, FatalErrorsBecomeTheInvalidPictureError) {
    const TBytes good = EncodeJPEG(61, 45, TJPEGTestColors::Rgb, false);
    EXPECT_EQ(DecodeError({}), Expected(JERR_INPUT_EMPTY));
    EXPECT_EQ(DecodeError({'G', 'I', 'F', '8', '9', 'a', 0, 0}), Expected(JERR_NO_SOI));
    EXPECT_EQ(DecodeError(TBytes(good.begin(), good.begin() + 2)), Expected(JERR_NO_IMAGE));

    // Adobe CMYK has no conversion to RGB or grey scale in libjpeg.
    const TBytes cmyk = EncodeJPEG(16, 16, TJPEGTestColors::Cmyk, false);
    EXPECT_EQ(DecodeError(cmyk), Expected(JERR_CONVERSION_NOTIMPL));
    EXPECT_EQ(DecodeError(cmyk, Settings(jsFullSize, jf8Bit, true, jpBestQuality)),
              Expected(JERR_CONVERSION_NOTIMPL));
}

// A few bytes of header ask for a size: the frame header of a tiny picture
// changed to `width` x `height`.
TBytes Resized(bool progressive, int width, int height) {
    // EXPECT_NE, since gtest's ASSERT macros need a function returning void. The offset points
    // past the marker's code byte; the values are written big-endian, so a height of 2049 becomes
    // 0x08, 0x01.
    TBytes jpeg = EncodeJPEG(16, 16, TJPEGTestColors::Rgb, progressive);
    const size_t sof = FindMarker(jpeg, progressive ? 0xC2 : 0xC0);
    EXPECT_NE(sof, 0u);
    // Length (2), precision (1), height (2), width (2).
    jpeg[sof + 3] = static_cast<uint8_t>(height >> 8);
    jpeg[sof + 4] = static_cast<uint8_t>(height);
    jpeg[sof + 5] = static_cast<uint8_t>(width >> 8);
    jpeg[sof + 6] = static_cast<uint8_t>(width);
    return jpeg;
}

// Within what a small 32-bit program can hold: the output is capped, and so is
// what libjpeg allocates, which for a progressive picture is its whole input.
TEST(JpegDecode, RefusesHugePicturesBeforeAllocating) {
    // 2049 × 2048 is refused though only 2048 pixels over 2048 × 2048, the size the memory test
    // treats as the cap; baseline and progressive both stop here.
    EXPECT_EQ(DecodeError(Resized(false, 60000, 60000)), Expected(JERR_IMAGE_TOO_BIG));
    EXPECT_EQ(DecodeError(Resized(false, 2049, 2048)), Expected(JERR_IMAGE_TOO_BIG));
    EXPECT_EQ(DecodeError(Resized(true, 2049, 2048)), Expected(JERR_IMAGE_TOO_BIG));
    // Scaled to 1000 x 1000 pixels, from 8000 x 8000 coefficients a component.
    EXPECT_EQ(DecodeError(Resized(true, 8000, 8000), Settings(jsEighth, jf24Bit, false, jpBestQuality)),
              Expected(JERR_NO_BACKING_STORE));
    // Showing scans changes nothing: 1000 × 1000 output passes the pixel cap, and the refusal
    // comes from the coefficient buffers libjpeg would allocate.
    EXPECT_EQ(DecodeError(Resized(true, 8000, 8000),
                          Settings(jsEighth, jf24Bit, false, jpBestQuality, true)),
              Expected(JERR_NO_BACKING_STORE));
}

TEST(JpegDecode, ErrorInALaterScanAfterScansWereShown) {
    TBytes jpeg = EncodeJPEG(61, 45, TJPEGTestColors::Rgb, true);
    // The third scan's spectral selection start beyond the last coefficient.
    const size_t sos = FindMarker(jpeg, 0xDA, 3);
    ASSERT_NE(sos, 0u);
    // Past the marker: length (2), component count Ns (1), then 2 bytes a component, so with Ns =
    // 3 the start byte is at sos + 9. 70 lies past the last coefficient, 63.
    const size_t ss = sos + 2 + 1 + 2 * jpeg[sos + 2];
    jpeg[ss] = 70;
    int shown = 0;
    EXPECT_EQ(DecodeError(jpeg, Settings(jsFullSize, jf8Bit, false, jpBestQuality, true), &shown),
              Expected(JERR_BAD_PROGRESSION));
    // A scan is shown once the next one's header is read, so the first only.
    EXPECT_EQ(shown, 1);
}

// The handler's own exception leaves DecodeJPEG unchanged instead of being turned into
// EInvalidGraphic.
TEST(JpegDecode, ExceptionOfTheScanHandlerPassesOn) {
    const TBytes jpeg = EncodeJPEG(61, 45, TJPEGTestColors::Rgb, true);
    EXPECT_THROW(DecodeJPEG(jpeg.data(), jpeg.size(),
                            Settings(jsFullSize, jf24Bit, false, jpBestQuality, true),
                            [](const TJPEGPixels&) { throw EAbort(); }),
                 EAbort);
}

} // namespace
} // namespace kv
