// Bitmaps, canvases and the picture holder over GDI.
#include "toolkit/bitmap.h"
#include "toolkit/errors.h"
#include "toolkit/picture.h"

#include "tests/support/import_hook.h"
#include "tests/toolkit/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace kv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fills `size` bytes with i * 7 + 3 cut to one byte, so neighbouring bytes differ and a shifted or
// dropped row shows up; for example, byte 40 holds 283 mod 256, which is 27.
Bytes Pattern(size_t size) {
    Bytes bits(size);
    for (size_t i = 0; i < size; ++i)
        bits[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bits;
}

// Builds a whole BMP file in memory with `colors` colour table entries and pixel bytes from
// Pattern; a negative height gives a top-down file.
Bytes BmpFile(int width, int height, int bitCount, int colors) {
    std::vector<std::uint32_t> table;
    // Each entry is a different multiple of one constant, so no two entries are the same.
    for (int i = 0; i < colors; ++i)
        table.push_back(0x0A0B0Cu * static_cast<std::uint32_t>(i));
    // The header is made with the positive height, and the pixel data is sized from it, because a
    // row count cannot be negative.
    Bytes info = bmp::MakeInfo(width, std::abs(height), bitCount, table);
    // In the standard info header the height field sits at byte offset 8, so writing the signed
    // value there as its 32-bit pattern makes the file top-down without changing its size.
    if (height < 0) {
        const auto h = static_cast<std::uint32_t>(height);
        std::memcpy(&info[8], &h, 4);
    }
    return bmp::Compose(info, Pattern(bmp::Stride(width, bitCount) * size_t(std::abs(height))));
}

Bytes Save(TBitmap& bitmap) {
    return bitmap.SaveToBytes();
}

void Load(TBitmap& bitmap, const Bytes& bytes) {
    TMemoryStream stream(bytes);
    bitmap.LoadFromStream(stream);
}

// Each case loads a generated file, checks that the pixel format matches the file's bit count, and
// expects saving to return exactly the bytes that were loaded.
TEST(BitmapTest, FilesRoundTripByteForByte) {
    struct Case {
        const char* name;
        Bytes file;
        TPixelFormat format;
    };
    const Case cases[] = {
        {"1 bit", BmpFile(17, 3, 1, 2), pf1bit},
        {"4 bits, 5 colours", BmpFile(7, 3, 4, 5), pf4bit},
        {"8 bits", BmpFile(9, 4, 8, 256), pf8bit},
        {"16 bits 60 x 47", BmpFile(60, 47, 16, 0), pf16bit},
        {"24 bits", BmpFile(5, 2, 24, 0), pf24bit},
        {"32 bits top-down", BmpFile(4, -3, 32, 0), pf32bit},
    };
    // Each case gets a fresh bitmap, so nothing from an earlier format carries over.
    for (const Case& c : cases) {
        TBitmap bitmap;
        Load(bitmap, c.file);
        EXPECT_EQ(bitmap.PixelFormat(), c.format) << c.name;
        // Pattern also fills the padding at the end of each row, so byte equality shows that the
        // header, any colour table and the row padding all survive.
        EXPECT_EQ(Save(bitmap), c.file) << c.name;
        // Drawing on the canvas makes no difference to an untouched pixel row.
        bitmap.Canvas().SetPixel(0, 0, bitmap.Canvas().Pixel(0, 0));
        // Writing a pixel back with its own colour must not change the saved file's size, in any
        // of the formats.
        EXPECT_EQ(Save(bitmap).size(), c.file.size()) << c.name;
    }
}

// A bitmap created in code, not loaded from a file, must save as a complete file that loads back
// with the same size, pixels and bytes.
TEST(BitmapTest, NewBitmapIsACompleteFileThatReadsBack) {
    TBitmap bitmap(60, 47, pf16bit);
    bitmap.Canvas().SetPixel(3, 4, clRed);
    const Bytes file = Save(bitmap);
    // The file is 54 header bytes plus 47 rows of 60 two-byte pixels; 120 bytes a row is already a
    // multiple of four, so 54 + 5640 = 5694.
    EXPECT_EQ(file.size(), 5694u);
    TBitmap copy;
    Load(copy, file);
    EXPECT_EQ(copy.Width(), 60);
    EXPECT_EQ(copy.Height(), 47);
    EXPECT_EQ(copy.Canvas().Pixel(3, 4), clRed);
    EXPECT_EQ(Save(copy), file);

    // An empty bitmap saves as no bytes at all, and loading no bytes empties a bitmap that had
    // pixels.
    TBitmap empty;
    EXPECT_TRUE(Save(empty).empty());
    Load(copy, {});
    EXPECT_TRUE(copy.Empty());
}

// For both a bottom-up (3) and a top-down (-3) file, ScanLine(0) must point at the row that the
// canvas shows at the top.
TEST(BitmapTest, ScanLineRowZeroIsTheTopRow) {
    for (int height : {3, -3}) {
        TBitmap bitmap;
        Load(bitmap, BmpFile(2, height, 24, 0));
        bitmap.Canvas().Brush().SetColor(clBlack);
        // Clearing to black first means only the pixel set next is non-zero in the top row.
        bitmap.Canvas().FillRect({0, 0, 2, 3});
        // A colour holds red in its low byte, so 0x332211 is red 0x11, green 0x22, blue 0x33; a
        // 24-bit row stores blue first, so the second pixel reads 0x33, 0x22, 0x11.
        bitmap.Canvas().SetPixel(1, 0, 0x332211);
        const std::uint8_t* top = bitmap.ScanLine(0);
        EXPECT_THAT(Bytes(top, top + 6),
                    ::testing::ElementsAre(0, 0, 0, 0x33, 0x22, 0x11)) // blue, green, red
            << height;
        // The rows are numbered 0 to 2, so 3 is one past the end and must raise.
        EXPECT_THROW(bitmap.ScanLine(3), EInvalidGraphicOperation);
    }
}

// Resizing keeps the pixels that the new size still covers and starts new area black; changing the
// format converts colours instead of reinterpreting the bytes.
TEST(BitmapTest, ResizingKeepsPixelsAndFormatChangesConvert) {
    TBitmap bitmap(4, 4);
    bitmap.Canvas().SetPixel(1, 1, 0x123456);
    // Going from 4 x 4 to 8 x 2, pixel (1,1) lies in both sizes and keeps its colour, while (7,1)
    // is new and reads 0.
    bitmap.SetSize(8, 2);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), 0x123456);
    EXPECT_EQ(bitmap.Canvas().Pixel(7, 1), 0);
    bitmap.SetPixelFormat(pf32bit);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), 0x123456);
    // The file is 54 header bytes plus 8 pixels x 4 bytes x 2 rows, 118 bytes in all, so the
    // 32-bit file carries no colour table.
    EXPECT_EQ(Save(bitmap).size(), 54u + 8 * 4 * 2);
    // A zero width makes the bitmap empty even though the height is non-zero.
    bitmap.SetSize(0, 2);
    EXPECT_TRUE(bitmap.Empty());
}

// Replacing the colour table changes what an index shows, but never the index stored in the pixel.
TEST(BitmapTest, ColourTableKeepsEveryPixelsIndex) {
    TBitmap bitmap(4, 1, pf8bit);
    // In an 8-bit row each byte is one pixel's index, so this gives pixel 2 index 3.
    bitmap.ScanLine(0)[2] = 3;
    std::vector<RGBQUAD> table(4, RGBQUAD{0, 0, 0, 0});
    // A table entry lists blue, green, red, while RGB() takes red first, so this entry reads back
    // as RGB(10, 20, 30).
    table[3] = {30, 20, 10, 0}; // blue, green, red
    bitmap.SetColorTable(table);
    EXPECT_EQ(bitmap.ScanLine(0)[2], 3);
    EXPECT_EQ(bitmap.Canvas().Pixel(2, 0), RGB(10, 20, 30));
    EXPECT_EQ(bitmap.ColorTable().size(), 4u);
    // The bitmap also keeps a GDI palette built from the table, and its entry 3 must agree with
    // the table.
    ASSERT_NE(bitmap.Palette(), nullptr);
    PALETTEENTRY entry = {};
    GetPaletteEntries(bitmap.Palette(), 3, 1, &entry);
    EXPECT_EQ(entry.peRed, 10);

    // A bitmap made without a pixel format refuses a colour table and raises.
    TBitmap rgb(1, 1);
    EXPECT_THROW(rgb.SetColorTable(table), EInvalidGraphicOperation);
}

// Windows refuses to delete a palette that a device context has selected,
// and the palette leaks; Wine deletes it. The hook refuses as Windows does.
HDC g_watchedContext = nullptr;
// Counts palette deletions that the hook refused; each case expects none.
int g_refusedDeletions = 0;
// Set by the test so that the replacement function can reach the real DeleteObject.
test::TImportHook* g_deleteObjectHook = nullptr;

// Takes the place of DeleteObject: it refuses a palette that is selected into the watched context
// and passes every other call on through the hook's original pointer.
BOOL WINAPI DeleteObjectAsWindows(HGDIOBJ object) {
    if (GetObjectType(object) == OBJ_PAL && GetCurrentObject(g_watchedContext, OBJ_PAL) == object) {
        ++g_refusedDeletions;
        return FALSE;
    }
    return g_deleteObjectHook->Original<BOOL(WINAPI*)(HGDIOBJ)>()(object);
}

// Each way of replacing an 8-bit bitmap's palette must first take the old palette out of the
// canvas's context, so the hook never refuses and the old handle really goes.
TEST(BitmapTest, ReplacedPaletteIsDeletedThoughTheCanvasHadItSelected) {
    test::TImportHook hook("gdi32.dll", "DeleteObject",
                           reinterpret_cast<void*>(&DeleteObjectAsWindows));
    g_deleteObjectHook = &hook;
    const struct {
        const char* name;
        void (*replace)(TBitmap&);
    } cases[] = {
        {"pixel format", [](TBitmap& b) { b.SetPixelFormat(pf24bit); }},
        {"file", [](TBitmap& b) { Load(b, BmpFile(2, 2, 8, 4)); }},
        {"colour table", [](TBitmap& b) { b.SetColorTable(std::vector<RGBQUAD>(2, RGBQUAD{})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_refusedDeletions = 0;
        TBitmap bitmap(4, 1, pf8bit);
        const HPALETTE palette = bitmap.Palette();
        // The hook watches the canvas's device context, and that context must hold the palette
        // before the replacement for the case to prove anything.
        g_watchedContext = bitmap.Canvas().Handle();
        ASSERT_EQ(GetCurrentObject(g_watchedContext, OBJ_PAL), palette);
        c.replace(bitmap);
        EXPECT_EQ(g_refusedDeletions, 0);
        // GetObjectType returns 0 for a handle that no longer names an object, which shows that
        // the old palette was deleted.
        EXPECT_EQ(GetObjectType(palette), 0u);
    }
    // Cleared so that the hook watches no context once the test ends.
    g_watchedContext = nullptr;
}

TEST(BitmapTest, RunLengthEncodedFileIsExpanded) {
    std::vector<std::uint32_t> table = {0x000000, 0xFF0000, 0x00FF00};
    Bytes info = bmp::MakeInfo(4, 2, 8, table);
    // Row 0 (bottom): 4 x index 1; row 1 (top): 2 x index 2, 2 x index 0; end.
    const Bytes runs = {4, 1, 0, 0, 2, 2, 2, 0, 0, 1};
    // The compression field at offset 16 and the image size field at offset 20 are overwritten, so
    // the header declares run-length data exactly as long as the runs.
    const std::uint32_t compression = bmp::kRle8, size = static_cast<std::uint32_t>(runs.size());
    std::memcpy(&info[16], &compression, 4);
    std::memcpy(&info[20], &size, 4);
    TBitmap bitmap;
    Load(bitmap, bmp::Compose(info, runs));
    // Canvas rows count from the top, so y = 1 is the file's first (bottom) row, whose index 1 has
    // the table value 0xFF0000.
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 1), 0x0000FF); // bottom row: red
    // In the top row, two pixels of index 2 come first, then two of index 0, which is black.
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), 0x00FF00);
    EXPECT_EQ(bitmap.Canvas().Pixel(3, 0), 0);
}

// A file cut short by 4 bytes must raise and leave the bitmap's size and pixels as they were.
TEST(BitmapTest, InvalidDataLeaveTheBitmapAsItWas) {
    TBitmap bitmap(3, 3);
    bitmap.Canvas().SetPixel(0, 0, 0x0000FF);
    Bytes bad = BmpFile(3, 3, 24, 0);
    bad.resize(bad.size() - 4);
    EXPECT_THROW(Load(bitmap, bad), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), 0x0000FF);
}

// Assign copies the pixels into separate storage and raises OnChange once; a later size change
// reports as well.
TEST(BitmapTest, AssignCopiesAndReportsChanges) {
    TBitmap source(5, 3, pf8bit);
    source.ScanLine(1)[4] = 200;
    TBitmap target;
    int changes = 0;
    // Counting the calls shows that a whole copy gives exactly one notification.
    target.OnChange = [&](TGraphic&) { ++changes; };
    target.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Save(target), Save(source));
    source.ScanLine(1)[4] = 1; // the copy has its own pixels
    EXPECT_EQ(target.ScanLine(1)[4], 200);
    target.SetSize(6, 3);
    EXPECT_EQ(changes, 2);
    // Assigning null empties the target instead of raising.
    target.Assign(nullptr);
    EXPECT_TRUE(target.Empty());
}

// For each copy mode, only the left column of one solid colour is copied onto another solid
// colour, so the left pixel shows the mode's combination and the right pixel keeps the
// destination.
TEST(CanvasTest, RasterOperationsCombineSourceAndDestination) {
    const TColor dest = 0x00F0CC, source = 0x3C0FAA;
    struct Case {
        TCopyMode mode;
        std::uint32_t expected;
    };
    // The expected values are bitwise combinations of the 24 colour bits, masked where a NOT would
    // set the top byte; for example, cmSrcInvert gives 0x3C0FAA ^ 0x00F0CC = 0x3CFF66.
    for (const Case c :
         {Case{cmSrcCopy, 0x3C0FAA}, Case{cmSrcAnd, 0x3C0FAA & 0x00F0CC},
          Case{cmSrcPaint, 0x3C0FAA | 0x00F0CC}, Case{cmSrcInvert, 0x3C0FAA ^ 0x00F0CC},
          Case{cmNotSrcCopy, ~0x3C0FAAu & 0xFFFFFF},
          Case{cmMergePaint, (~0x3C0FAAu | 0x00F0CC) & 0xFFFFFF},
          Case{cmSrcErase, 0x3C0FAA & ~0x00F0CCu},
          Case{cmNotSrcErase, ~(0x3C0FAAu | 0x00F0CC) & 0xFFFFFF}}) {
        TBitmap a(2, 2), b(2, 2);
        a.Canvas().Brush().SetColor(dest);
        a.Canvas().FillRect({0, 0, 2, 2});
        b.Canvas().Brush().SetColor(source);
        b.Canvas().FillRect({0, 0, 2, 2});
        a.Canvas().SetCopyMode(c.mode);
        // Both rectangles are 1 wide and 2 high, so column 0 changes and column 1 does not.
        a.Canvas().CopyRect({0, 0, 1, 2}, b.Canvas(), {0, 0, 1, 2});
        EXPECT_EQ(static_cast<std::uint32_t>(a.Canvas().Pixel(0, 1)), c.expected)
            << std::hex << c.mode;
        EXPECT_EQ(a.Canvas().Pixel(1, 1), dest) << std::hex << c.mode;
    }
}

// Changes to the pen, brush or font made while the canvas has them selected must take effect on
// the next drawing call.
TEST(CanvasTest, ToolsChangeWhileSelected) {
    TBitmap bitmap(20, 20);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect({0, 0, 20, 20});
    canvas.Pen().SetColor(clRed);
    canvas.Brush().SetColor(clBlue);
    canvas.Ellipse(0, 0, 20, 20);
    // The centre lies inside the ellipse, so it shows the brush's fill, not the pen.
    EXPECT_EQ(canvas.Pixel(10, 10), clBlue);
    EXPECT_EQ(canvas.Pixel(0, 0), clWhite); // outside the ellipse
    // A clear brush fills nothing; the pen still draws.
    canvas.Brush().SetStyle(bsClear);
    canvas.Pen().SetColor(clLime);
    canvas.Ellipse(5, 5, 15, 15);
    EXPECT_EQ(canvas.Pixel(10, 10), clBlue);
    // Point (5,10) lies on the left edge of the smaller ellipse, where only the pen draws.
    EXPECT_EQ(canvas.Pixel(5, 10), clLime);

    // Changing selected tools again and again leaks no GDI objects.
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // Each of the 500 rounds changes all three tools and draws with them, so a leak in every round
    // would far exceed the margin of 3 allowed below.
    for (int i = 0; i < 500; ++i) {
        canvas.Pen().SetColor(i);
        canvas.Brush().SetColor(i);
        canvas.Font().SetHeight(-10 - i % 5);
        canvas.Ellipse(0, 0, 4, 4);
        canvas.TextOut(0, 0, "x");
    }
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before + 3);
}

// Text drawn with a clear brush leaves the background as it was, while a solid brush fills the
// text cell with the brush colour.
TEST(CanvasTest, TextWithClearAndSolidBrush) {
    TBitmap bitmap(60, 20);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.FillRect({0, 0, 60, 20});
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(-12);
    canvas.Font().SetColor(clBlack);
    // The extent is the size of the text cell, so (cx - 1, 0) is a point inside the cell on its
    // top edge.
    const SIZE extent = canvas.TextExtent("Kil\xE9p");
    EXPECT_GT(extent.cx, 10);
    EXPECT_GT(extent.cy, 8);
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(0, 0, "Kil\xE9p");
    EXPECT_EQ(canvas.Pixel(extent.cx - 1, 0), clWhite); // no background drawn
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clYellow);
    canvas.TextOut(0, 0, "Kil\xE9p");
    // The same point now takes the solid brush's yellow as the text background.
    EXPECT_EQ(canvas.Pixel(extent.cx - 1, 0), clYellow);
}

// A graphic class of its own, registered for an extension of its own.
class TTestGraphic : public TBitmap {};

// The extension picks the class of the graphic that a picture makes, whatever its case, and
// registered formats are found along with the built-in ones.
TEST(PictureTest, GraphicClassComesFromTheExtension) {
    test::TempFolder folder;
    const Bytes file = BmpFile(3, 2, 24, 0);
    // The same bitmap bytes are written under two extensions, so only the extension can decide the
    // class.
    test::WriteBytes(folder.File("a.BMP"), std::string(file.begin(), file.end()));
    test::WriteBytes(folder.File("b.tst"), std::string(file.begin(), file.end()));
    // A .bmp file holding text and an empty .txt file drive the two failure paths.
    test::WriteBytes(folder.File("c.bmp"), "not a bitmap");
    test::WriteBytes(folder.File("d.txt"), "");

    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TPicture&) { ++changes; };
    picture.LoadFromFile(folder.File("a.BMP"));
    EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(changes, 1);

    // LoadFromFile calls this factory for .tst files; registering as "TST" and looking up "tst"
    // shows that the lookup ignores case.
    RegisterFileFormat("TST", "Test pictures", [] { return std::make_unique<TTestGraphic>(); });
    ASSERT_NE(FindFileFormat("tst"), nullptr);
    EXPECT_EQ(FindFileFormat("tst")->description, "Test pictures");
    picture.LoadFromFile(folder.File("b.tst"));
    EXPECT_NE(dynamic_cast<TTestGraphic*>(picture.Graphic()), nullptr);

    // A failed load keeps the graphic there was.
    TGraphic* before = picture.Graphic();
    // Bad content raises and leaves the very same graphic object in place.
    EXPECT_THROW(picture.LoadFromFile(folder.File("c.bmp")), EInvalidGraphic);
    EXPECT_EQ(picture.Graphic(), before);
    try {
        picture.LoadFromFile(folder.File("d.txt"));
        ADD_FAILURE() << "a .txt file was loaded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Unknown picture file extension (.txt)");
    }
    // A missing file with a known extension raises an open error instead.
    EXPECT_THROW(picture.LoadFromFile(folder.File("missing.bmp")), EFOpenError);

    // Changes of the graphic reach the picture's listener.
    changes = 0;
    // The picture passes the graphic's own change on to its listener as one call.
    picture.Bitmap().SetSize(9, 9);
    EXPECT_EQ(changes, 1);
    picture.SetGraphic(nullptr);
    // With no graphic, the picture reports a width of 0.
    EXPECT_EQ(picture.Width(), 0);
}

} // namespace
} // namespace kv
