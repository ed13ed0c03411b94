// The image viewer drawn into bitmaps and onto a shown form, read back
// pixel by pixel: placement, frame, surround, caption, empty label, loading
// by extension, and the paints that happen at once.
#include "imaging/adv_image.h"
#include "imaging/jpeg_image.h"
#include "imaging/rn_gif_image.h"
#include "tests/imaging/fake_timer_host.h"
#include "tests/imaging/gif_writer.h"
#include "tests/imaging/jpeg_writer.h"
#include "tests/toolkit/temp_folder.h"
#include "toolkit/bitmap.h"
#include "toolkit/bitmap_file.h"
#include "toolkit/form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kv {

// gtest finds this overload in namespace kv by argument-dependent lookup and uses it to print a
// TLayoutRect as (Left, Top, Right, Bottom) when an EXPECT_EQ on rectangles fails.
void PrintTo(const TLayoutRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

// Every test picture is filled with this colour, so Box can find the drawn picture by looking for
// it alone.
constexpr COLORREF kPicture = RGB(0, 0, 255);
// Equal to clYellow, which the fixture gives the viewer and the shared form gives itself, so the
// surround and the form's background read alike.
constexpr COLORREF kSurround = RGB(255, 255, 0); // the control's colour, clYellow
// RGB(255, 0, 0), the value of the clRed the fixture sets as check colour.
constexpr COLORREF kCheck = RGB(255, 0, 0);
// Painted fills its bitmap with this first, so any pixel still of this colour was left alone by
// the viewer.
constexpr COLORREF kUntouched = RGB(1, 2, 3); // what was there before painting

// Builds a 24-bit BMP file in memory, every pixel `color`: rows are padded to the stride
// bmp::Stride gives and each pixel is stored blue, green, red, the order At reads back. As all
// rows are alike, the row order the header implies makes no difference.
std::string SolidBmp(int width, int height, COLORREF color) {
    const size_t stride = bmp::Stride(width, 24);
    std::vector<uint8_t> bits(stride * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bits[stride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x)];
            p[0] = GetBValue(color);
            p[1] = GetGValue(color);
            p[2] = GetRValue(color);
        }
    const std::vector<uint8_t> file = bmp::Compose(bmp::MakeInfo(width, height, 24, {}), bits);
    return std::string(file.begin(), file.end());
}

// A 32 x 32 icon with 32 bits per pixel, all of `color`.
std::string Icon(COLORREF color) {
    // The icon directory: two reserved bytes, type 1 for an icon, and a count of one image.
    std::vector<uint8_t> f = {0, 0, 1, 0, 1, 0};     // directory, one image
    // 40 header bytes, 32 x 32 x 4 = 4096 bytes of colour, and a mask of one bit per pixel in 32
    // rows of 4 bytes = 128, so 4264 in all.
    const uint32_t size = 40 + 32 * 32 * 4 + 32 * 4; // header, colours, mask
    const auto put16 = [&](uint32_t v) { f.insert(f.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    const auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // The 16-byte directory entry: width and height 32, a colour count of 0, a reserved byte, then
    // planes, bits per pixel, the image's size and its offset, 22 being the 6-byte directory plus
    // this entry.
    f.insert(f.end(), {32, 32, 0, 0});
    put16(1);
    put16(32);
    put32(size);
    put32(22);
    put32(40); // BITMAPINFOHEADER: twice the height for colours and mask
    put32(32);
    put32(64);
    put16(1);
    put16(32);
    // The six zeros are the header's compression, image size, two resolutions and two colour
    // counts.
    for (int i = 0; i < 6; ++i)
        put32(0);
    // Each pixel blue, green, red, then an alpha of 255 so it is opaque.
    for (int i = 0; i < 32 * 32; ++i)
        f.insert(f.end(), {GetBValue(color), GetGValue(color), GetRValue(color), 255});
    // An AND mask of all zero bits keeps every pixel of the colour image shown.
    f.insert(f.end(), 32 * 4, 0);
    return std::string(f.begin(), f.end());
}

// An enhanced metafile one inch by half an inch, filled with `color`.
std::string Emf(COLORREF color) {
    // The frame is in hundredths of a millimetre, so 2540 by 1270 is one inch by half an inch;
    // with no reference DC the screen is used.
    const RECT frame{0, 0, 2540, 1270};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    const gdi::Brush brush(CreateSolidBrush(color));
    SelectObject(dc, brush.Get());
    SelectObject(dc, GetStockObject(NULL_PEN));
    // LOGPIXELSX pixels make one inch on the reference device. With NULL_PEN, Rectangle leaves out
    // the right and bottom edges, hence the +1 so the fill covers width by height pixels.
    const int width = GetDeviceCaps(dc, LOGPIXELSX), height = width / 2;
    Rectangle(dc, 0, 0, width + 1, height + 1);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    // The first call, with no buffer, returns the size needed; the second copies the records into
    // a string of that size.
    std::string bytes(GetEnhMetaFileBits(metafile, 0, nullptr), '\0');
    GetEnhMetaFileBits(metafile, static_cast<UINT>(bytes.size()),
                       reinterpret_cast<BYTE*>(bytes.data()));
    DeleteEnhMetaFile(metafile);
    return bytes;
}

// A Windows metafile with its placeable header: 60 x 30 at 96 units per inch.
std::string Wmf(COLORREF color) {
    // No file name gives a memory metafile. The window extent of 60 x 30 is recorded, and the
    // rectangle again runs one past it because the null pen leaves out its right and bottom edges.
    HDC dc = CreateMetaFileA(nullptr);
    const gdi::Brush brush(CreateSolidBrush(color));
    SelectObject(dc, brush.Get());
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetWindowExtEx(dc, 60, 30, nullptr);
    Rectangle(dc, 0, 0, 61, 31);
    HMETAFILE metafile = CloseMetaFile(dc);
    std::string bits(GetMetaFileBitsEx(metafile, 0, nullptr), '\0');
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(metafile);
    // The 22-byte placeable header as eleven little-endian words: the format's key in two words, a
    // handle of 0, the bounding box 0, 0, 60, 30, 96 units per inch, two reserved words and last a
    // checksum, the XOR of the ten words before it.
    uint16_t header[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 60, 30, 96, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
        header[10] ^= header[i];
    return std::string(reinterpret_cast<const char*>(header), sizeof header) + bits;
}

// A GIF of 4 x 3 pixels per frame, frame i all of colour i + 1 of the
// palette below, with the given delays of its own (hundredths of a second).
constexpr COLORREF kFrameColors[] = {RGB(0, 0, 255), RGB(200, 0, 0), RGB(0, 150, 0)};

// Palette index 0 is white and 1 to 3 are kFrameColors, four entries, the power of two the
// builder's table check requires; frame i is written with index i + 1, so index 0 is never drawn.
// A graphic control block before each image carries that frame's own delay.
std::string Gif(const std::vector<int>& delays) {
    std::vector<TPaletteEntry> palette = {{255, 255, 255}};
    for (COLORREF c : kFrameColors)
        palette.push_back({GetRValue(c), GetGValue(c), GetBValue(c)});
    test::GifBuilder gif;
    gif.Header(4, 3, palette);
    for (size_t i = 0; i < delays.size(); ++i) {
        test::ImageSpec image;
        image.width = 4;
        image.height = 3;
        image.pixels.assign(12, static_cast<uint8_t>(i + 1));
        gif.GraphicControl(delays[i]).Image(image);
    }
    // The reference points into the builder, which lives until the string is made from it.
    const std::vector<uint8_t>& bytes = gif.Trailer().Bytes();
    return std::string(bytes.begin(), bytes.end());
}

class AdvImageTest : public testing::Test {
protected:
    // Each test gets a 171 x 47 viewer with no parent, a yellow surround and a red check colour.
    AdvImageTest() {
        // Routes the viewer's timers through the fake host, so GIF frames advance only when a test
        // calls host.Advance; the destructor sets it back to none.
        SetTimerHost(&host);
        image.SetBounds(0, 0, 171, 47);
        image.SetColor(clYellow);
        image.SetCheckColor(clRed);
    }

    // Writes the bytes under `name` in the temporary folder and returns the file's path for
    // LoadFromFile.
    std::string File(const std::string& name, const std::string& bytes) {
        test::WriteBytes(folder.File(name), bytes);
        return folder.File(name);
    }
    // The name carries the size, so pictures of one size share a file, rewritten with the same
    // bytes.
    std::string Picture(int width, int height) {
        return File("p" + std::to_string(width) + "x" + std::to_string(height) + ".bmp",
                    SolidBmp(width, height, kPicture));
    }

    // The viewer painted by its parent into a bitmap of its size.
    std::unique_ptr<TBitmap> Painted() {
        // After the fill, PaintOn draws the viewer as its parent would into this bitmap's DC;
        // GdiFlush makes batched GDI drawing finish before ScanLine reads the bits.
        auto target = std::make_unique<TBitmap>(image.Width(), image.Height());
        target->Canvas().Brush().SetColor(static_cast<TColor>(kUntouched));
        target->Canvas().FillRect({0, 0, image.Width(), image.Height()});
        image.PaintOn(target->Canvas().Handle());
        GdiFlush();
        return target;
    }

    // Reads the bitmap as 24 bits per pixel, blue byte first.
    static COLORREF At(TBitmap& bitmap, int x, int y) {
        const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
        return RGB(p[2], p[1], p[0]);
    }

    // The smallest rectangle holding every pixel of `color` (or every pixel
    // of another colour than all of `others`), and how many there are.
    static std::pair<TLayoutRect, int> Box(TBitmap& bitmap, const std::vector<COLORREF>& colors,
                                           bool other = false) {
        // The box starts inverted, Left at the width and Right at 0, so the first match sets all
        // four sides; with no match the empty rectangle is returned instead.
        TLayoutRect box{bitmap.Width(), bitmap.Height(), 0, 0};
        int count = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                const COLORREF c = At(bitmap, x, y);
                const bool listed = std::find(colors.begin(), colors.end(), c) != colors.end();
                // With `other` false unlisted colours are skipped, with it true listed ones are,
                // so Box(b, {kPicture, kCheck}, true).second counts pixels that are neither.
                if (listed == other)
                    continue;
                ++count;
                // Right and Bottom end one past the last match, so a 50 x 20 block from (60, 13)
                // gives {60, 13, 110, 33}.
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
            }
        return {count ? box : TLayoutRect{}, count};
    }

    // A text's size in the viewer's font.
    SIZE TextSize(const std::string& text) {
        // Measuring on a 1 x 1 bitmap with the viewer's font assigned needs no window.
        TBitmap probe(1, 1);
        probe.Canvas().Font().Assign(image.Font());
        return probe.Canvas().TextExtent(text);
    }

    // Members are destroyed after this body in reverse order, image, then host, then folder, so
    // the viewer and any GIF it holds go before the fake host does.
    ~AdvImageTest() override { SetTimerHost(nullptr); }

    test::TempFolder folder;
    test::FakeTimerHost host; // outlives the GIF pictures' pool
    TAdvImage image{nullptr};
};

// CheckColor's 255 is RGB(255, 0, 0) as a COLORREF; 24-bit, full size and best quality are the
// JPEG settings a fresh viewer starts with.
TEST_F(AdvImageTest, Defaults) {
    TAdvImage fresh(nullptr);
    EXPECT_EQ(fresh.BevelWidth(), 1);
    EXPECT_EQ(fresh.CheckColor(), 255);
    EXPECT_EQ(fresh.GifAnimateSpeed(), 10);
    EXPECT_EQ(fresh.EmptyLabel(), "Empty");
    EXPECT_EQ(fresh.Caption(), "");
    EXPECT_EQ(fresh.ImageName(), "");
    EXPECT_EQ(fresh.ImageType(), itUnknown);
    EXPECT_FALSE(fresh.GIFAnimate() || fresh.ShowFrame3D() || fresh.StretchRatio() ||
                 fresh.CenterView() || fresh.ShowEmptyLabel() || fresh.Checked());
    EXPECT_EQ(fresh.JPEGPixelFormat(), jf24Bit);
    EXPECT_EQ(fresh.JPEGScale(), jsFullSize);
    EXPECT_EQ(fresh.JPEGPerformance(), jpBestQuality);
    EXPECT_EQ(fresh.JPEGCompressionQuality(), 0);
}

TEST_F(AdvImageTest, PicturePlacementIn171x47) {
    const struct {
        const char* Name;
        int Width, Height;
        bool Stretch, Center, Frame;
        int Bevel;
        TLayoutRect Expected;
    } cases[] = {
        {"stretched, both too big", 400, 100, true, false, false, 1, {0, 0, 171, 42}},
        {"stretched, too tall", 100, 200, true, false, false, 1, {0, 0, 23, 47}},
        {"unscaled", 50, 20, false, false, false, 1, {0, 0, 50, 20}},
        {"unscaled, larger", 400, 100, false, false, false, 1, {0, 0, 171, 47}},
        {"small, centred", 50, 20, true, true, false, 1, {60, 13, 110, 33}},
        {"framed", 400, 100, true, false, true, 2, {2, 2, 169, 43}},
        {"framed, small", 50, 20, false, false, true, 2, {2, 2, 52, 22}},
    };
    // Each case sets all four options before loading a new picture, so no case depends on the one
    // before. A count equal to the box's area shows the picture is solid within it; "unscaled,
    // larger" shows a bigger picture cut at 171 x 47.
    for (const auto& c : cases) {
        image.SetStretchRatio(c.Stretch);
        image.SetCenterView(c.Center);
        image.SetShowFrame3D(c.Frame);
        image.SetBevelWidth(c.Bevel);
        image.LoadFromFile(Picture(c.Width, c.Height));
        const auto painted = Painted();
        const auto [box, count] = Box(*painted, {kPicture});
        EXPECT_EQ(box, c.Expected) << c.Name;
        EXPECT_EQ(count, c.Expected.Width() * c.Expected.Height()) << c.Name;
        // The frame's rings, then the picture and the surround inside them.
        const int e = c.Frame ? c.Bevel : 0;
        const COLORREF light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
        for (int y = 0; y < 47; ++y)
            for (int x = 0; x < 171; ++x) {
                const COLORREF color = At(*painted, x, y);
                // ring is the distance to the nearest edge, so pixels with ring < e lie in the
                // frame.
                const int ring = std::min({x, y, 170 - x, 46 - y});
                if (ring < e) {
                    // The lit part of each ring is its left column and top row, each stopping one
                    // short of the far edge: with ring 0, (0, 46) and (170, 0) are dark while (0,
                    // 45) and (169, 0) are lit.
                    const bool lit = (x == ring && y < 46 - ring) || (y == ring && x < 170 - ring);
                    ASSERT_EQ(color, lit ? light : dark) << c.Name << " " << x << "," << y;
                } else {
                    // Inside the frame every pixel must be picture or surround: none is left
                    // untouched.
                    ASSERT_TRUE(color == kPicture || color == kSurround)
                        << c.Name << " " << x << "," << y;
                }
            }
    }
}

TEST_F(AdvImageTest, CheckedFillsTheSurroundWithCheckColor) {
    // The 50 x 20 picture, centred, lies at {60, 13, 110, 33}, leaving surround on all sides.
    image.SetStretchRatio(true);
    image.SetCenterView(true);
    image.LoadFromFile(Picture(50, 20));
    image.SetChecked(true);
    const auto checked = Painted();
    EXPECT_EQ(Box(*checked, {kPicture}).first, (TLayoutRect{60, 13, 110, 33}));
    // Counting pixels that are neither picture nor check colour: zero means the whole surround
    // took the check colour.
    EXPECT_EQ(Box(*checked, {kPicture, kCheck}, true).second, 0);
    EXPECT_EQ(At(*checked, 0, 0), kCheck);

    // A picture that fills the control exactly leaves no surround.
    image.LoadFromFile(Picture(171, 47));
    // Zero pixels other than the picture means no surround is drawn at all, checked or not.
    EXPECT_EQ(Box(*Painted(), {kPicture}, true).second, 0);
}

TEST_F(AdvImageTest, CaptionUnderThePictureAndCut) {
    // Stretched, 400 x 100 fills the full width, so a caption's height shrinks the picture.
    image.SetStretchRatio(true);
    image.LoadFromFile(Picture(400, 100));
    // The picture's room loses the caption's height.
    image.SetCaption("Pelmora");
    const int height = static_cast<int>(TextSize("Pelmora").cy);
    // The layout function gives the rectangle the picture should have with a caption this high;
    // the 1 is the default BevelWidth.
    const TLayoutRect picture = PictureRect({true, false, false, 1}, 171, 47, height, 400, 100);
    const auto painted = Painted();
    // The caption's cell starts BevelWidth higher and covers the picture's
    // last row where it lies over it.
    const TLayoutRect top = Box(*painted, {kPicture}).first;
    EXPECT_EQ(top, (TLayoutRect{picture.Left, picture.Top, picture.Right, picture.Bottom}));

    // The short caption fits; 60 W's are wider than the control, as the last check shows, so the
    // viewer has to cut it.
    for (const std::string& caption : {std::string("Pelmora"), std::string(60, 'W')}) {
        image.SetCaption(caption);
        // The same cut rule, measured in the viewer's font, gives the text the viewer should show.
        const std::string shown = CutCaption(
            caption, 171, [&](const std::string& s) { return static_cast<int>(TextSize(s).cx); });
        const SIZE text = TextSize(shown);
        const auto painted = Painted();
        // The text lies in its cell: centred, its bottom BevelWidth above the edge.
        const int left = (171 - static_cast<int>(text.cx)) / 2;
        // The cell's top lies the text's height plus the one-pixel BevelWidth above the bottom
        // edge.
        const int cellTop = 47 - static_cast<int>(text.cy) - 1;
        // Pixels that are neither picture nor surround are the caption's ink, and they must lie
        // inside the centred cell.
        const auto [ink, count] = Box(*painted, {kPicture, kSurround}, true);
        EXPECT_GT(count, 0) << caption;
        EXPECT_GE(ink.Left, left) << caption;
        EXPECT_LE(ink.Right, left + text.cx) << caption;
        EXPECT_GE(ink.Top, cellTop) << caption;
        // Bottom is one past the last inked row, so 46 keeps row 46, the BevelWidth row, free of
        // ink.
        EXPECT_LE(ink.Bottom, 46) << caption;
    }
    EXPECT_GT(TextSize(std::string(60, 'W')).cx, 171);
}

TEST_F(AdvImageTest, WithoutAPictureOnlyTheEmptyLabelIsDrawn) {
    // With no picture and no empty label, not one pixel differs from what was there before.
    EXPECT_EQ(Box(*Painted(), {kUntouched}, true).second, 0) << "nothing at all";

    image.SetShowEmptyLabel(true);
    // The caption is set to show it is not drawn without a picture: the ink must fit the cell of
    // "Empty", centred both ways.
    image.SetCaption("Caption");
    const SIZE text = TextSize("Empty");
    const auto painted = Painted();
    const auto [ink, count] = Box(*painted, {kUntouched}, true);
    EXPECT_GT(count, 0);
    const int left = (171 - static_cast<int>(text.cx)) / 2,
              top = (47 - static_cast<int>(text.cy)) / 2;
    EXPECT_GE(ink.Left, left);
    EXPECT_LE(ink.Right, left + text.cx);
    EXPECT_GE(ink.Top, top);
    EXPECT_LE(ink.Bottom, top + text.cy);
}

TEST_F(AdvImageTest, LoadingByExtension) {
    const std::vector<uint8_t> jpeg = EncodeJPEG(40, 30, TJPEGTestColors::Rgb, false);
    const std::string jpegBytes(jpeg.begin(), jpeg.end());
    const struct {
        const char* Name;
        std::string Bytes;
        TImageType Type;
        int Width;  // 0: the viewer is empty
        bool Solid; // drawn in the test colour
    } cases[] = {
        {"a.bmp", SolidBmp(30, 20, kPicture), itBmp, 30, true},
        {"b.BMP", SolidBmp(31, 20, kPicture), itBmp, 31, true},
        {"c.jpg", jpegBytes, itJpeg, 40, false},
        {"d.jpeg", jpegBytes, itJpeg, 40, false},
        {"i.GIF", Gif({0}), itGif, 4, true},
        {"e.ico", Icon(kPicture), itUnknown, 32, true},
        {"f.emf", Emf(kPicture), itUnknown, 96, true},
        {"g.wmf", Wmf(kPicture), itUnknown, 60, true},
        {"h.txt", "text", itUnknown, 0, false},
        {"noextension", SolidBmp(30, 20, kPicture), itUnknown, 0, false},
        {"bad.jpg", "not a JPEG file", itUnknown, 0, false},
        {"bad.bmp", "BM not a bitmap", itUnknown, 0, false},
        {"bad.gif", "GIF89a", itUnknown, 0, false},
        {"noframes.gif", Gif({}), itUnknown, 0, false},
        {"bad.ico", std::string("\0\0\1\0\1\0", 6), itUnknown, 0, false},
        {"bad.emf", "not a metafile", itUnknown, 0, false},
    };
    // A good 10 x 10 picture is loaded before each case, so a failing load has to clear it
    // visibly: width 0 and no graphic.
    const std::string good = Picture(10, 10);
    for (const auto& c : cases) {
        image.LoadFromFile(good);
        ASSERT_EQ(image.Picture().Width(), 10);
        image.LoadFromFile(File(c.Name, c.Bytes));
        // Only .bmp, .jpg, .jpeg and .gif files get a type; icons and metafiles load with
        // itUnknown.
        EXPECT_EQ(image.ImageType(), c.Type) << c.Name;
        EXPECT_EQ(image.Picture().Width(), c.Width) << c.Name;
        EXPECT_EQ(image.Picture().Graphic() != nullptr, c.Width > 0) << c.Name;
        const auto [box, count] = Box(*Painted(), {kPicture});
        // Solid pictures are drawn unscaled from the top left, cut at the control's height of 47;
        // the JPEGs and failed loads must show no pixel of the picture colour.
        if (c.Solid)
            EXPECT_EQ(box, (TLayoutRect{0, 0, c.Width, std::min(image.Picture().Height(), 47)}))
                << c.Name;
        else
            EXPECT_EQ(count, 0) << c.Name;
    }
    // A missing file clears the picture too.
    image.LoadFromFile(folder.File("missing.bmp"));
    EXPECT_EQ(image.Picture().Graphic(), nullptr);
    EXPECT_EQ(image.ImageName(), ""); // LoadFromFile leaves it alone
}

TEST_F(AdvImageTest, ImageName) {
    const std::string file = Picture(30, 20);
    // SetImageName loads the file and keeps the name; the type follows from the file as with
    // LoadFromFile.
    image.SetImageName(file);
    EXPECT_EQ(image.ImageName(), file);
    EXPECT_EQ(image.ImageType(), itBmp);
    // A missing file and, next, a folder both load nothing and leave the name empty.
    image.SetImageName(folder.File("missing.bmp"));
    EXPECT_EQ(image.ImageName(), ""); // Clear empties it again
    EXPECT_EQ(image.Picture().Graphic(), nullptr);
    image.SetImageName(folder.Path()); // a folder is no file
    EXPECT_EQ(image.ImageName(), "");
}

TEST_F(AdvImageTest, JpegSettingsGoToALoadedJpeg) {
    const std::vector<uint8_t> jpeg = EncodeJPEG(61, 45, TJPEGTestColors::Rgb, false);
    const std::string file = File("j.jpg", std::string(jpeg.begin(), jpeg.end()));
    // All settings come before loading, since they are handed to the TJPEGImage as it loads.
    image.SetJPEGScale(jsHalf);
    image.SetJPEGGrayscale(true);
    image.SetJPEGPixelFormat(jf8Bit);
    image.SetJPEGPerformance(jpBestSpeed);
    image.SetJPEGProgressiveDisplay(true);
    image.LoadFromFile(file);
    auto* picture = dynamic_cast<TJPEGImage*>(image.Picture().Graphic());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Scale(), jsHalf);
    EXPECT_TRUE(picture->Grayscale());
    EXPECT_EQ(picture->PixelFormat(), jf8Bit);
    EXPECT_EQ(picture->Performance(), jpBestSpeed);
    EXPECT_TRUE(picture->ProgressiveDisplay());
    // Half of 61 is 30.5 and the width is 31; a quarter, 15.25, gives 16 below, so scaled widths
    // round up.
    EXPECT_EQ(image.Picture().Width(), 31);
    // Changed settings apply at the next load.
    image.SetJPEGScale(jsQuarter);
    // The loaded picture keeps jsHalf; only the reload at quarter scale takes the new value.
    EXPECT_EQ(picture->Scale(), jsHalf);
    image.LoadFromFile(file);
    EXPECT_EQ(image.Picture().Width(), 16);
}

// The viewer on a shown form: what is painted at once, without waiting for
// the form's next paint.
class AdvImageOnFormTest : public AdvImageTest {
protected:
    // One borderless 200 x 80 form is shown for the whole suite; its yellow equals kSurround, so
    // form background and viewer surround read alike on screen.
    static void SetUpTestSuite() {
        form = new TForm(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 200, 80);
        form->SetColor(clYellow);
        form->Show();
    }
    static void TearDownTestSuite() { delete form; }

    AdvImageOnFormTest() {
        // Each test places the viewer at (10, 10), stretched and centred, then lets the form paint
        // so no paint is pending when the test starts.
        image.SetParent(form);
        image.SetBounds(10, 10, 171, 47);
        image.SetStretchRatio(true);
        image.SetCenterView(true);
        Settle();
    }
    // Unparents the viewer before the fixture's members are destroyed; the form lives on for the
    // next test.
    ~AdvImageOnFormTest() override { image.SetParent(nullptr); }

    // Lets the form paint what is pending.
    static void Settle() { UpdateWindow(form->Handle()); }
    // A non-empty update region means a change was left for the form's next paint instead of drawn
    // at once; tests of direct repaints expect false.
    static bool PaintPending() {
        RECT r;
        return GetUpdateRect(form->Handle(), &r, FALSE) != FALSE;
    }
    // Reads the screen pixel through the form's window DC at viewer coordinates, shifted by the
    // viewer's Left and Top.
    COLORREF Screen(int x, int y) {
        const gdi::WindowDC dc(form->Handle());
        return GetPixel(dc.Get(), image.Left() + x, image.Top() + y);
    }
    // Paints green straight onto the window over a viewer-relative rectangle; green still there
    // later shows the viewer did not repaint that part.
    void Mark(const TLayoutRect& r) {
        const gdi::WindowDC dc(form->Handle());
        const gdi::Brush green(CreateSolidBrush(RGB(0, 255, 0)));
        const RECT area{image.Left() + r.Left, image.Top() + r.Top, image.Left() + r.Right,
                        image.Top() + r.Bottom};
        FillRect(dc.Get(), &area, green.Get());
        GdiFlush();
    }

    // Shared by every test of the suite: created in SetUpTestSuite, deleted in TearDownTestSuite.
    static TForm* form;
};

TForm* AdvImageOnFormTest::form = nullptr;

TEST_F(AdvImageOnFormTest, LoadFromFilePaintsAtOnce) {
    // Centred, the 50 x 20 picture covers {60, 13, 110, 33}, so (85, 23) is picture and (5, 5)
    // surround.
    image.LoadFromFile(Picture(50, 20));
    EXPECT_FALSE(PaintPending());
    EXPECT_EQ(Screen(85, 23), kPicture);
    EXPECT_EQ(Screen(5, 5), kSurround);

    image.Clear(); // the surround covers the whole control at once
    EXPECT_FALSE(PaintPending());
    EXPECT_EQ(Screen(85, 23), kSurround);
    // After Clear the viewer reports no drawing rectangle.
    EXPECT_EQ(image.DrawRect(), TLayoutRect{});
}

TEST_F(AdvImageOnFormTest, CheckedRepaintsOnlyTheSurround) {
    image.LoadFromFile(Picture(50, 20));
    Mark(image.DrawRect()); // a picture that repainted would cover this
    // Checking must redraw only the surround: corners (5, 5) and (170, 46) turn red while the
    // green mark over the picture at (85, 23) stays.
    image.SetChecked(true);
    EXPECT_FALSE(PaintPending());
    EXPECT_EQ(Screen(5, 5), kCheck);
    EXPECT_EQ(Screen(170, 46), kCheck);
    EXPECT_EQ(Screen(85, 23), RGB(0, 255, 0));
    // Unchecking brings the surround back to the control's yellow.
    image.SetChecked(false);
    EXPECT_EQ(Screen(5, 5), kSurround);
}

TEST_F(AdvImageOnFormTest, CaptionChangeBetweenTwoCaptionsRepaintsTheSurroundOnly) {
    image.LoadFromFile(Picture(400, 100));
    // The stretched picture's room shrinks by the caption's height, so the viewer is invalidated
    // for a full paint.
    image.SetCaption("One");
    EXPECT_TRUE(PaintPending()); // the picture's room changed
    Settle();
    // Replacing one caption with another leaves the picture's room as it was, and nothing may be
    // left pending.
    image.SetCaption("Two");
    EXPECT_FALSE(PaintPending());
}

TEST_F(AdvImageOnFormTest, NothingIsPaintedWhileHidden) {
    // Hidden first and settled, so any later drawing on screen could only come from the viewer
    // itself.
    image.SetVisible(false);
    Settle();
    image.LoadFromFile(Picture(50, 20));
    image.SetChecked(true);
    EXPECT_EQ(Screen(5, 5), kSurround); // the form's own colour, not the check colour
    EXPECT_EQ(Screen(0, 0), kSurround);
}

// Counts the viewer's paints.
class TCountingAdvImage : public TAdvImage {
public:
    using TAdvImage::TAdvImage;
    // Raised by the override below on every Paint, before the base class draws.
    int Paints = 0;

protected:
    void Paint() override {
        ++Paints;
        TAdvImage::Paint();
    }
};

TEST_F(AdvImageOnFormTest, ProgressiveJpegScansArePaintedAsTheyArrive) {
    const std::vector<uint8_t> jpeg = EncodeJPEG(61, 45, TJPEGTestColors::Rgb, true);
    const std::string file = File("p.jpg", std::string(jpeg.begin(), jpeg.end()));
    TCountingAdvImage counting(nullptr);
    counting.SetParent(form);
    counting.SetBounds(10, 10, 171, 47);
    Settle();
    // Reset after settling, so only paints caused by the load are counted.
    counting.Paints = 0;
    counting.LoadFromFile(file);
    EXPECT_EQ(counting.Paints, 1); // LoadFromFile's own

    counting.SetJPEGProgressiveDisplay(true);
    counting.Paints = 0;
    counting.LoadFromFile(file);
    // With progressive display the viewer paints as scans arrive, at least as many times as the
    // file has scans.
    EXPECT_GE(counting.Paints, CountScans(jpeg)); // every scan but the last, and the end
    // Unparented before it goes out of scope while the form remains.
    counting.SetParent(nullptr);
}

TEST_F(AdvImageOnFormTest, GifFramesAdvanceOnThePoolsTicksAndPaintAtOnce) {
    // Animation is on before loading, so the first frame's timer starts with the load.
    image.SetGIFAnimate(true);
    image.LoadFromFile(File("a.gif", Gif({0, 50, 200})));
    auto* gif = dynamic_cast<TGIFImage*>(image.Picture().Graphic());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(Screen(85, 23), kFrameColors[0]);
    // The first frame keeps the interval its own delay gave (0: 55 ms); from
    // then on GifAnimateSpeed replaces every frame's delay: 10 x 10 ms.
    host.Advance(55);
    // 55 ms later frame 1 is drawn at once, with no paint left pending.
    EXPECT_EQ(gif->Frame(), 1);
    EXPECT_FALSE(PaintPending());
    EXPECT_EQ(Screen(85, 23), kFrameColors[1]);
    // 99 ms is one short of the 100 ms interval; the next millisecond reaches it.
    host.Advance(99);
    EXPECT_EQ(gif->Frame(), 1);
    host.Advance(1);
    EXPECT_EQ(gif->Frame(), 2);
    EXPECT_EQ(Screen(85, 23), kFrameColors[2]);

    // 3 would be 30 ms; the pool raises it to 55, from the next frame on.
    image.SetGifAnimateSpeed(3);
    // Frame 2 still runs at 100 ms, so after 100 ms the three frames wrap to frame 0; only then
    // does the raised 55 ms apply: 54 ms do nothing and the 55th reaches frame 1.
    host.Advance(100);
    EXPECT_EQ(gif->Frame(), 0);
    host.Advance(54);
    EXPECT_EQ(gif->Frame(), 0);
    host.Advance(1);
    EXPECT_EQ(gif->Frame(), 1);
}

TEST_F(AdvImageOnFormTest, GifAnimateOffFreezesWithoutARepaint) {
    image.SetGIFAnimate(true);
    image.LoadFromFile(File("a.gif", Gif({0, 0, 0})));
    auto* gif = dynamic_cast<TGIFImage*>(image.Picture().Graphic());
    ASSERT_NE(gif, nullptr);
    // With a delay of 0 the first frame's interval is 55 ms, as in the test above.
    host.Advance(55);
    ASSERT_EQ(gif->Frame(), 1);
    Mark(image.DrawRect());
    // Stopping the animation must stop the frames and draw nothing: 1000 ms later the frame is
    // still 1 and the green mark over the picture remains.
    image.SetGIFAnimate(false);
    host.Advance(1000);
    EXPECT_EQ(gif->Frame(), 1);
    EXPECT_FALSE(PaintPending());
    EXPECT_EQ(Screen(85, 23), RGB(0, 255, 0)) << "not painted again";
    image.SetGIFAnimate(true);
    host.Advance(100); // frame 1's delay: GifAnimateSpeed's 10 x 10 ms
    EXPECT_EQ(gif->Frame(), 2);
    EXPECT_EQ(Screen(85, 23), kFrameColors[2]);
}

TEST_F(AdvImageOnFormTest, GifLoadedWithoutAnimationStaysOnItsFirstFrame) {
    // Without SetGIFAnimate(true) no frame change happens, even after 1000 ms.
    image.LoadFromFile(File("a.gif", Gif({0, 0})));
    host.Advance(1000);
    EXPECT_EQ(dynamic_cast<TGIFImage*>(image.Picture().Graphic())->Frame(), 0);
}

} // namespace
} // namespace kv
