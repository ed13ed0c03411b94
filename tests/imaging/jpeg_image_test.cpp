// The JPEG picture class: registration, decoding when first measured or
// drawn, its settings, progressive display, and its errors.
#include "imaging/jpeg_image.h"
#include "imaging/picture_budget.h"
#include "tests/imaging/jpeg_writer.h"
#include "tests/toolkit/temp_folder.h"
#include "toolkit/errors.h"
#include "toolkit/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <jerror.h>
#include <jpeglib.h>
#include <string>

#include <psapi.h>

namespace kv {
namespace {

using TBytes = std::vector<uint8_t>;

// Only loads the bytes; the tests below show decoding waits until the picture is measured or
// drawn.
void Load(TJPEGImage& image, const TBytes& bytes) {
    TMemoryStream stream(bytes);
    image.LoadFromStream(stream);
}

// The picture drawn at its own size into a 24-bit bitmap, read back as RGB.
TBytes DrawnPixels(TJPEGImage& image) {
    // A 24-bit row holds blue, green, red for each pixel, so each triple is reversed into the RGB
    // order DecodeJPEG gives.
    TBitmap target(image.Width(), image.Height(), pf24bit);
    target.Canvas().Draw(0, 0, image);
    TBytes rgb;
    for (int y = 0; y < target.Height(); ++y) {
        const uint8_t* row = target.ScanLine(y);
        for (int x = 0; x < target.Width(); ++x)
            rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    }
    return rgb;
}

// 24-bit output is already RGB. 8-bit indices are expanded through the palette, and at() throws on
// an index outside it.
TBytes ExpectedPixels(const TBytes& jpeg, const TJPEGDecodeSettings& settings) {
    const TJPEGPixels p = DecodeJPEG(jpeg.data(), jpeg.size(), settings);
    if (p.BitsPerPixel == 24)
        return p.Pixels;
    TBytes rgb;
    for (uint8_t index : p.Pixels) {
        const TPaletteEntry& e = p.Palette.at(index);
        rgb.insert(rgb.end(), {e.Red, e.Green, e.Blue});
    }
    return rgb;
}

// The three spellings show the extension is matched without regard to case. A file named a.JPEG is
// then loaded through TPicture and measured.
TEST(JpegImage, RegisteredForJpgAndJpeg) {
    for (const char* ext : {"jpg", "JPEG", "Jpg"}) {
        const TFileFormat* format = FindFileFormat(ext);
        ASSERT_NE(format, nullptr) << ext;
        EXPECT_EQ(format->description, "JPEG Image File");
        EXPECT_NE(dynamic_cast<TJPEGImage*>(format->create().get()), nullptr);
    }
    test::TempFolder folder;
    const TBytes jpeg = EncodeJPEG(20, 10, TJPEGTestColors::Rgb, false);
    test::WriteBytes(folder.File("a.JPEG"), std::string(jpeg.begin(), jpeg.end()));
    TPicture picture;
    picture.LoadFromFile(folder.File("a.JPEG"));
    ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 20);
}

TEST(JpegImage, DefaultsAndEmpty) {
    TJPEGImage image;
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Bitmap(), nullptr);
    EXPECT_EQ(image.PixelFormat(), jf24Bit); // the test display has more than 8 bits
    EXPECT_EQ(image.Scale(), jsFullSize);
    EXPECT_FALSE(image.Grayscale());
    EXPECT_EQ(image.Performance(), jpBestQuality);
    EXPECT_FALSE(image.ProgressiveDisplay());
    EXPECT_TRUE(image.Smoothing());
    TBitmap target(4, 4);
    target.Canvas().StretchDraw({0, 0, 4, 4}, image); // draws nothing, fails nothing
}

// Sizes round up: half of 61 × 45 is 31 × 23, a quarter is 16 × 12, an eighth is 8 × 6.
TEST(JpegImage, DrawsWhatTheDecoderGivesForEachSetting) {
    const TBytes jpeg = EncodeJPEG(61, 45, TJPEGTestColors::Rgb, true);
    struct {
        TJPEGScale Scale;
        TJPEGPixelFormat Format;
        bool Grey;
        TJPEGPerformance Performance;
        int Width, Height;
    } const cases[] = {
        {jsFullSize, jf24Bit, false, jpBestQuality, 61, 45},
        {jsHalf, jf8Bit, false, jpBestQuality, 31, 23},
        {jsQuarter, jf24Bit, true, jpBestSpeed, 16, 12},
        {jsEighth, jf8Bit, false, jpBestSpeed, 8, 6},
    };
    TJPEGImage image;
    Load(image, jpeg);
    for (const auto& c : cases) {
        // Each change of settings takes effect at the next measuring.
        image.SetScale(c.Scale);
        image.SetPixelFormat(c.Format);
        image.SetGrayscale(c.Grey);
        image.SetPerformance(c.Performance);
        EXPECT_EQ(image.Width(), c.Width);
        EXPECT_EQ(image.Height(), c.Height);
        TJPEGDecodeSettings settings;
        settings.Scale = c.Scale;
        settings.PixelFormat = c.Format;
        settings.Grayscale = c.Grey;
        settings.Performance = c.Performance;
        EXPECT_TRUE(DrawnPixels(image) == ExpectedPixels(jpeg, settings)) << c.Width;
        // Grey gives an 8-bit bitmap even with jf24Bit, as in the quarter case.
        EXPECT_EQ(image.Bitmap()->PixelFormat(), c.Format == jf8Bit || c.Grey ? pf8bit : pf24bit);
    }
}

// OnChange fires for each scan but the last and only during the first decode; the second Width()
// must not decode again.
TEST(JpegImage, ProgressiveDisplayShowsEachScanThroughTheChangeNotification) {
    const TBytes jpeg = EncodeJPEG(61, 45, TJPEGTestColors::Rgb, true);
    TJPEGImage image;
    Load(image, jpeg);
    image.SetProgressiveDisplay(true);
    int changes = 0;
    image.OnChange = [&](TGraphic& g) {
        ++changes;
        // The picture so far can be measured and drawn from here.
        EXPECT_EQ(g.Width(), 61);
        TBitmap target(61, 45);
        target.Canvas().Draw(0, 0, g);
    };
    EXPECT_EQ(image.Width(), 61);
    EXPECT_EQ(changes, CountScans(jpeg) - 1);
    EXPECT_EQ(image.Width(), 61); // decoded once
    EXPECT_EQ(changes, CountScans(jpeg) - 1);
}

// `cb` must hold the struct size before GetProcessMemoryInfo fills the counters.
PROCESS_MEMORY_COUNTERS MemoryCounters() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

// The most a JPEG file may cost: a progressive picture at the pixel cap,
// every component at full resolution (its header asks for it; the data run
// out at once, which libjpeg decodes around), shown scan by scan and drawn
// stretched. This test runs in a process of its own: its peak is its own.
TEST(JpegImage, WorstPictureStaysWithinTheMemoryBudget) {
    // Here `sof` is the marker's own offset, so height sits at +5 and +6, width at +7 and +8, the
    // component count at +9, and component c's sampling byte at +11 + 3c. 2048 >> 8 is 8 with a
    // low byte of 0. The ASSERT keeps the third component's bytes, up to +18, in range.
    TBytes jpeg = EncodeJPEG(16, 16, TJPEGTestColors::Rgb, true);
    size_t sof = 0;
    while (sof + 1 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC2))
        ++sof;
    ASSERT_LT(sof + 19, jpeg.size());
    // Marker (2), length (2), precision (1), height (2), width (2), then
    // components of id, sampling and table.
    jpeg[sof + 5] = jpeg[sof + 7] = 2048 >> 8;
    jpeg[sof + 6] = jpeg[sof + 8] = 0;
    for (int c = 0; c < jpeg[sof + 9]; ++c)
        jpeg[sof + 11 + 3 * static_cast<size_t>(c)] = 0x11;

    // The image and the target live only in the braces; the peak counter keeps the highest working
    // set they reached.
    const size_t before = MemoryCounters().WorkingSetSize;
    {
        TJPEGImage image;
        // The settings are set before the bytes are loaded, so the first decode already uses them.
        image.SetPixelFormat(jf24Bit);
        image.SetProgressiveDisplay(true);
        Load(image, jpeg);
        EXPECT_EQ(image.Width(), 2048);
        // StretchDraw scales the 2048 × 2048 picture down to a 468 × 60 target.
        TBitmap target(468, 60, pf24bit);
        target.Canvas().StretchDraw(RECT{0, 0, 468, 60}, image);
    }
    const size_t peak = MemoryCounters().PeakWorkingSetSize;
    std::cout << "worst JPEG: peak " << peak / 1024 << " KiB, " << before / 1024
              << " KiB before it\n";
    EXPECT_LT(peak - before, kPictureMemoryBudget);
}

// The handler clears itself before reloading, so the second, baseline picture does not reload
// again.
TEST(JpegImage, ReloadFromTheChangeHandlerDiscardsTheDecodingUnderWay) {
    const TBytes first = EncodeJPEG(61, 45, TJPEGTestColors::Rgb, true);
    const TBytes second = EncodeJPEG(30, 20, TJPEGTestColors::Rgb, false);
    TJPEGImage image;
    Load(image, first);
    image.SetProgressiveDisplay(true);
    image.OnChange = [&](TGraphic&) {
        image.OnChange = nullptr;
        Load(image, second);
    };
    // What the first measuring returns does not matter; the next one must see the second picture,
    // 30 pixels wide.
    image.Width();
    EXPECT_EQ(image.Width(), 30);
}

// Loading bytes that are not a JPEG succeeds and leaves the picture non-empty. The error comes at
// measuring and comes again on the second attempt and when drawing, so a failed decode is not kept
// as a result.
TEST(JpegImage, ErrorsReachWhoeverMeasuresOrDraws) {
    TJPEGImage image;
    Load(image, {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'});
    EXPECT_FALSE(image.Empty());
    const std::string expected = Format("JPEG error #%d", JERR_NO_SOI);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            image.Width();
            ADD_FAILURE() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), expected);
        }
    }
    TBitmap target(4, 4);
    EXPECT_THROW(target.Canvas().StretchDraw({0, 0, 4, 4}, image), EInvalidGraphic);
}

// SaveToStream writes the loaded bytes unchanged even after SetScale. Assign copies the scale and
// fires OnChange once, so the copy is 20 / 2 = 10 wide. Assigning null empties it; assigning a
// bitmap throws.
TEST(JpegImage, SaveAndAssign) {
    const TBytes jpeg = EncodeJPEG(20, 10, TJPEGTestColors::Grey, false);
    TJPEGImage image;
    Load(image, jpeg);
    image.SetScale(jsHalf);
    TMemoryStream saved;
    image.SaveToStream(saved);
    EXPECT_TRUE(saved.Bytes() == jpeg);

    TJPEGImage copy;
    int changes = 0;
    copy.OnChange = [&](TGraphic&) { ++changes; };
    copy.Assign(&image);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(copy.Scale(), jsHalf);
    EXPECT_EQ(copy.Width(), 10);
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
    TBitmap bitmap(2, 2);
    EXPECT_THROW(copy.Assign(&bitmap), EInvalidGraphicOperation);
}

} // namespace
} // namespace kv
