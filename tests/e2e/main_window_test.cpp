// The main window under real mouse input: a click on Kilép ends the program.
#include <gtest/gtest.h>

#include "tests/e2e/program.h"

namespace kv::e2e {
namespace {

void ClickAt(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

TEST(MainWindow, KilepClickEndsTheProgram) {
    Program kavora;
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        main = kavora.FindWindowOfClass("TfJatek");
        return main && IsWindowVisible(main);
    }));
    // Kilép is the fifth button of the top row: 60 x 47 at (249, 1) of the
    // client area as designed at 120 pixels per inch.
    HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    POINT centre = {MulDiv(249 + 30, ppi, 120), MulDiv(1 + 23, ppi, 120)};
    ClientToScreen(main, &centre);
    ClickAt(centre);
    EXPECT_TRUE(kavora.WaitForExit());
}

} // namespace
} // namespace kv::e2e
