// The GIF picture on Win32: what it draws into a bitmap, its notifications,
// animation on the real timer and on a fake clock, sharing by Assign, the
// stored bytes, the palette rule and plain text drawn with GDI.
#include "imaging/rn_gif_image.h"
#include "imaging/rn_gif_image_frame_win32.h"
#include "imaging/rn_timer_win32.h"
#include "tests/imaging/fake_timer_host.h"
#include "tests/imaging/gif_writer.h"
#include "tests/support/wait_for.h"
#include "toolkit/bitmap.h"
#include "toolkit/errors.h"
#include "toolkit/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace kv {
namespace {

using test::FakeTimerHost;
using test::GifBuilder;
using test::ImageSpec;

// Index i of the pictures below is colour kColours[i].
const std::vector<TPaletteEntry> kPalette = {
    {255, 255, 255}, {200, 0, 0}, {0, 0, 200}, {0, 150, 0}};
// Each entry is the matching kPalette entry with red in the low byte and blue in the high byte, as
// the rgb helper further down builds it: {200, 0, 0} gives 0xC8, written 0x0000C8.
constexpr TColor kColours[] = {0xFFFFFF, 0x0000C8, 0xC80000, 0x009600};

// Every pixel is set to the one index given. width * height is computed in int before the cast, so
// it has to stay within int.
ImageSpec Filled(int width, int height, uint8_t index) {
    ImageSpec image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width * height), index);
    return image;
}

// 4 × 3: the left half index 1, the right half index 2, the bottom row index 3.
ImageSpec Halves() {
    // The fill with 1 only sizes the vector, because the loop sets every pixel. Pixel (x, y) is at
    // y * 4 + x, so the bottom row starts at 8.
    ImageSpec image = Filled(4, 3, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.pixels[static_cast<size_t>(y * 4 + x)] = y == 2 ? 3 : x < 2 ? 1 : 2;
    return image;
}

// Frame i of a single colour, index i + 1, with the given graphic control delays.
std::vector<uint8_t> Animation(const std::vector<int>& delays) {
    // Each frame covers the whole 4 × 3 screen, so frame 0 shows kColours[1] and frame 1 shows
    // kColours[2]. An empty delays list gives a header and a trailer with no frame.
    GifBuilder gif;
    gif.Header(4, 3, kPalette);
    for (size_t i = 0; i < delays.size(); ++i)
        gif.GraphicControl(delays[i]).Image(Filled(4, 3, static_cast<uint8_t>(i + 1)));
    return gif.Trailer().Bytes();
}

// Loads from a stream positioned at its first byte. KeepsTheLoadedBytes builds its own stream when
// it needs another start.
void Load(TGIFImage& image, const std::vector<uint8_t>& bytes) {
    TMemoryStream stream(bytes);
    image.LoadFromStream(stream);
}

// A white canvas of the given size, 24 bits per pixel.
std::unique_ptr<TBitmap> WhiteBitmap(int width, int height) {
    // The white fill lets a test tell the pixels the picture drew from the ones left untouched.
    auto bitmap = std::make_unique<TBitmap>(width, height, pf24bit);
    bitmap->Canvas().Brush().SetColor(clWhite);
    bitmap->Canvas().FillRect(RECT{0, 0, width, height});
    return bitmap;
}

// The colour the picture shows at its top-left corner, drawn at 1 × 1 on black.
TColor ShownColour(TGIFImage& image) {
    // The tests call this only on single-colour frames, where the one pixel is that frame's colour
    // however the frame is shrunk.
    TBitmap target(1, 1, pf24bit);
    image.Draw(target.Canvas(), RECT{0, 0, 1, 1});
    return target.Canvas().Pixel(0, 0);
}

// Replaces any OnChange handler set before, so only one Counter per graphic counts. The lambda
// holds this, so the Counter must stay alive while the graphic can fire.
struct Counter {
    explicit Counter(TGraphic& graphic) {
        graphic.OnChange = [this](TGraphic&) { ++changes; };
    }
    int changes = 0;
};

// Collects what the exception display would show. PoolTest::TearDown expects it to be empty, so
// any failure that reached the display fails the test.
std::vector<std::string> g_shown;
void RecordShown(const Exception& e) {
    g_shown.push_back(e.Message());
}

using test::WaitFor;

// Host is the timer host the GIF pool runs on: FakeTimerHost gives a clock the test moves by hand,
// and TRnWin32TimerHost gives the real timer.
template <class Host> class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the test body makes any picture, so every animation of the test runs on
        // this host.
        SetTimerHost(&host);
        SetExceptionDisplay(RecordShown);
        g_shown.clear();
    }
    void TearDown() override {
        // Checked before the hooks are reset. Every picture is a local of the test body and is
        // gone by now, and the pool is expected to go with the last one.
        EXPECT_EQ(GIFImagePool(), nullptr) << "every picture of the test is gone";
        EXPECT_EQ(g_shown, std::vector<std::string>{});
        SetExceptionDisplay(nullptr);
        SetTimerHost(nullptr);
    }
    Host host;
};

using GIFPicture = PoolTest<FakeTimerHost>;

TEST_F(GIFPicture, IsTheGraphicOfGifFiles) {
    const TFileFormat* format = FindFileFormat("GIF");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->description, "Graphics Interchange Format");

    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    // The test expects TPicture to load a TGIFImage from a file with the upper-case .GIF
    // extension.
    const std::string path = std::string(folder) + "kavora-gif-picture-test.GIF";
    const std::vector<uint8_t> bytes = Animation({0, 0});
    TMemoryStream(bytes).SaveToFile(path);
    {
        TPicture picture;
        picture.LoadFromFile(path);
        auto* image = dynamic_cast<TGIFImage*>(picture.Graphic());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->FrameCount(), 2);
        // A viewer hears of every frame switch through its picture.
        int changes = 0;
        // The handler sits on the picture, not on the graphic, and a frame switch of the graphic
        // is expected to reach it exactly once.
        picture.OnChange = [&](TPicture&) { ++changes; };
        image->NextFrame();
        EXPECT_EQ(changes, 1);
        // Frame 1 of Animation is index 2, so after one NextFrame the picture shows kColours[2].
        EXPECT_EQ(ShownColour(*image), kColours[2]);
    }
    DeleteFileA(path.c_str());
}

TEST_F(GIFPicture, WithoutDataNothingFailsAndNothingIsDrawn) {
    TGIFImage image;
    Counter counter(image);
    auto target = WhiteBitmap(4, 4);
    // Run after each step: an empty picture draws no pixel and holds no bitmap.
    const auto drawNothing = [&] {
        image.Draw(target->Canvas(), RECT{0, 0, 4, 4});
        EXPECT_EQ(image.Bitmap(), nullptr);
        EXPECT_EQ(target->Canvas().Pixel(1, 1), clWhite);
    };
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.FrameCount(), 0);
    drawNothing();
    image.NextFrame();
    drawNothing();

    Load(image, Animation({0}));
    // Loading fires one change. The final count shows that Clear, NextFrame on an empty picture
    // and the refused save fire none.
    image.Clear();
    EXPECT_TRUE(image.Empty());
    drawNothing();

    TMemoryStream saved;
    try {
        // Saving an empty picture raises. WriteData still writes, as the next lines expect: a
        // length prefix of four zero bytes and nothing after it.
        image.SaveToStream(saved);
        ADD_FAILURE() << "saved without data";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "No GIF data");
    }
    image.WriteData(saved);
    EXPECT_EQ(saved.Bytes(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(counter.changes, 1) << "only the load";
}

// The frame is stretched over the whole rectangle, whatever its size within
// the logical screen; outside the rectangle nothing changes.
TEST_F(GIFPicture, DrawsTheCurrentFrameStretched) {
    struct Case {
        const char* name;
        RECT target;
        ImageSpec frame;
        // These turn a target pixel back into a frame pixel: column (x - left) / scaleX and row (y
        // - top) / scaleY.
        int scaleX, scaleY; // target pixels per frame pixel
    };
    // A 2 × 1 frame on the 4 × 3 screen. Drawn into 8 × 6 it is stretched 4 times across and 6
    // times down, not by the screen's factor of 2.
    ImageSpec small = Filled(2, 1, 2);
    small.pixels = {1, 2};
    const Case cases[] = {
        {"own size", {1, 1, 5, 4}, Halves(), 1, 1},
        {"twice", {1, 1, 9, 7}, Halves(), 2, 2},
        {"three times as wide", {1, 1, 13, 4}, Halves(), 3, 1},
        {"a frame smaller than the screen", {1, 1, 9, 7}, small, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage image;
        Load(image, GifBuilder().Header(4, 3, kPalette).Image(c.frame).Trailer().Bytes());
        auto target = WhiteBitmap(14, 8);
        image.Draw(target->Canvas(), c.target);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 14; ++x) {
                // Worked example, the twice case at (4, 6): row (6 - 1) / 2 = 2 and column (4 - 1)
                // / 2 = 1 give pixel 2 * 4 + 1 = 9 of Halves, which is index 3, so kColours[3].
                // Outside the rectangle the pixel must stay white.
                const bool inside = x >= c.target.left && x < c.target.right && y >= c.target.top &&
                                    y < c.target.bottom;
                const TColor expected = inside ? kColours[c.frame.pixels[static_cast<size_t>(
                                                     (y - c.target.top) / c.scaleY * c.frame.width +
                                                     (x - c.target.left) / c.scaleX)]]
                                               : clWhite;
                ASSERT_EQ(target->Canvas().Pixel(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST_F(GIFPicture, FrameSwitchesNotifyAndChangeThePicture) {
    GifBuilder gif;
    gif.Header(4, 3, kPalette);
    for (uint8_t i = 1; i <= 3; ++i)
        gif.Image(Filled(4, 3, i));
    // Extensions after the last image make one more frame, without a picture.
    gif.Extension(0xFE, {{'e', 'n', 'd'}}).Trailer();

    TGIFImage image;
    Counter counter(image);
    Load(image, gif.Bytes());
    EXPECT_EQ(counter.changes, 1);
    // Three images plus the trailing extension make four frames. Frame 3 has no bitmap, which the
    // loop records as clNone.
    ASSERT_EQ(image.FrameCount(), 4);
    std::vector<TColor> shown;
    // Five steps from frame 0 pass frames 0, 1, 2 and 3 and wrap back to 0. Each NextFrame fires,
    // so the load's 1 plus 5 gives 6.
    for (int i = 0; i < 5; ++i) {
        shown.push_back(image.Bitmap() ? ShownColour(image) : clNone);
        image.NextFrame();
    }
    EXPECT_EQ(shown,
              (std::vector<TColor>{kColours[1], kColours[2], kColours[3], clNone, kColours[1]}));
    EXPECT_EQ(counter.changes, 6);
    // An index past the end is clamped to the last frame, 3. That is still a switch and lifts the
    // count to 7, while SetFrame(3) again fires nothing.
    image.SetFrame(99);
    EXPECT_EQ(image.Frame(), 3);
    image.SetFrame(3);
    EXPECT_EQ(counter.changes, 7) << "the current frame again fires nothing";
}

TEST_F(GIFPicture, AnimatesOnThePoolsTicks) {
    TGIFImage image;
    // With delays of 0 the frames run on the pool's 55 ms floor, so 55 * 4 ms give four switches:
    // frames 1, 2, 0 and 1.
    Load(image, Animation({0, 0, 0}));
    std::vector<TColor> shown;
    image.OnChange = [&](TGraphic&) { shown.push_back(ShownColour(image)); };
    host.Advance(1000);
    EXPECT_TRUE(shown.empty()) << "no animation until asked for";

    image.SetAnimate(true);
    host.Advance(55 * 4);
    EXPECT_EQ(shown, (std::vector<TColor>{kColours[2], kColours[3], kColours[1], kColours[2]}));

    // The test expects SetDelay(10) to give 100 ms per frame. After NextFrame to frame 2, 99 ms
    // show nothing, and the 100th ms moves on to frame 0, which is kColours[1].
    image.SetDelay(10);
    image.NextFrame(); // the new delay holds from the next frame on
    shown.clear();
    host.Advance(99);
    EXPECT_TRUE(shown.empty());
    host.Advance(1);
    EXPECT_EQ(shown, (std::vector<TColor>{kColours[1]}));

    // Once stopped, no more switches come, and the one change recorded stays the only one.
    image.SetAnimate(false);
    host.Advance(1000);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(GIFPicture, AssignSharesTheDataAndRefusesOtherGraphics) {
    // first lives on the heap so the test can destroy it while second still uses the shared data.
    auto first = std::make_unique<TGIFImage>();
    Load(*first, Animation({0, 0}));
    first->NextFrame();
    TGIFImage second;
    Counter counter(second);
    second.Assign(first.get());
    // Both pictures point to one data object. Assign also copies the current frame, 1, and fires
    // one change.
    EXPECT_EQ(&second.Core().Data(), &first->Core().Data());
    EXPECT_EQ(second.Frame(), 1);
    EXPECT_EQ(counter.changes, 1);
    first.reset();
    EXPECT_EQ(ShownColour(second), kColours[2]) << "the data outlive the first holder";
    EXPECT_EQ(second.FrameCount(), 2);

    // Assigning a picture to itself keeps its data but still fires a change.
    second.Assign(&second);
    EXPECT_EQ(second.FrameCount(), 2);
    EXPECT_EQ(counter.changes, 2);

    TBitmap bitmap(2, 2);
    try {
        // A graphic that is not a TGIFImage is refused with this message. second keeps its data
        // and fires nothing.
        second.Assign(&bitmap);
        ADD_FAILURE() << "a bitmap was assigned";
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "Cannot assign to TGIFImage");
    }
    EXPECT_EQ(second.FrameCount(), 2);

    // A null source clears the picture and fires the third change.
    second.Assign(nullptr);
    EXPECT_TRUE(second.Empty());
    EXPECT_EQ(second.Bitmap(), nullptr);
    EXPECT_EQ(counter.changes, 3);
}

TEST_F(GIFPicture, KeepsTheLoadedBytes) {
    // Bytes after the trailer are kept as they came.
    std::vector<uint8_t> bytes = Animation({10, 20});
    // Four extra bytes after the trailer. The load still finds two frames, and the save gives them
    // back unchanged.
    bytes.insert(bytes.end(), {0x2C, 1, 2, 3});
    std::vector<uint8_t> file = {'x', 'y', 'z'};
    file.insert(file.end(), bytes.begin(), bytes.end());

    TGIFImage image;
    TMemoryStream in(file);
    // Loading starts at the stream's position, so the three leading bytes are not part of the
    // picture.
    in.SetPosition(3);
    image.LoadFromStream(in);
    EXPECT_EQ(image.FrameCount(), 2);
    TMemoryStream saved;
    image.SaveToStream(saved);
    EXPECT_EQ(saved.Bytes(), bytes);

    TMemoryStream property;
    // WriteData stores a four-byte length, low byte first, and then the bytes. A size of 300 is
    // stored as 44, 1, 0, 0.
    image.WriteData(property);
    // Writing tail after the data checks that ReadData stops at the stored length and leaves the
    // stream just past the data.
    property.WriteBuffer("tail", 4);
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    ASSERT_EQ(property.Bytes().size(), 4 + bytes.size() + 4);
    EXPECT_EQ(property.Bytes()[0] | property.Bytes()[1] << 8 | property.Bytes()[2] << 16 |
                  static_cast<uint32_t>(property.Bytes()[3]) << 24,
              size);

    TGIFImage copy;
    Counter counter(copy);
    property.SetPosition(0);
    // ReadData fires one change. The copy shows frame 0, which is kColours[1], and saves the very
    // same bytes.
    copy.ReadData(property);
    EXPECT_EQ(property.Position(), static_cast<std::int64_t>(4 + bytes.size()));
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(ShownColour(copy), kColours[1]);
    TMemoryStream again;
    copy.SaveToStream(again);
    EXPECT_EQ(again.Bytes(), bytes);
}

TEST_F(GIFPicture, DataWithoutFramesLoadQuietly) {
    TGIFImage image;
    Counter counter(image);
    Load(image, {});
    EXPECT_TRUE(image.Empty());
    // The empty stream leaves the picture Empty. Bytes that are not a GIF are kept, so the picture
    // is not Empty, yet it has no frames and no bitmap. Neither load fires a change.
    Load(image, {'n', 'o', 't', ' ', 'a', ' ', 'G', 'I', 'F', '!', '!', '!', '!', '!'});
    EXPECT_FALSE(image.Empty());
    EXPECT_EQ(image.FrameCount(), 0);
    EXPECT_EQ(image.Bitmap(), nullptr);
    EXPECT_EQ(counter.changes, 0);
}

// Plain text goes onto the frame in the table's colours: the foreground on
// the background over the text grid, clipped to it; the rest stays.
TEST_F(GIFPicture, DrawsPlainTextWithGDI) {
    // The assertions below expect the text grid at columns 3 to 32 and rows 2 to 15 of the 40 × 20
    // frame. Index 1 counts as the foreground and index 2 as the background.
    const std::vector<uint8_t> grid = {3, 0, 2, 0, 30, 0, 14, 0, 8, 12, 1, 2};
    TGIFImage image;
    Load(image, GifBuilder()
                    .Header(40, 20, kPalette)
                    .Extension(0x01, {grid, {'H', 'I', 'H', 'I', 'H', 'I', 'H', 'I'}})
                    .Image(Filled(40, 20, 3))
                    .Trailer()
                    .Bytes());
    ASSERT_EQ(image.FrameCount(), 1);
    // FrameBitmap holds palette indices, not colours, so the check needs no display and no
    // palette.
    const TGIFBitmap& frame = image.Core().Data().FrameBitmap(0);
    int foreground = 0, background = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const int index = frame.Pixel(x, y);
            // Outside the grid the image's index 3 must stay. Inside, every pixel is foreground or
            // background, so the grid is filled over the image.
            if (x < 3 || x >= 33 || y < 2 || y >= 16) {
                ASSERT_EQ(index, 3) << x << "," << y;
            } else {
                ASSERT_TRUE(index == 1 || index == 2) << x << "," << y << ": " << index;
                ++(index == 1 ? foreground : background);
            }
        }
    }
    // More than 20 foreground pixels show that text was drawn. More background than foreground
    // shows that the glyphs leave part of their cells empty.
    EXPECT_GT(foreground, 20);
    EXPECT_GT(background, foreground);
    // The rightmost foreground column, searched only inside the grid, shows how far the eight
    // characters reach.
    int rightmost = 0;
    for (int y = 2; y < 16; ++y)
        for (int x = 3; x < 33; ++x)
            if (frame.Pixel(x, y) == 1)
                rightmost = std::max(rightmost, x);
    EXPECT_GE(rightmost, 28) << "the text runs on to the grid's edge";
}

// A display that works through a system palette of `size` entries, entry i
// being (i, 255 - i, 7).
class PaletteDisplay : public TPaletteDisplay {
public:
    // MakePalette chooses from RasterCaps and PaletteSize. SystemPaletteEntries answers from
    // SystemEntry, so a test can compute the entries it expects.
    PaletteDisplay(int rasterCaps, int size) : FCaps(rasterCaps), FSize(size) {}
    int RasterCaps() override { return FCaps; }
    int PaletteSize() override { return FSize; }
    void SystemPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) override {
        for (UINT i = 0; i < count; ++i)
            entries[i] = SystemEntry(start + i);
    }
    static PALETTEENTRY SystemEntry(UINT i) {
        return {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
    }

private:
    int FCaps, FSize;
};

// Entry i is (100 + i, 50, i). No such entry equals any SystemEntry, so a test can tell which
// source a palette entry came from.
std::vector<TPaletteEntry> Table(int count) {
    std::vector<TPaletteEntry> table;
    for (int i = 0; i < count; ++i)
        table.push_back({static_cast<uint8_t>(100 + i), 50, static_cast<uint8_t>(i)});
    return table;
}

std::vector<PALETTEENTRY> Entries(HPALETTE palette) {
    std::vector<PALETTEENTRY> entries(256);
    // GetPaletteEntries returns how many entries it copied, and 0 on failure, so the vector ends
    // as long as the palette.
    entries.resize(GetPaletteEntries(palette, 0, 256, entries.data()));
    return entries;
}

bool SameEntry(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    // peFlags are left out of the comparison.
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

TEST(GIFPalette, SixteenColoursOnAPaletteDisplayAreTheSystemColours) {
    struct Case {
        int count, caps, size;
        bool system;
    };
    // Only 16 colours on a display with RC_PALETTE and at least 16 system entries take the system
    // colours. A display without RC_PALETTE, 8 system entries, or any other count keeps the table.
    const Case cases[] = {
        {16, RC_PALETTE, 256, true}, {16, RC_PALETTE, 16, true},  {16, 0, 256, false},
        {16, RC_PALETTE, 8, false},  {8, RC_PALETTE, 256, false}, {32, RC_PALETTE, 256, false},
        {256, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " colours, caps " << c.caps << ", size " << c.size);
        PaletteDisplay display(c.caps, c.size);
        const std::vector<TPaletteEntry> table = Table(c.count);
        const gdi::Palette palette = MakePalette(table, display);
        const std::vector<PALETTEENTRY> entries = Entries(palette.Get());
        ASSERT_EQ(entries.size(), static_cast<size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            // The first eight entries come from the start of the system palette and the last eight
            // from its end. With 256 entries, i = 8 maps to 248 and i = 15 maps to 255. With 16
            // entries the index is i itself.
            const UINT systemIndex = i < 8 ? UINT(i) : UINT(c.size - 16 + i);
            const PALETTEENTRY expected =
                c.system ? PaletteDisplay::SystemEntry(systemIndex)
                         : PALETTEENTRY{table[i].Red, table[i].Green, table[i].Blue, 0};
            EXPECT_TRUE(SameEntry(entries[size_t(i)], expected)) << "entry " << i;
        }
    }
    PaletteDisplay display(RC_PALETTE, 256);
    // An empty table gives no palette, which converts to false.
    EXPECT_FALSE(MakePalette({}, display));
}

// The frame's colour table is its palette's, the rest black: an index past
// the table shows black, as does every index of a frame without a table.
TEST(GIFPalette, FrameBitmapsTakeTheirPalettesColours) {
    TGIFBitmap frame;
    frame.SetSize(5, 2);
    // Indices 3, 15 and 255 lie past a 2-entry table, and 255 lies past a 16-entry table as well.
    const uint8_t indices[] = {0, 1, 3, 15, 255, 1, 0, 1, 0, 1};
    std::copy(std::begin(indices), std::end(indices), frame.MutablePixels());

    struct Case {
        const char* name;
        int colours;
        PaletteDisplay display;
        std::function<TColor(int index)> colour;
    };
    const auto rgb = [](const PALETTEENTRY& e) {
        return TColor(e.peRed | e.peGreen << 8 | e.peBlue << 16);
    };
    // Own colours: index 1 becomes 101 | 50 << 8 | 1 << 16, taken from Table. Every index past the
    // table shows black.
    const Case cases[] = {
        {"own colours",
         2,
         {0, 0},
         [&](int i) { return i < 2 ? TColor((100 + i) | 50 << 8 | i << 16) : clBlack; }},
        {"16 on a palette display",
         16,
         {RC_PALETTE, 256},
         [&](int i) {
             // Indices 8 to 15 take the system palette's last eight entries, 240 + i on a
             // 256-entry display, which matches size - 16 + i in the test above.
             return i < 8    ? rgb(PaletteDisplay::SystemEntry(UINT(i)))
                    : i < 16 ? rgb(PaletteDisplay::SystemEntry(UINT(240 + i)))
                             : clBlack;
         }},
        {"no table", 0, {0, 0}, [](int) { return clBlack; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFBitmap picture = frame;
        picture.SetPalette(Table(c.colours));
        // PaletteDisplay's overrides are non-const, so each case's display is copied out of the
        // const array before use.
        PaletteDisplay display = c.display;
        // The bitmap keeps the raw indices in 8-bit scan lines and has a full 256-entry colour
        // table, whatever the size of the GIF's table.
        const std::unique_ptr<TBitmap> bitmap = MakeFrameBitmap(picture, display);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->PixelFormat(), pf8bit);
        EXPECT_EQ(bitmap->ColorTable().size(), 256u);
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(std::vector<uint8_t>(bitmap->ScanLine(y), bitmap->ScanLine(y) + 5),
                      std::vector<uint8_t>(indices + y * 5, indices + y * 5 + 5));
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(bitmap->Canvas().Pixel(x, y), c.colour(indices[y * 5 + x]))
                    << x << "," << y;
        }
    }
    PaletteDisplay display(0, 0);
    // A frame without pixels gives no bitmap.
    EXPECT_EQ(MakeFrameBitmap(TGIFBitmap(), display), nullptr);
}

using GIFAnimation = PoolTest<TRnWin32TimerHost>;

// The real timer of the user-interface thread steps the frames; a frame
// stays at least its delay (less the pool's 23 ms of early firing).
TEST_F(GIFAnimation, StepsTheFramesOnTheRealTimer) {
    TGIFImage image;
    // Frame 0 waits 300 ms, and frames 1 and 2 run on the 55 ms floor.
    Load(image, Animation({300, 0, 0}));
    std::vector<std::pair<int, DWORD>> changes;
    // Each change records the frame it moved to and the time, so both the order and the time spent
    // on a frame can be checked.
    image.OnChange = [&](TGraphic&) { changes.push_back({image.Frame(), GetTickCount()}); };
    const DWORD start = GetTickCount();
    image.SetAnimate(true);
    // Four changes mean frames 1, 2, 0 and 1 again, so frame 0 has been shown twice.
    ASSERT_TRUE(WaitFor([&] { return changes.size() >= 4; }));
    image.SetAnimate(false);
    // The picture still exists and so does the pool, but with nothing animating the pool runs no
    // timer.
    EXPECT_EQ(GIFImagePool()->TimerInterval(), 0) << "no timer while nothing animates";
    EXPECT_EQ(changes[0].first, 1);
    EXPECT_EQ(changes[1].first, 2);
    EXPECT_EQ(changes[2].first, 0);
    EXPECT_EQ(changes[3].first, 1);
    // The further 16 ms allow for GetTickCount's coarse resolution. Both stays on frame 0 are
    // checked: the first from SetAnimate, the second from the switch back to frame 0.
    EXPECT_GE(changes[0].second - start, 300u - 23u - 16u) << "frame 0 stays 300 ms";
    EXPECT_GE(changes[3].second - changes[2].second, 300u - 23u - 16u);
}

} // namespace
} // namespace kv
