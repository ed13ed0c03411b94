// The banner of the main window: expad.gif beside the program is shown and
// animated; without it, or with a broken one, the window shows with an empty
// banner and no message.
#include <gtest/gtest.h>

#include "imaging/picture_budget.h"
#include "tests/e2e/program.h"
#include "tests/imaging/gif_writer.h"

#include <iostream>

namespace kv::e2e {
namespace {

constexpr COLORREF kFrameColors[] = {RGB(220, 0, 0), RGB(0, 160, 0), RGB(0, 0, 230)};

// 120 x 30, one flat colour a frame, 100 ms each (the banner's speed anyway).
std::string AnimatedBanner() {
    std::vector<TPaletteEntry> palette = {{255, 255, 255}};
    for (COLORREF c : kFrameColors)
        palette.push_back({GetRValue(c), GetGValue(c), GetBValue(c)});
    test::GifBuilder gif;
    gif.Header(120, 30, palette);
    for (uint8_t i = 1; i <= 3; ++i) {
        test::ImageSpec image;
        image.width = 120;
        image.height = 30;
        image.pixels.assign(120 * 30, i);
        gif.GraphicControl(10).Image(image);
    }
    const std::vector<uint8_t>& bytes = gif.Trailer().Bytes();
    return std::string(bytes.begin(), bytes.end());
}

HWND ShownMainWindow(const Program& kavora) {
    HWND main = nullptr;
    const bool shown = WaitFor([&] {
        main = kavora.FindWindowOfClass("TfJatek");
        return main && IsWindowVisible(main);
    });
    return shown ? main : nullptr;
}

// A point inside the banner's picture, on the screen: the banner is at
// (309, 1) of the client area as designed at 120 pixels per inch, and a
// picture smaller than it is drawn unscaled at its top-left corner.
POINT InBanner(HWND main) {
    HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    POINT p = {MulDiv(309, ppi, 120) + 20, MulDiv(1, ppi, 120) + 12};
    ClientToScreen(main, &p);
    return p;
}

COLORREF ScreenPixel(POINT p) {
    HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return color;
}

int FrameOf(COLORREF color) {
    for (int i = 0; i < 3; ++i)
        if (color == kFrameColors[i])
            return i;
    return -1;
}

TEST(Banner, ExpadGifBesideTheProgramIsShownAndAnimates) {
    Program kavora({{"expad.gif", AnimatedBanner()}});
    HWND main = ShownMainWindow(kavora);
    ASSERT_NE(main, nullptr);
    const POINT p = InBanner(main);
    int first = -1;
    ASSERT_TRUE(WaitFor([&] { return (first = FrameOf(ScreenPixel(p))) >= 0; }))
        << "the banner shows no frame of the picture";
    // Every other frame follows on the animation's timer.
    for (int next : {(first + 1) % 3, (first + 2) % 3})
        EXPECT_TRUE(WaitFor([&] { return FrameOf(ScreenPixel(p)) == next; }))
            << "frame " << next << " never shown";
}

// The window's own message loop has handled a message since it was shown, so
// anything the showing would have put up is up by now.
void RoundTrip(HWND main) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result);
}

TEST(Banner, MissingOrBrokenExpadGifLeavesTheBannerEmptyWithoutAMessage) {
    const struct {
        const char* what;
        std::vector<FixtureFile> files;
    } cases[] = {
        {"no expad.gif", {}},
        {"a truncated GIF", {{"expad.gif", AnimatedBanner().substr(0, 40)}}},
        {"not a GIF", {{"expad.gif", "this is not a picture"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program kavora(c.files);
        HWND main = ShownMainWindow(kavora);
        ASSERT_NE(main, nullptr);
        RoundTrip(main);
        EXPECT_EQ(kavora.FindWindowOfClass("#32770"), nullptr) << "a message box is up";
        // The banner is empty: the row's own face colour shows through.
        const POINT p = InBanner(main);
        EXPECT_TRUE(WaitFor([&] { return ScreenPixel(p) == GetSysColor(COLOR_BTNFACE); }))
            << "the banner shows " << std::hex << ScreenPixel(p);
    }
}

// A few bytes that ask for frames of `width` x `height`, `count` of them,
// interlaced (which takes a buffer more while reading): each frame's data is
// the end code alone, so every pixel is index 0, drawn red.
std::string FramesAsking(int width, int height, int count) {
    test::GifBuilder gif;
    gif.Header(width, height, {{220, 0, 0}, {0, 0, 230}});
    for (int i = 0; i < count; ++i) {
        test::ImageSpec frame;
        frame.width = width;
        frame.height = height;
        frame.interlaced = true;
        frame.codeSize = 2;
        frame.lzw = {0x05};
        gif.GraphicControl(10).Image(frame);
    }
    const std::vector<uint8_t>& bytes = gif.Trailer().Bytes();
    return std::string(bytes.begin(), bytes.end());
}

// A banner downloaded from the web may ask for any amount of memory in a
// hundred bytes: what fits the caps is shown, the rest refused like any
// invalid picture, without a message, and the program's memory grows by less
// than the picture budget.
TEST(Banner, CraftedBannerStaysWithinTheMemoryBudget) {
    std::size_t baseline = 0;
    {
        Program kavora({{"expad.gif", AnimatedBanner()}});
        HWND main = ShownMainWindow(kavora);
        ASSERT_NE(main, nullptr);
        const POINT p = InBanner(main);
        ASSERT_TRUE(WaitFor([&] { return FrameOf(ScreenPixel(p)) >= 0; }));
        baseline = kavora.PeakMemory();
    }
    const struct {
        const char* what;
        std::string gif;
        bool shown;
    } cases[] = {
        // Four frames at the frame cap fill the cap of all frames; the fifth is refused.
        {"frames at every cap", FramesAsking(2048, 2048, 5), true},
        {"one frame beyond the cap", FramesAsking(65535, 65535, 1), false},
        {"many frames beyond the caps", FramesAsking(8192, 8192, 40), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.gif.size(), 1000u);
        Program kavora({{"expad.gif", c.gif}});
        HWND main = ShownMainWindow(kavora);
        ASSERT_NE(main, nullptr);
        RoundTrip(main);
        const POINT p = InBanner(main);
        const COLORREF expected = c.shown ? RGB(220, 0, 0) : GetSysColor(COLOR_BTNFACE);
        EXPECT_TRUE(WaitFor([&] { return ScreenPixel(p) == expected; }))
            << "the banner shows " << std::hex << ScreenPixel(p);
        RoundTrip(main);
        EXPECT_EQ(kavora.FindWindowOfClass("#32770"), nullptr) << "a message box is up";
        const std::size_t peak = kavora.PeakMemory();
        std::cout << c.what << ": peak " << peak / 1024 << " KiB, with a small banner "
                  << baseline / 1024 << " KiB\n";
        EXPECT_LT(peak, baseline + kPictureMemoryBudget);
        EXPECT_TRUE(IsWindow(main)) << "the program ended";
    }
}

} // namespace
} // namespace kv::e2e
